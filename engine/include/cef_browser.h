// The browser, its host and its frames.
#pragma once

#include <cstdint>

#include "cef_base.h"
#include "cef_client.h"
#include "cef_process_message.h"
#include "cef_string.h"
#include "cef_types.h"

class CefBrowserHost;
class CefFrame;

// Stands for a browsing profile; this engine has one per start, so callers pass none.
class CefRequestContext : public virtual CefBase {};

class CefBrowser : public virtual CefBase {
 public:
  virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  virtual int GetIdentifier() = 0;
  // Sends to the other side: from the browser process to the renderer, or back.
  // False when the browser is gone or the message cannot be carried.
  virtual bool SendProcessMessage(cef_process_id_t target_process,
                                  CefRefPtr<CefProcessMessage> message) = 0;
};

class CefFrame : public virtual CefBase {
 public:
  virtual void LoadURL(const CefString& url) = 0;
  virtual bool IsMain() = 0;
  virtual std::int64_t GetIdentifier() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
};

class CefBrowserHost : public virtual CefBase {
 public:
  // Creates an off-screen browser on the calling thread and starts loading `url` (empty loads a
  // blank page). Every browser of this engine is windowless, so of `window_info` nothing is used.
  // Returns null when the engine is not running or is stopping.
  static CefRefPtr<CefBrowser> CreateBrowserSync(const CefWindowInfo& window_info,
                                                 CefRefPtr<CefClient> client,
                                                 const CefString& url,
                                                 const CefBrowserSettings& settings,
                                                 CefRefPtr<CefRequestContext> request_context);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Asks the render handler for the view rectangle again and repaints at that size.
  virtual void WasResized() = 0;
};
