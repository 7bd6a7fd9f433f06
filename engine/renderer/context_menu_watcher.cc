#include "context_menu_watcher.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "engine_messages.h"
#include "engine_worlds.h"
#include "gobject_ptr.h"
#include "utf8_cut.h"

namespace engine {
namespace renderer {
namespace {

// Run in the isolated world of a frame with the native report(screenX, screenY, link, image,
// selection, editable). What lies under the point is read from the event's path as the window
// sees it: the nearest link (its absolute address), the image the event targets (the source it
// shows), whether that element takes text, and the selected text: the focused text field's
// selected part, else the window's selection. Texts are bounded here (MAX_ADDRESS, MAX_SELECTION
// UTF-16 units) and lone surrogates, which have no UTF-8, replaced.
constexpr char kWatchSource[] = R"JS(
(function (report) {
  'use strict';
  WORLD_HELPERS
  const address = text =>
      typeof text === 'string' && text && text.length <= MAX_ADDRESS ? text : null;
  function link(path) {
    for (const node of path) {
      try {
        if ((node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement) &&
            node.hasAttribute('href'))
          return address(node.href);
        if (node instanceof SVGAElement && node.href.baseVal)
          return address(new URL(node.href.baseVal, node.baseURI).href);
      } catch (e) {
        return null;
      }
    }
    return null;
  }
  const image = node =>
      node instanceof HTMLImageElement ? address(node.currentSrc || node.src) : null;
  function focusedField() {
    let element = document.activeElement;
    while (element && element.shadowRoot && element.shadowRoot.activeElement)
      element = element.shadowRoot.activeElement;
    return textField(element) ? element : null;
  }
  function selection() {
    let text = '';
    const field = focusedField();
    try {
      const start = field && field.selectionStart;
      if (typeof start === 'number' && field.selectionEnd > start)
        text = field.value.slice(start, field.selectionEnd);
    } catch (e) {}
    if (!text) text = String(getSelection());
    return text ? wellFormed(text.slice(0, MAX_SELECTION)) : null;
  }
  // JSC's /\p{Cs}/u matches the halves of a pair too, so lone ones are found by walking the text.
  function wellFormed(text) {
    if (!/[\uD800-\uDFFF]/.test(text)) return text;
    let out = '';
    for (const c of text) out += c.length === 1 && c >= '\uD800' && c <= '\uDFFF' ? '\uFFFD' : c;
    return out;
  }

  addEventListener('contextmenu', event => {
    const path = event.composedPath();
    afterPage(event, () => {
      const prevented = event.defaultPrevented;
      event.preventDefault();
      if (!prevented && event.isTrusted) {
        report(event.screenX, event.screenY, link(path), image(path[0]), selection(),
               editable(path[0]));
      }
    });
  }, true);
})
)JS";

// The watcher's source with its bounds written in: an address of more bytes than the notice
// carries is none, and kMaxMenuSelectionBytes units hold at least that many bytes of text.
std::string WatchSource() {
  std::string source = WithWorldHelpers(kWatchSource);
  const std::pair<const char*, unsigned> kBounds[] = {
      {"MAX_ADDRESS", kMaxMenuAddressBytes}, {"MAX_SELECTION", kMaxMenuSelectionBytes}};
  for (const auto& [name, value] : kBounds) {
    for (std::size_t at = source.find(name); at != std::string::npos; at = source.find(name)) {
      source.replace(at, std::strlen(name), std::to_string(value));
    }
  }
  return source;
}

// The UTF-8 of a string value; null for anything else. g_free it.
char* Text(JSCValue* value) {
  return value && jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
}

// An address of more than `limit` bytes is none: one cut short would name another.
char* Address(JSCValue* value) {
  char* text = Text(value);
  if (text && std::strlen(text) > kMaxMenuAddressBytes) g_clear_pointer(&text, g_free);
  return text;
}

// Cut to `limit` bytes on a character boundary.
char* Selection(JSCValue* value) {
  char* text = Text(value);
  if (text) text[Utf8CutLength(text, std::strlen(text), kMaxMenuSelectionBytes)] = '\0';
  return text;
}

void Report(double x, double y, JSCValue* link, JSCValue* image, JSCValue* selection,
            gboolean editable, gpointer page_id) {
  char* link_text = Address(link);
  char* image_text = Address(image);
  char* selection_text = Selection(selection);
  GVariant* parameters =
      g_variant_new("(ddmsmsmsb)", x, y, link_text, image_text, selection_text, editable);
  g_free(link_text);
  g_free(image_text);
  g_free(selection_text);
  SendToView(PageIdOf(page_id), kContextMenu, parameters);
}

}  // namespace

void WatchContextMenus(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame) {
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
  GObjectPtr<JSCValue> report(jsc_value_new_function(
      context.get(), nullptr, G_CALLBACK(&Report), NewPageId(webkit_web_page_get_id(page)),
      &DeletePageId, G_TYPE_NONE, 6,
      G_TYPE_DOUBLE, G_TYPE_DOUBLE, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE,
      G_TYPE_BOOLEAN));
  const std::string source = WatchSource();
  InstallInWorld(context.get(), source.c_str(), "right-clicks", {report.get()});
}

}  // namespace renderer
}  // namespace engine
