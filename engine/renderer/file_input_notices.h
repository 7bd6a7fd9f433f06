// Tells the browser side the accept attribute, as written, of the file input whose file chooser
// the page is about to ask for: WebKit's request carries only the MIME types the attribute names
// (engine/browser/page/file_chooser.h).
//
// A capture listener of an isolated world on every frame's window sees each click before the
// page's own listeners and before the input's default action opens the chooser, which asks for
// it synchronously, on the connection the notices travel on. For a click whose target is a file
// input (inside a shadow root too; a label's click reaches its input as a click of its own) it
// sends kFileInputClicked with the attribute, then kFileInputClickEnded on a later turn: a
// request the browser side sees in between is that click's. Page script can neither see nor
// remove the listener.
//
// showPicker() opens the chooser without a click: every frame's HTMLInputElement.prototype
// .showPicker is wrapped, before any page script runs there, to send the same two notices around
// the original's call, which asks for the chooser synchronously.
#pragma once

#include <wpe/webkit-web-extension.h>

#include <cstdint>

#include "engine_worlds.h"

namespace engine {
namespace renderer {

class FileInputNotices {
 public:
  // A frame of `page` has a new global object in the page's world.
  void FrameCleared(WebKitWebPage* page, WebKitFrame* frame);

 private:
  static void WorldCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame);
  // Calls `source`, a function expression, in `context` with the page's two notices.
  static void Install(JSCContext* context, std::uint64_t page_id, const char* source);

  EngineWorld world_{"quorvane-files", &WorldCleared};
};

}  // namespace renderer
}  // namespace engine
