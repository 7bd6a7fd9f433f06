// The browser's client: the handlers it supplies and the messages it receives.
#pragma once

#include "cef_base.h"
#include "cef_process_message.h"
#include "cef_render_handler.h"
#include "cef_types.h"

class CefBrowser;

// Handler kinds a client may supply. The engine asks only for the render handler;
// the others exist so that a client can state that it supplies none.
class CefContextMenuHandler : public virtual CefBase {};
class CefDialogHandler : public virtual CefBase {};
class CefDisplayHandler : public virtual CefBase {};
class CefDownloadHandler : public virtual CefBase {};
class CefDragHandler : public virtual CefBase {};
class CefFindHandler : public virtual CefBase {};
class CefFocusHandler : public virtual CefBase {};
class CefGeolocationHandler : public virtual CefBase {};
class CefJSDialogHandler : public virtual CefBase {};
class CefKeyboardHandler : public virtual CefBase {};
class CefLifeSpanHandler : public virtual CefBase {};
class CefLoadHandler : public virtual CefBase {};
class CefRequestHandler : public virtual CefBase {};

class CefClient : public virtual CefBase {
 public:
  virtual CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() { return nullptr; }
  virtual CefRefPtr<CefDialogHandler> GetDialogHandler() { return nullptr; }
  virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler() { return nullptr; }
  virtual CefRefPtr<CefDownloadHandler> GetDownloadHandler() { return nullptr; }
  virtual CefRefPtr<CefDragHandler> GetDragHandler() { return nullptr; }
  virtual CefRefPtr<CefFindHandler> GetFindHandler() { return nullptr; }
  virtual CefRefPtr<CefFocusHandler> GetFocusHandler() { return nullptr; }
  virtual CefRefPtr<CefGeolocationHandler> GetGeolocationHandler() { return nullptr; }
  virtual CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() { return nullptr; }
  virtual CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() { return nullptr; }
  virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() { return nullptr; }
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderHandler> GetRenderHandler() { return nullptr; }
  virtual CefRefPtr<CefRequestHandler> GetRequestHandler() { return nullptr; }
  // A message from a renderer; true when the client handled it.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, cef_process_id_t,
                                        CefRefPtr<CefProcessMessage>) {
    return false;
  }
};
