/*
 * Watches the view's back-forward list and sends kHistory only when the can-go-back/can-go-forward
 * pair differs from the last value sent.
 */
#include "history_events.h"

namespace engine {

HistoryEvents::HistoryEvents(WebKitWebView* web_view, PageCalls& calls)
    : web_view_(web_view), calls_(calls) {
  g_signal_connect(webkit_web_view_get_back_forward_list(web_view), "changed",
                   G_CALLBACK(Changed), this);
}

HistoryEvents::~HistoryEvents() {
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(web_view_), this);
}

void HistoryEvents::Changed(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer,
                            gpointer data) {
  auto* self = static_cast<HistoryEvents*>(data);
  // For example, when both directions are possible the value is 1 + 2 = 3, and a later change that
  // still gives 3 sends nothing.
  const std::int64_t now = (webkit_web_view_can_go_back(self->web_view_) ? 1 : 0) +
                           (webkit_web_view_can_go_forward(self->web_view_) ? 2 : 0);
  if (now == self->told_) return;
  self->told_ = now;
  self->calls_.Add(PageEvent{PageEventType::kHistory, now, {}});
}

}  // namespace engine
