// One view's calls: the main view's own calls (view 0), or the View calls with a created view's id.
// The main view goes through the calls without a view, so that its callbacks and settings are the
// library's defaults and a one-page viewer behaves as it always has.
#pragma once

#include <cstdint>

#include "library_loader.h"

class ViewCalls {
 public:
  static constexpr std::int32_t kMainView = 0;

  ViewCalls(const QuorvaneApi& api, std::int32_t view) : api_(api), view_(view) {}

  const QuorvaneApi& api() const { return api_; }
  std::int32_t view() const { return view_; }

  void LoadURL(const char* url) const;
  void SetViewport(int width, int height) const;
  void SetScale(double scale) const;
  void SetBackgroundColor(std::uint32_t rgba) const;
  void SetFrameCallback(QUORV_FrameCallback callback, void* user) const;
  void SetEventCallback(QUORV_EventCallback callback, void* user) const;
  void SetQueryCallback(QUORV_QueryCallback callback, void* user) const;
  void AnswerDialog(bool accept, const char* text) const;
  void AnswerFileChooser(const char* const* paths, int count) const;
  void GoBack() const;
  void GoForward() const;
  void Reload() const;
  void SetZoom(double zoom) const;

  void MouseMove(int x, int y, std::uint32_t modifiers) const;
  void MouseButton(int x, int y, int button, bool pressed, std::uint32_t modifiers) const;
  void MouseWheel(int x, int y, double delta_x, double delta_y, std::uint32_t modifiers) const;
  void MouseLeave() const;
  void KeyEvent(const char* key, const char* code, bool pressed, std::uint32_t modifiers) const;
  void TextInput(const char* text) const;
  void ImeSetComposition(const char* text, int cursor) const;
  void SetFocus(bool focused) const;

 private:
  bool main() const { return view_ == kMainView; }
  // The library's id of the view, for the calls that only come with one.
  std::int32_t id() const { return main() ? api_.MainView() : view_; }

  const QuorvaneApi& api_;
  const std::int32_t view_;
};
