// A view's right-clicks that its page leaves to the host: the renderer's notice of each
// (engine/renderer/context_menu_watcher.h) becomes a kContextMenu event whose point is that of
// the host's own right press, in view pixels, whatever frame the page handled it in.
#pragma once

#include <wpe/webkit.h>

#include <deque>

#include "page_handlers.h"

namespace engine {

class ContextMenus {
 public:
  explicit ContextMenus(PageCalls& calls) : calls_(calls) {}

  // The host pressed the right button over the page at (x, y), view pixels.
  void RightPressed(int x, int y);
  // True when `message` is the renderer's notice of a right-click; it is handled then.
  bool OnRendererMessage(WebKitUserMessage* message);
  // The page or its renderer went: its notices of earlier presses will not come.
  void Forget() { presses_.clear(); }

 private:
  struct Press {
    int x;
    int y;
  };

  PageCalls& calls_;
  // Presses the page has not told of yet, oldest first: a press the page prevented never is.
  std::deque<Press> presses_;
};

}  // namespace engine
