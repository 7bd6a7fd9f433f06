// Watches focus in every frame from an isolated script world: page script shares the document
// but not the world's globals, so it can neither see the watcher nor call its native end.
// Synthetic focus events (isTrusted false) are ignored, so page script cannot spoof a change.
#pragma once

#include <wpe/webkit-web-extension.h>

#include <cstdint>
#include <functional>

#include "gobject_ptr.h"

namespace engine {
namespace renderer {

class FocusWatcher {
 public:
  // `changed(page_id, frame_id, has_node, editable)`: focus moved to an element of that frame,
  // or (has_node false) left it for nothing.
  using Changed = std::function<void(std::uint64_t, std::uint64_t, bool, bool)>;

  explicit FocusWatcher(Changed changed);
  ~FocusWatcher();
  FocusWatcher(const FocusWatcher&) = delete;
  FocusWatcher& operator=(const FocusWatcher&) = delete;

 private:
  static void WindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page,
                                  WebKitFrame* frame, gpointer self);

  const Changed changed_;
  GObjectPtr<WebKitScriptWorld> world_;
};

}  // namespace renderer
}  // namespace engine
