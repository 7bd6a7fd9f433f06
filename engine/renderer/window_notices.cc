#include "window_notices.h"

#include <cstdint>
#include <cstring>

#include "engine_messages.h"
#include "engine_worlds.h"

namespace engine {
namespace renderer {
namespace {

// Run in the main frame's page world with the two notices; wraps window.open. The wrapper keeps
// the original in its closure, where page script cannot reach it.
constexpr char kWrapOpenSource[] = R"JS(
(function (opens, opened) {
  'use strict';
  const original = window.open;
  const apply = Reflect.apply;
  if (typeof original !== 'function') return;
  window.open = {
    open(...options) {
      opens();
      try {
        return apply(original, undefined, options);
      } finally {
        opened();
      }
    }
  }.open;
})
)JS";

// Run in the engine's isolated world of the main frame with the native follow(address, form).
// The link is the nearest one on the click's path; a form's address is its submitter's
// formaction, else its action, read through the prototype since a form's named fields shadow
// its own properties.
constexpr char kFollowSource[] = R"JS(
(function (follow) {
  'use strict';
  const action = Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, 'action').get;
  addEventListener('click', event => {
    for (const node of event.composedPath()) {
      if (node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement) {
        if (node.hasAttribute('href')) follow(node.href, false);
        return;
      }
      if (node instanceof SVGAElement) {
        follow(new URL(node.href.baseVal, node.baseURI).href, false);
        return;
      }
    }
  }, true);
  addEventListener('submit', event => {
    const submitter = event.submitter;
    const form = event.target;
    if (!(form instanceof HTMLFormElement)) return;
    follow(submitter && submitter.hasAttribute('formaction') ? submitter.formAction
                                                             : action.call(form), true);
  }, true);
})
)JS";

struct Notice {
  std::uint64_t page_id;
  const char* name;
};

void SendNotice(gpointer data) {
  const auto* notice = static_cast<Notice*>(data);
  SendToView(notice->page_id, notice->name, nullptr);
}

void Follow(const char* address, gboolean form, gpointer page_id) {
  if (!address || std::strlen(address) > kMaxNotedAddressBytes) return;
  SendToView(PageIdOf(page_id), kMainFrameFollows, g_variant_new("(sb)", address, form));
}

JSCValue* NoticeFunction(JSCContext* context, std::uint64_t page_id, const char* name) {
  return jsc_value_new_function(
      context, nullptr, G_CALLBACK(SendNotice), new Notice{page_id, name},
      [](gpointer notice) { delete static_cast<Notice*>(notice); }, G_TYPE_NONE, 0);
}

// Calls `source`, a function expression, in `context` with `arguments`; a failure is logged.
}  // namespace

void WindowNotices::MainFrameCleared(WebKitWebPage* page, WebKitFrame* frame) {
  const std::uint64_t page_id = webkit_web_page_get_id(page);
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context(frame));
  GObjectPtr<JSCValue> opens(NoticeFunction(context.get(), page_id, kMainFrameOpens));
  GObjectPtr<JSCValue> opened(NoticeFunction(context.get(), page_id, kMainFrameOpened));
  InstallInWorld(context.get(), kWrapOpenSource, "window.open", {opens.get(), opened.get()});
}

void WindowNotices::WorldCleared(WebKitScriptWorld* world, WebKitWebPage* page,
                                 WebKitFrame* frame) {
  if (!webkit_frame_is_main_frame(frame)) return;
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
  GObjectPtr<JSCValue> follow(jsc_value_new_function(
      context.get(), nullptr, G_CALLBACK(&Follow), NewPageId(webkit_web_page_get_id(page)),
      &DeletePageId, G_TYPE_NONE, 2,
      G_TYPE_STRING, G_TYPE_BOOLEAN));
  InstallInWorld(context.get(), kFollowSource, "links and forms", {follow.get()});
}

}  // namespace renderer
}  // namespace engine
