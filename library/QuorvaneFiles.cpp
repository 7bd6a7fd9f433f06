// A page's file chooser: the host picks the files an <input type=file> gets.
#include <string>
#include <vector>

#include "engine_files.h"
#include "engine_page.h"
#include "engine_thread.h"
#include "quorvane.h"

// Keeps the public file chooser event number equal to the engine's, so a change on either side
// breaks the build rather than the events.
static_assert(QUORV_EVENT_FILE_CHOOSER == int(engine::PageEventType::kFileChooser),
              "the event numbers are the engine's");

void QUORV_ViewAnswerFileChooser(int32_t view, const char* const* paths, int32_t count) {
  if (!engine::OnEngineThread("QUORV_ViewAnswerFileChooser")) return;
  // A negative count, or a positive count with no array, drops the whole call and nothing is
  // answered.
  if (count < 0 || (count > 0 && !paths)) return;
  std::vector<std::string> chosen;
  for (int32_t i = 0; i < count; ++i) {
    // One null or empty path drops the whole answer, including the paths already gathered; a count
    // of zero answers with an empty list.
    if (!paths[i] || !*paths[i]) return;
    chosen.emplace_back(paths[i]);
  }
  engine::AnswerFileChooser(view, chosen);
}
