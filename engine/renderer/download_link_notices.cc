/*
 * Installs, in each frame, a capture click listener of an isolated world whose native function
 * Note sends the view kLinkClicked: the link's address, whether its download attribute counts, and
 * that attribute's value, or an empty name when it does not count. WatchDownloadLinks binds Note
 * to the page's id, held on the heap as the function's user data and freed by DeletePageId along
 * with it.
 */
#include "download_link_notices.h"

#include <cstdint>
#include <cstring>

#include "engine_messages.h"
#include "engine_worlds.h"
#include "gobject_ptr.h"

namespace engine {
namespace renderer {
namespace {

// Run in the engine's isolated world of a frame with the native note(address, download, name).
// The link is the nearest one on the click's path.
constexpr char kNoteSource[] = R"JS(
(function (note) {
  'use strict';
  addEventListener('click', event => {
    for (const node of event.composedPath()) {
      if (node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement) {
        if (!node.hasAttribute('href')) return;
        const download = node.hasAttribute('download') &&
                         (node.protocol === 'data:' || node.origin === self.origin);
        note(node.href, download, download ? node.getAttribute('download') : '');
        return;
      }
    }
  }, true);
})
)JS";

void Note(const char* address, gboolean download, const char* name, gpointer page_id) {
  // A null text, or either text over kMaxNotedAddressBytes bytes, sends no notice at all rather
  // than a cut one; the name shares the address's bound.
  if (!address || !name || std::strlen(address) > kMaxNotedAddressBytes ||
      std::strlen(name) > kMaxNotedAddressBytes) {
    return;
  }
  SendToView(PageIdOf(page_id), kLinkClicked, g_variant_new("(sbs)", address, download, name));
}

}  // namespace

void WatchDownloadLinks(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame) {
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
  GObjectPtr<JSCValue> note(jsc_value_new_function(
      context.get(), nullptr, G_CALLBACK(&Note), NewPageId(webkit_web_page_get_id(page)),
      &DeletePageId, G_TYPE_NONE, 3,
      G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_STRING));
  // A source that fails to evaluate or throws is only logged, and the frame then has no watcher.
  InstallInWorld(context.get(), kNoteSource, "download links", {note.get()});
}

}  // namespace renderer
}  // namespace engine
