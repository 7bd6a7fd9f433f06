// A host's input for one view, as WPE takes it: pointer, axis and keyboard events on the view
// backend, text through an input method context, focus as the view's activity state.
#pragma once

#include <wpe/webkit.h>

#include <cstdint>
#include <string>

#include "engine_input.h"
#include "gobject_ptr.h"

namespace engine {

class ViewInput {
 public:
  ViewInput(WebKitWebView* web_view, wpe_view_backend* backend);

  // Pointer positions are view pixels, any value: one far off reaches the page outside the view on
  // its own side (or not at all), never wrapped into it.
  void MouseMove(double x, double y, std::uint32_t modifiers);
  void MouseButton(double x, double y, engine::MouseButton button, bool pressed,
                   std::uint32_t modifiers);
  void MouseWheel(double x, double y, double delta_x, double delta_y, std::uint32_t modifiers);
  void MouseLeave();
  void Key(const std::string& key, const std::string& code, bool pressed, std::uint32_t modifiers);
  void Text(const std::string& text);
  void SetFocused(bool focused);
  // WPE takes pointer positions in device pixels; the host gives view pixels.
  void SetScale(double scale) { scale_ = scale; }

 private:
  // The keyboard modifiers as WPE numbers them, with the buttons held down.
  std::uint32_t PointerModifiers(std::uint32_t modifiers) const;
  int Device(double coordinate) const;

  wpe_view_backend* const backend_;
  const GObjectPtr<WebKitInputMethodContext> text_input_;
  std::uint32_t buttons_held_ = 0;  // WPE's pointer modifier bits
  double scale_ = 1;
};

// WPE's keyboard modifier bits for the engine's.
std::uint32_t WpeModifiers(std::uint32_t modifiers);

}  // namespace engine
