/*
 * Sends each operation to one of the library's two call families. The main view (view_ 0) uses the
 * calls that take no view. A created view uses the View calls with its id. Some operations exist
 * only in the View form, such as navigation, zoom and file-chooser answers. These go through id(),
 * which puts the library's MainView() in place of 0 so the main view can use them too. Every
 * method is const and forwards at once; a ViewCalls holds only the api reference and the view
 * number.
 */
#include "view_calls.h"

void ViewCalls::LoadURL(const char* url) const {
  // The conditional expression serves as an if; both branches are void calls.
  main() ? api_.LoadURL(url) : api_.ViewLoadURL(view_, url);
}

void ViewCalls::SetViewport(int width, int height) const {
  main() ? api_.SetViewport(width, height) : api_.ViewSetViewport(view_, width, height);
}

void ViewCalls::SetScale(double scale) const {
  main() ? api_.SetScale(scale) : api_.ViewSetScale(view_, scale);
}

void ViewCalls::SetBackgroundColor(std::uint32_t rgba) const {
  main() ? api_.SetBackgroundColor(rgba) : api_.ViewSetBackgroundColor(view_, rgba);
}

void ViewCalls::SetFrameCallback(QUORV_FrameCallback callback, void* user) const {
  main() ? api_.SetFrameCallback(callback, user)
         : api_.ViewSetFrameCallback(view_, callback, user);
}

void ViewCalls::SetEventCallback(QUORV_EventCallback callback, void* user) const {
  main() ? api_.SetEventCallback(callback, user) : api_.ViewSetEventCallback(view_, callback, user);
}

void ViewCalls::SetQueryCallback(QUORV_QueryCallback callback, void* user) const {
  main() ? api_.SetQueryCallback(callback, user) : api_.ViewSetQueryCallback(view_, callback, user);
}

void ViewCalls::AnswerDialog(bool accept, const char* text) const {
  main() ? api_.AnswerDialog(accept, text) : api_.ViewAnswerDialog(view_, accept, text);
}

void ViewCalls::AnswerFileChooser(const char* const* paths, int count) const {
  // The file-chooser answer has only a View form, so the main view also goes through id().
  api_.ViewAnswerFileChooser(id(), paths, count);
}

void ViewCalls::GoBack() const { api_.ViewGoBack(id()); }

void ViewCalls::GoForward() const { api_.ViewGoForward(id()); }

void ViewCalls::Reload() const { api_.ViewReload(id()); }

// Zoom is likewise only per view, which is why it uses id() as well.
void ViewCalls::SetZoom(double zoom) const { api_.ViewSetZoom(id(), zoom); }

void ViewCalls::MouseMove(int x, int y, std::uint32_t modifiers) const {
  main() ? api_.MouseMove(x, y, modifiers) : api_.ViewMouseMove(view_, x, y, modifiers);
}

void ViewCalls::MouseButton(int x, int y, int button, bool pressed,
                            std::uint32_t modifiers) const {
  main() ? api_.MouseButton(x, y, button, pressed, modifiers)
         : api_.ViewMouseButton(view_, x, y, button, pressed, modifiers);
}

void ViewCalls::MouseWheel(int x, int y, double delta_x, double delta_y,
                           std::uint32_t modifiers) const {
  main() ? api_.MouseWheel(x, y, delta_x, delta_y, modifiers)
         : api_.ViewMouseWheel(view_, x, y, delta_x, delta_y, modifiers);
}

void ViewCalls::MouseLeave() const { main() ? api_.MouseLeave() : api_.ViewMouseLeave(view_); }

void ViewCalls::KeyEvent(const char* key, const char* code, bool pressed,
                         std::uint32_t modifiers) const {
  main() ? api_.KeyEvent(key, code, pressed, modifiers)
         : api_.ViewKeyEvent(view_, key, code, pressed, modifiers);
}

void ViewCalls::TextInput(const char* text) const {
  main() ? api_.TextInput(text) : api_.ViewTextInput(view_, text);
}

// The call takes a view only.
void ViewCalls::ImeSetComposition(const char* text, int cursor) const {
  // For the main view, MainView() is asked on each call, as id() does.
  api_.ViewImeSetComposition(main() ? api_.MainView() : view_, text, cursor);
}

void ViewCalls::SetFocus(bool focused) const {
  main() ? api_.SetFocus(focused) : api_.ViewSetFocus(view_, focused);
}
