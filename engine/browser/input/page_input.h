// Routes the host's input to the page's view or, while one of its selects has a menu open, to the
// popup. A release goes where its press went, so that neither side is left with a key or button
// held down; a press outside the popup, or Escape, closes the menu and reaches nobody. The right
// presses that reach the page are told to its context menus.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "context_menus.h"
#include "engine_input.h"
#include "select_popup.h"
#include "view_input.h"

namespace engine {

class PageInput {
 public:
  PageInput(ViewInput& page, SelectPopup& popup, ContextMenus& menus)
      : page_(page), popup_(popup), menus_(menus) {}

  void MouseMove(int x, int y, std::uint32_t modifiers);
  void MouseButton(int x, int y, engine::MouseButton button, bool pressed, std::uint32_t modifiers);
  void MouseWheel(int x, int y, double delta_x, double delta_y, std::uint32_t modifiers);
  void MouseLeave();
  void Key(const std::string& key, const std::string& code, bool pressed, std::uint32_t modifiers);
  void Text(const std::string& text);
  void Compose(const std::string& text, int cursor);
  void SetFocused(bool focused);

 private:
  enum class Target { kNobody, kPage, kPopup };

  // Where a press goes now.
  Target PressTarget() const { return popup_.open() ? Target::kPopup : Target::kPage; }

  ViewInput& page_;
  SelectPopup& popup_;
  ContextMenus& menus_;
  Target buttons_[3] = {Target::kPage, Target::kPage, Target::kPage};
  std::map<std::string, Target> keys_;  // by code, else by key
};

}  // namespace engine
