// Runs the host's scripts in each page's main frame, in the page's world, with the engine's own
// means: the source is evaluated as a script of its own, never through the page's eval; a promise
// is awaited through the Promise.prototype.then that existed before any page script ran; the value
// becomes JSON natively, never through the page's JSON. Each script gets exactly one reply
// (kScriptOutcome, engine_messages.h).
#pragma once

#include <wpe/webkit-web-extension.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "gobject_ptr.h"

namespace engine {
namespace renderer {

class HostScripts {
 public:
  // The main frame of `page` has a new global object, where no page script has run yet: takes
  // what awaiting needs from it. Scripts still waiting in the old document fail.
  void MainFrameCleared(WebKitWebPage* page, WebKitFrame* frame);
  // A kRunScript message for `page`: replies now, or once the script's promise settles.
  void Run(WebKitWebPage* page, WebKitUserMessage* message);
  // The page went away: scripts still waiting in it fail.
  void PageGone(std::uint64_t page_id);

 private:
  struct Waiting;
  struct Page {
    GObjectPtr<JSCContext> context;  // the main frame's page world
    GObjectPtr<JSCValue> settle;     // made from kSettleSource in that context
    std::vector<std::shared_ptr<Waiting>> waiting;
  };

  static void FailWaiting(Page& page, const char* message);

  std::map<std::uint64_t, Page> pages_;  // by page id
};

}  // namespace renderer
}  // namespace engine
