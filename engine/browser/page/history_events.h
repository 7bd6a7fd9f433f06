// What a view's history allows, told to the host (kHistory, value: 1 back, plus 2 forward)
// whenever it changes.
#pragma once

#include <wpe/webkit.h>

#include "page_handlers.h"

namespace engine {

class HistoryEvents {
 public:
  HistoryEvents(WebKitWebView* web_view, PageCalls& calls);
  ~HistoryEvents();
  HistoryEvents(const HistoryEvents&) = delete;
  HistoryEvents& operator=(const HistoryEvents&) = delete;

 private:
  static void Changed(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer self);

  WebKitWebView* const web_view_;
  PageCalls& calls_;
  std::int64_t told_ = 0;  // what the host was told last; a fresh view can go nowhere
};

}  // namespace engine
