// Hands the page's pastes into its fields to the browser side, from an isolated script world in
// every frame. WebKit's own paste reads the clipboard's UTF-8 as Latin-1 here ("é" comes as
// "Ã©"), while the browser side reads it whole. So a trusted paste event on an element that takes
// text, once the page's own listeners have had it (afterPage, engine_worlds.h) and left it
// unprevented, is prevented and told to the view as kPasteAsTyped (engine_messages.h), which
// inserts the clipboard's text as typed text. A page that prevents the paste keeps it for itself.
#pragma once

#include <wpe/webkit-web-extension.h>

#include "gobject_ptr.h"

namespace engine {
namespace renderer {

class PasteWatcher {
 public:
  PasteWatcher();
  ~PasteWatcher();
  PasteWatcher(const PasteWatcher&) = delete;
  PasteWatcher& operator=(const PasteWatcher&) = delete;

 private:
  static void WorldCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                           gpointer self);

  const GObjectPtr<WebKitScriptWorld> world_;
};

}  // namespace renderer
}  // namespace engine
