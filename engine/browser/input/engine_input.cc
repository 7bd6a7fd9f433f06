/*
 * Forwards the host's input to a view's page input. Each call looks the view up through
 * WithRunningView and does nothing when no running view is found or the view has no PageInput.
 * Edit commands go to the view itself, and paste takes a path of its own.
 */
#include "engine_input.h"

#include "engine.h"

namespace engine {
namespace {

// Runs `send` on the view's input inside the engine's context; nothing without such a view.
template <class Send>
void WithInput(ViewId view, Send send) {
  WithRunningView(view, [&](EngineView& found) {
    // A found view without page input gets nothing.
    if (PageInput* input = found.input()) send(*input);
  });
}

}  // namespace

void SendMouseMove(ViewId view, int x, int y, std::uint32_t modifiers) {
  WithInput(view, [&](PageInput& input) { input.MouseMove(x, y, modifiers); });
}

void SendMouseButton(ViewId view, int x, int y, MouseButton button, bool pressed,
                     std::uint32_t modifiers) {
  WithInput(view, [&](PageInput& input) { input.MouseButton(x, y, button, pressed, modifiers); });
}

void SendMouseWheel(ViewId view, int x, int y, double delta_x, double delta_y,
                    std::uint32_t modifiers) {
  WithInput(view, [&](PageInput& input) { input.MouseWheel(x, y, delta_x, delta_y, modifiers); });
}

void SendMouseLeave(ViewId view) {
  WithInput(view, [](PageInput& input) { input.MouseLeave(); });
}

void SendKey(ViewId view, const std::string& key, const std::string& code, bool pressed,
             std::uint32_t modifiers) {
  WithInput(view, [&](PageInput& input) { input.Key(key, code, pressed, modifiers); });
}

void SendText(ViewId view, const std::string& text) {
  WithInput(view, [&](PageInput& input) { input.Text(text); });
}

void SetComposition(ViewId view, const std::string& text, int cursor) {
  WithInput(view, [&](PageInput& input) { input.Compose(text, cursor); });
}

void SetViewFocused(ViewId view, bool focused) {
  WithInput(view, [&](PageInput& input) { input.SetFocused(focused); });
}

void RunEditCommand(ViewId view, EditCommand command) {
  WithRunningView(view, [&](EngineView& found) {
    // Without page input, no edit command runs, even though copy, cut and select all go through
    // the view rather than the input.
    if (!found.input()) return;
    switch (command) {
      case EditCommand::kCopy:
        found.RunEditingCommand(WEBKIT_EDITING_COMMAND_COPY);
        break;
      case EditCommand::kCut:
        found.RunEditingCommand(WEBKIT_EDITING_COMMAND_CUT);
        break;
      case EditCommand::kSelectAll:
        found.RunEditingCommand(WEBKIT_EDITING_COMMAND_SELECT_ALL);
        break;
      case EditCommand::kPaste:
        // Paste runs no WebKit editing command; it goes through the view's PasteAsTyped.
        found.PasteAsTyped();
        break;
    }
  });
}

}  // namespace engine
