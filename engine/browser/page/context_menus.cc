#include "context_menus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "context_menu_json.h"
#include "engine_messages.h"

namespace engine {
namespace {

// Presses remembered at most; a page that prevents every right-click leaves them all behind.
constexpr std::size_t kMaxPresses = 16;

std::optional<std::string> Text(const char* text, std::size_t limit) {
  if (!text || std::strlen(text) > limit) return std::nullopt;
  return std::string(text);
}

}  // namespace

void ContextMenus::RightPressed(int x, int y) {
  presses_.push_back(Press{x, y});
  if (presses_.size() > kMaxPresses) presses_.pop_front();
}

// The notice names the point as the page saw it, which only picks the press it is about: the
// press with that point, else the oldest one waiting (the earlier ones were prevented). A notice
// with no press waiting is not the host's right-click (the keyboard's menu key) and is dropped.
bool ContextMenus::OnRendererMessage(WebKitUserMessage* message) {
  if (g_strcmp0(webkit_user_message_get_name(message), kContextMenu) != 0) return false;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ddmsmsmsb)")) ||
      presses_.empty()) {
    return true;
  }
  double x = 0;
  double y = 0;
  const gchar* link = nullptr;
  const gchar* image = nullptr;
  const gchar* selection = nullptr;
  gboolean editable = FALSE;
  g_variant_get(parameters, "(ddm&sm&sm&sb)", &x, &y, &link, &image, &selection, &editable);
  auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) {
    return std::isfinite(x) && std::isfinite(y) && std::lround(x) == p.x && std::lround(y) == p.y;
  });
  if (press == presses_.end()) press = presses_.begin();
  ContextMenuTarget target;
  target.x = press->x;
  target.y = press->y;
  presses_.erase(presses_.begin(), press + 1);
  target.link = Text(link, kMaxMenuAddressBytes);
  target.image = Text(image, kMaxMenuAddressBytes);
  target.selection = Text(selection, kMaxMenuSelectionBytes);
  target.editable = editable != FALSE;
  calls_.Add(PageEvent{PageEventType::kContextMenu, 0, ContextMenuJson(target)});
  return true;
}

}  // namespace engine
