// The renderer side of one web process: the application's handler, wired to the page, frame,
// focus and message events of WPE's extension interface.
#pragma once

#include <wpe/webkit-web-extension.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cef_app.h"
#include "cef_render_process_handler.h"
#include "file_input_notices.h"
#include "download_link_notices.h"
#include "context_menu_watcher.h"
#include "focus_watcher.h"
#include "host_media_reader.h"
#include "host_scripts.h"
#include "paste_watcher.h"
#include "render_browser.h"
#include "window_notices.h"

namespace engine {
namespace renderer {

class RenderProcess {
 public:
  // The extension WPE handed the module; null outside a web process.
  static void SetExtension(WebKitWebExtension* extension);
  static WebKitWebExtension* Extension();
  // The schemes the host serves, as the browser knew them when it started this process: media
  // elements play their addresses.
  static void SetHostSchemes(std::vector<std::string> schemes);

  // Makes `app` this process's application: reports start-up to its handler and from then on
  // every page, context, focus change and message. Once per process.
  static void Start(CefRefPtr<CefApp> app);
  static RenderProcess* Get();

  // A frame object was finalized.
  void FrameFinalized(std::uint64_t page_id, std::uint64_t frame_id);

  explicit RenderProcess(CefRefPtr<CefApp> app);
  RenderProcess(const RenderProcess&) = delete;
  RenderProcess& operator=(const RenderProcess&) = delete;

 private:
  static void PageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer);
  static void PageFinalized(gpointer page_id, GObject*);
  static void WindowObjectCleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame,
                                  gpointer);
  static gboolean UserMessageReceived(WebKitWebPage* page, WebKitUserMessage* message, gpointer);
  static void ConsoleMessageSent(WebKitWebPage* page, WebKitConsoleMessage* message, gpointer);

  CefRefPtr<RenderBrowser> Browser(std::uint64_t page_id);
  void FocusChanged(std::uint64_t page_id, std::uint64_t frame_id, bool has_node, bool editable);

  const CefRefPtr<CefApp> app_;
  const CefRefPtr<CefRenderProcessHandler> handler_;
  std::map<std::uint64_t, CefRefPtr<RenderBrowser>> browsers_;
  FocusWatcher focus_;
  HostScripts scripts_;
  WindowNotices windows_;
  FileInputNotices file_inputs_;
  EngineWorld download_links_{"quorvane-downloads", &WatchDownloadLinks};
  HostMediaReader media_;
  EngineWorld menus_{"quorvane-menus", &WatchContextMenus};
  EngineWorld pastes_{"quorvane-paste", &WatchPastes};
};

}  // namespace renderer
}  // namespace engine
