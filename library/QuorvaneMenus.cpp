// Context menus and edit commands: a page's right-clicks reach the host, which may draw its own
// menu and run the edits chosen in it.
#include <cstring>

#include "engine_input.h"
#include "engine_thread.h"
#include "quorvane.h"

void QUORV_ViewEditCommand(int32_t view, const char* command) {
  if (!engine::OnEngineThread("QUORV_ViewEditCommand") || !command) return;
  const struct {
    const char* name;
    engine::EditCommand command;
  } kCommands[] = {{"copy", engine::EditCommand::kCopy},
                   {"cut", engine::EditCommand::kCut},
                   {"paste", engine::EditCommand::kPaste},
                   {"select-all", engine::EditCommand::kSelectAll}};
  for (const auto& known : kCommands) {
    if (std::strcmp(command, known.name) == 0) {
      engine::RunEditCommand(view, known.command);
      return;
    }
  }
}
