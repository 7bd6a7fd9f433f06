// A host's input for one view, as WPE takes it: pointer, axis and keyboard events on the view
// backend, text through an input method context, focus as the view's activity state.
#pragma once

#include <wpe/webkit.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine_input.h"
#include "gobject_ptr.h"
#include "text_input_context.h"

namespace engine {

class ViewInput {
 public:
  ViewInput(WebKitWebView* web_view, wpe_view_backend* backend);
  // WebKit may keep the input method context beyond the view's input: it tells no one any more.
  ~ViewInput();
  ViewInput(const ViewInput&) = delete;
  ViewInput& operator=(const ViewInput&) = delete;

  // Pointer positions are view pixels, any value: one far off reaches the page outside the view on
  // its own side (or not at all), never wrapped into it.
  void MouseMove(double x, double y, std::uint32_t modifiers);
  void MouseButton(double x, double y, engine::MouseButton button, bool pressed,
                   std::uint32_t modifiers);
  void MouseWheel(double x, double y, double delta_x, double delta_y, std::uint32_t modifiers);
  void MouseLeave();
  void Key(const std::string& key, const std::string& code, bool pressed, std::uint32_t modifiers);
  void Text(const std::string& text);
  // See engine::SetComposition.
  void Compose(const std::string& text, int cursor);
  void SetFocused(bool focused);
  // `moved` hears the caret's rectangle in view pixels whenever it moves while a field has the
  // focus (the caret within the composition while one shows), never the same twice in a row.
  void SetCaretListener(std::function<void(const CaretArea&)> moved) {
    caret_moved_ = std::move(moved);
  }
  // WPE takes pointer positions in device pixels; the host gives view pixels.
  void SetScale(double scale) { scale_ = scale; }

 private:
  // The keyboard modifiers as WPE numbers them, with the buttons held down.
  std::uint32_t PointerModifiers(std::uint32_t modifiers) const;
  int Device(double coordinate) const;
  void CaretMoved(const CaretArea& caret);

  wpe_view_backend* const backend_;
  const GObjectPtr<WebKitInputMethodContext> text_input_;
  std::uint32_t buttons_held_ = 0;  // WPE's pointer modifier bits
  double scale_ = 1;
  std::function<void(const CaretArea&)> caret_moved_;
  std::optional<CaretArea> caret_told_;
};

// WPE's keyboard modifier bits for the engine's.
std::uint32_t WpeModifiers(std::uint32_t modifiers);

}  // namespace engine
