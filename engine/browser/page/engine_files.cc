// engine_files.h on the running engine's views.
#include "engine_files.h"

#include "engine.h"

namespace engine {

void AnswerFileChooser(ViewId view, const std::vector<std::string>& paths) {
  WithRunningView(view, [&](EngineView& found) {
    if (FileChooser* files = found.files()) files->Answer(paths);
  });
}

}  // namespace engine
