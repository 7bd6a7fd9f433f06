// libQuorvane: one off-screen browser driven from the host's own loop.
#include <cstdint>
#include <vector>

#include "cef_app.h"
#include "cef_browser.h"
#include "cef_client.h"
#include "cef_render_handler.h"
#include "diagnostic_lines.h"
#include "engine_thread.h"
#include "pixel_convert.h"
#include "quorvane.h"

namespace {

using PaintCallback = QUORV_PaintCallback;

// One diagnostic line on standard output, unless it cannot be written at once.
void PrintLine(const char* line) { quorvane::StandardOutputLines().Write(line); }

class GLRenderHandler : public CefRenderHandler {
 public:
  GLRenderHandler(PaintCallback paint, int32_t width, int32_t height)
      : paint_(paint), width_(width), height_(height) {}
  ~GLRenderHandler() override { PrintLine("GLRenderHandler close"); }

  void SetViewSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
  }

  bool GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) override {
    PrintLine("GetViewRect");
    rect = CefRect(0, 0, width_, height_);
    return true;
  }

  void OnPaint(CefRefPtr<CefBrowser>, cef_paint_element_type_t, const RectList&,
               const void* buffer, int width, int height) override {
    PrintLine("OnPaint");
    // Without a paint callback (a host that takes the frame callback instead) nothing is converted.
    if (!paint_) return;
    // The engine's buffer is read-only and may be retained between paints, so the host gets
    // a converted copy in a buffer that lives from frame to frame.
    const std::size_t pixels =
        width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) : 0;
    quorvane::FitFrameBuffer(rgba_, pixels * 4);
    quorvane::ConvertBgraToRgba(static_cast<const std::uint8_t*>(buffer), rgba_.data(), pixels);
    paint_(pixels ? rgba_.data() : buffer);
  }

 private:
  const PaintCallback paint_;
  int32_t width_;
  int32_t height_;
  std::vector<std::uint8_t> rgba_;
  CEF_IMPLEMENT_REFCOUNTING(GLRenderHandler);
};

class GLClient : public CefClient {
 public:
  GLClient(PaintCallback paint, int32_t width, int32_t height)
      : renderHandler(new GLRenderHandler(paint, width, height)) {}
  ~GLClient() override {
    renderHandler = nullptr;
    PrintLine("GLClient close");
  }

  CefRefPtr<CefRenderHandler> GetRenderHandler() override {
    PrintLine("GetRenderHandler");
    return renderHandler;
  }

  CefRefPtr<GLRenderHandler> renderHandler;

 private:
  CEF_IMPLEMENT_REFCOUNTING(GLClient);
};

int32_t refcount = 0;
CefRefPtr<GLClient> client;
CefRefPtr<CefBrowser> browser;

}  // namespace

int32_t QUORV_Initialize(const char* url, QUORV_PaintCallback paint, int32_t width,
                         int32_t height) {
  // WebKit binds itself to the first thread that starts it; another thread gets nothing.
  if (!engine::ClaimEngineThread("QUORV_Initialize")) return 0;
  if (refcount != 0) return ++refcount;

  CefMainArgs args;
  CefSettings settings;
  settings.windowless_rendering_enabled = 1;
  // The engine says on standard error why it cannot start.
  if (!CefInitialize(args, settings, nullptr, nullptr)) return 0;

  client = new GLClient(paint, width, height);

  CefWindowInfo window_info;
  window_info.windowless_rendering_enabled = 1;
  CefBrowserSettings browser_settings;
  browser = CefBrowserHost::CreateBrowserSync(window_info, client.get(), CefString(url),
                                              browser_settings, nullptr);
  return ++refcount;
}

void QUORV_Shutdown() {
  if (!engine::OnEngineThread("QUORV_Shutdown")) return;
  // An unmatched call leaves the count at zero rather than owing starts.
  if (refcount == 0 || --refcount != 0) return;
  client = nullptr;
  browser = nullptr;
  CefShutdown();
  quorvane::StandardOutputLines().ReportDropped();
}

void QUORV_Update() {
  if (!engine::OnEngineThread("QUORV_Update")) return;
  if (refcount != 0) CefDoMessageLoopWork();
}

void QUORV_LoadURL(const char* url) {
  if (!engine::OnEngineThread("QUORV_LoadURL")) return;
  if (!browser) return;
  browser->GetMainFrame()->LoadURL(CefString(url));
}

void QUORV_SetViewport(int32_t width, int32_t height) {
  if (!engine::OnEngineThread("QUORV_SetViewport")) return;
  if (!browser) return;
  client->renderHandler->SetViewSize(width, height);
  browser->GetHost()->WasResized();
}
