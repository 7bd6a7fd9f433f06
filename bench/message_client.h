// A browser client for the benchmarks that only listen to process messages: a small view whose
// paints are ignored. Subclasses answer OnProcessMessageReceived.
#pragma once

#include "cef_client.h"
#include "cef_render_handler.h"

class MessageClient : public CefClient, public CefRenderHandler {
 public:
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  bool GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) override {
    rect = CefRect(0, 0, 64, 64);
    return true;
  }
  void OnPaint(CefRefPtr<CefBrowser>, cef_paint_element_type_t, const RectList&, const void*, int,
               int) override {}
};
