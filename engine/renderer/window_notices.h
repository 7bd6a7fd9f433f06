// Tells the browser side which of a page's requests for a new window its main frame makes:
// WebKit's new-window signals name no frame, and only the main frame's own requests are followed
// (engine/browser/page/new_windows.h). Sub-frames get nothing, so their requests are never marked.
//
// - window.open: the main frame's is wrapped when the frame gets a new global object, before any
//   page script runs there; the wrapper sends kMainFrameOpens, calls the original and sends
//   kMainFrameOpened. The web process runs script on one thread and open() asks for the window
//   synchronously, on the connection the notices travel on, so the request the browser side
//   sees in between is this call's. A cross-origin frame cannot reach the main frame's open.
// - Links and forms ask for a new window through a policy decision made later: a capture
//   listener of an isolated world on the main frame's window sends kMainFrameFollows with the
//   address of each link a click activates and each form a submit event sends. Page script can
//   neither see nor remove it; an event in a sub-frame never reaches it.
#pragma once

#include <wpe/webkit-web-extension.h>

#include "engine_worlds.h"

namespace engine {
namespace renderer {

class WindowNotices {
 public:
  // The main frame of `page` has a new global object in the page's world.
  void MainFrameCleared(WebKitWebPage* page, WebKitFrame* frame);

 private:
  static void WorldCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame);

  EngineWorld world_{"quorvane-windows", &WorldCleared};
};

}  // namespace renderer
}  // namespace engine
