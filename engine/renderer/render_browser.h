// The renderer's view of one web page: CefBrowser for a WebKitWebPage, CefFrame for its frames,
// and each frame's current script context.
#pragma once

#include <wpe/webkit-web-extension.h>

#include <cstdint>
#include <map>

#include "cef_browser.h"
#include "cef_render_process_handler.h"
#include "v8_context.h"

namespace engine {
namespace renderer {

class RenderBrowser;

class RenderFrame : public CefFrame {
 public:
  RenderFrame(CefRefPtr<RenderBrowser> browser, WebKitFrame* frame);

  // Navigates the frame from its own document.
  void LoadURL(const CefString& url) override;
  bool IsMain() override { return main_; }
  std::int64_t GetIdentifier() override { return identifier_; }
  CefRefPtr<CefBrowser> GetBrowser() override;

  // The page let go of the frame; calls do nothing from now on.
  void Detach();

 private:
  CefRefPtr<RenderBrowser> browser_;
  WebKitFrame* frame_;  // weak: cleared by Detach
  const std::int64_t identifier_;
  const bool main_;
  CEF_IMPLEMENT_REFCOUNTING(RenderFrame);
};

class RenderBrowser : public CefBrowser {
 public:
  explicit RenderBrowser(WebKitWebPage* page);

  // The renderer has no host of the browser.
  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
  CefRefPtr<CefFrame> GetMainFrame() override;
  int GetIdentifier() override { return static_cast<int>(page_id_); }
  bool SendProcessMessage(cef_process_id_t target_process,
                          CefRefPtr<CefProcessMessage> message) override;

  // A frame got a new global object: releases the frame's old context, if any, and reports
  // the new one.
  void NewContext(WebKitFrame* frame, CefRenderProcessHandler* handler);
  // The frame went away: releases its context.
  void FrameGone(std::uint64_t frame_id, CefRenderProcessHandler* handler);
  // The page went away: releases every context and frame. No message can be sent afterwards.
  void Close(CefRenderProcessHandler* handler);
  // The frame object for `frame`, made on first use.
  CefRefPtr<RenderFrame> Frame(WebKitFrame* frame);
  // The frame object with that identifier, or null.
  CefRefPtr<RenderFrame> FindFrame(std::uint64_t frame_id);

 private:
  struct FrameState {
    CefRefPtr<RenderFrame> frame;
    CefRefPtr<ContextImpl> context;
  };

  void ReleaseContext(FrameState& state, CefRenderProcessHandler* handler);

  WebKitWebPage* page_;  // weak: cleared by Close
  const std::uint64_t page_id_;
  std::uint64_t main_frame_id_ = 0;
  std::map<std::uint64_t, FrameState> frames_;
  CEF_IMPLEMENT_REFCOUNTING(RenderBrowser);
};

}  // namespace renderer
}  // namespace engine
