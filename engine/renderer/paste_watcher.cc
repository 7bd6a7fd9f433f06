/*
 * Installs a paste listener in one frame's script world and gives it a native callback that asks
 * the view to paste as typed. WatchPastes wraps kWatchSource with the world helpers and installs
 * it, passing that callback in as pasteAsTyped.
 */
#include "paste_watcher.h"

#include <string>

#include "engine_messages.h"
#include "engine_worlds.h"
#include "gobject_ptr.h"

namespace engine {
namespace renderer {
namespace {

// Run in the isolated world of a frame with the native pasteAsTyped().
constexpr char kWatchSource[] = R"JS(
(function (pasteAsTyped) {
  'use strict';
  WORLD_HELPERS
  addEventListener('paste', event => {
    if (!event.isTrusted || !editable(event.composedPath()[0])) return;
    afterPage(event, () => {
      if (event.defaultPrevented) return;
      event.preventDefault();
      pasteAsTyped();
    });
  }, true);
})
)JS";

void PasteAsTyped(gpointer page_id) { SendToView(PageIdOf(page_id), kPasteAsTyped, nullptr); }

}  // namespace

void WatchPastes(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame) {
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
  // The page identifier is boxed as the function's user data. DeletePageId frees it when the
  // function goes, and PasteAsTyped uses it to address the right view.
  GObjectPtr<JSCValue> paste(jsc_value_new_function(
      context.get(), nullptr, G_CALLBACK(&PasteAsTyped), NewPageId(webkit_web_page_get_id(page)),
      &DeletePageId, G_TYPE_NONE, 0));
  const std::string source = WithWorldHelpers(kWatchSource);
  InstallInWorld(context.get(), source.c_str(), "pastes", {paste.get()});
}

}  // namespace renderer
}  // namespace engine
