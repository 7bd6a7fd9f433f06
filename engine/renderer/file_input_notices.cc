#include "file_input_notices.h"

#include <cstdint>
#include <cstring>

#include "engine_messages.h"
#include "engine_worlds.h"

namespace engine {
namespace renderer {
namespace {

// Run in the engine's isolated world of a frame with the native clicked(accept) and ended().
// The input's type and attribute are read through the prototypes, which page script in its own
// world cannot change for this one.
constexpr char kWatchSource[] = R"JS(
(function (clicked, ended) {
  'use strict';
  const type = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'type').get;
  const getAttribute = Element.prototype.getAttribute;
  addEventListener('click', event => {
    const target = event.composedPath()[0];
    if (!(target instanceof HTMLInputElement) || type.call(target) !== 'file') return;
    const accept = getAttribute.call(target, 'accept');
    clicked(accept === null ? '' : accept);
    setTimeout(ended, 0);
  }, true);
})
)JS";

// Run in a frame's page world with the same two natives; wraps HTMLInputElement's showPicker,
// which opens the chooser without a click. The wrapper keeps the original and what it reads the
// input with in its closure, where page script cannot reach them.
constexpr char kWrapShowPickerSource[] = R"JS(
(function (clicked, ended) {
  'use strict';
  const prototype = HTMLInputElement.prototype;
  const original = prototype.showPicker;
  if (typeof original !== 'function') return;
  const type = Object.getOwnPropertyDescriptor(prototype, 'type').get;
  const getAttribute = Element.prototype.getAttribute;
  const apply = Reflect.apply;
  prototype.showPicker = {
    showPicker(...options) {
      const file = this instanceof HTMLInputElement && apply(type, this, []) === 'file';
      if (file) {
        const accept = apply(getAttribute, this, ['accept']);
        clicked(accept === null ? '' : accept);
      }
      try {
        return apply(original, this, options);
      } finally {
        if (file) ended();
      }
    }
  }.showPicker;
})
)JS";

void Clicked(const char* accept, gpointer page_id) {
  const std::uint64_t id = PageIdOf(page_id);
  // An attribute too long to note still ends its click's note.
  if (!accept || std::strlen(accept) > kMaxNotedAcceptBytes) {
    SendToView(id, kFileInputClickEnded, nullptr);
    return;
  }
  SendToView(id, kFileInputClicked, g_variant_new("(s)", accept));
}

void Ended(gpointer page_id) {
  SendToView(PageIdOf(page_id), kFileInputClickEnded, nullptr);
}

}  // namespace

void FileInputNotices::FrameCleared(WebKitWebPage* page, WebKitFrame* frame) {
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context(frame));
  Install(context.get(), webkit_web_page_get_id(page), kWrapShowPickerSource);
}

void FileInputNotices::WorldCleared(WebKitScriptWorld* world, WebKitWebPage* page,
                                    WebKitFrame* frame) {
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
  Install(context.get(), webkit_web_page_get_id(page), kWatchSource);
}

void FileInputNotices::Install(JSCContext* context, std::uint64_t page_id, const char* source) {
  GObjectPtr<JSCValue> clicked(jsc_value_new_function(
      context, nullptr, G_CALLBACK(&Clicked), NewPageId(page_id), &DeletePageId,
      G_TYPE_NONE, 1, G_TYPE_STRING));
  GObjectPtr<JSCValue> ended(jsc_value_new_function(context, nullptr, G_CALLBACK(&Ended),
                                                    NewPageId(page_id), &DeletePageId,
                                                    G_TYPE_NONE, 0));
  InstallInWorld(context, source, "file inputs", {clicked.get(), ended.get()});
}

}  // namespace renderer
}  // namespace engine
