// The renderer side of the query bridge: installs the query and cancel functions in every
// script context and carries queries to the browser process as process messages.
//
// Messages (argument lists by index):
//   "<query>Msg" renderer to browser: 0 int context id, 1 int request id, 2 string request,
//                3 bool persistent.
//   "<query>Msg" browser to renderer (a reply): 0 int context id, 1 int request id,
//                2 bool success, then 3 string response on success, or 3 int error code and
//                4 string error message on failure. A non-persistent query ends with its reply.
//   "<cancel>Msg" renderer to browser: 0 int context id, 1 int request id, or -1 when every
//                pending query of the context ends because the context was released.
// "<query>" and "<cancel>" are the configured function names. Context ids and request ids each
// count from 1 per renderer process up to INT_MAX, then start again from 1, skipping ids still in
// use (a live context's, a pending query's): they are never 0 or negative, and never name two
// live things at once.
//
// A request larger than a process message may carry (more than 16 MiB of UTF-8) is not sent:
// the query function still returns the query's id, and on a later main-loop turn, unless the page
// cancelled the query or its context was released meanwhile, onFailure is called with error code
// 413 and the message "Request too large". Cancelling such a query sends no cancel message.
#pragma once

#include "cef_base.h"
#include "cef_browser.h"
#include "cef_process_message.h"
#include "cef_string.h"
#include "cef_v8.h"

struct CefMessageRouterConfig {
  CefMessageRouterConfig();
  CefString js_query_function;   // "cefQuery"
  CefString js_cancel_function;  // "cefQueryCancel"
};

class CefMessageRouterRendererSide : public virtual CefBase {
 public:
  // Null when a function name is empty or both names are equal.
  static CefRefPtr<CefMessageRouterRendererSide> Create(const CefMessageRouterConfig& config);

  virtual void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefV8Context> context) = 0;
  virtual void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 CefRefPtr<CefV8Context> context) = 0;
  // True for a reply ("<query>Msg"), whatever became of it; false for every other message.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                        cef_process_id_t source_process,
                                        CefRefPtr<CefProcessMessage> message) = 0;
};
