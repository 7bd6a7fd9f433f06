/*
 * Keeps one process-wide RenderProcess, made by Start, which owns a RenderBrowser per page and
 * forwards WPE extension signals to the application's CefRenderProcessHandler. A new page gets a
 * browser and a weak reference, and a cleared window object gives its frame a new context. A user
 * message is either a host script run or a CefProcessMessage decoded for the handler. Page and
 * frame finalization come back through Get() and find the browser by identifier.
 */
#include "render_process.h"

#include <memory>

#include "dom_node.h"
#include "engine_messages.h"
#include "host_media_source.h"
#include "log.h"
#include "message_codec.h"

namespace engine {
namespace renderer {
namespace {

// Set by SetExtension before Start; the constructor connects page-created to it.
WebKitWebExtension* extension = nullptr;
std::vector<std::string> host_schemes;

// A function-local static, so Get() returns null until Start stores an instance.
std::unique_ptr<RenderProcess>& Running() {
  static std::unique_ptr<RenderProcess> process;
  return process;
}

}  // namespace

void RenderProcess::SetExtension(WebKitWebExtension* web_extension) { extension = web_extension; }

WebKitWebExtension* RenderProcess::Extension() { return extension; }

void RenderProcess::SetHostSchemes(std::vector<std::string> schemes) {
  host_schemes = std::move(schemes);
}

void RenderProcess::Start(CefRefPtr<CefApp> app) {
  if (Running()) {
    Log("the renderer application is already installed");
    return;
  }
  // Stored only after the constructor returns, so Get() is null while the constructor runs the
  // handler's start-up callbacks.
  Running() = std::make_unique<RenderProcess>(std::move(app));
}

RenderProcess* RenderProcess::Get() { return Running().get(); }

RenderProcess::RenderProcess(CefRefPtr<CefApp> app)
    : app_(std::move(app)),
      handler_(app_ ? app_->GetRenderProcessHandler() : nullptr),
      focus_([this](std::uint64_t page_id, std::uint64_t frame_id, bool has_node, bool editable) {
        FocusChanged(page_id, frame_id, has_node, editable);
      }) {
  if (handler_) {
    handler_->OnRenderThreadCreated(CefListValue::Create());
    handler_->OnWebKitInitialized();
  }
  // The reader is looked up through Get() at each download. When no process is running, the
  // download is finished with an error instead.
  RegisterHostMediaSource(host_schemes, [](std::shared_ptr<MediaDownload> download) {
    if (RenderProcess* self = Get()) {
      self->media_.Read(std::move(download));
    } else {
      download->Finish("the renderer is ending");
    }
  });
  g_signal_connect(extension, "page-created", G_CALLBACK(&PageCreated), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(&WindowObjectCleared), nullptr);
}

CefRefPtr<RenderBrowser> RenderProcess::Browser(std::uint64_t page_id) {
  auto found = browsers_.find(page_id);
  return found == browsers_.end() ? nullptr : found->second;
}

void RenderProcess::PageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  RenderProcess* self = Get();
  const std::uint64_t id = webkit_web_page_get_id(page);
  CefRefPtr<RenderBrowser> browser(new RenderBrowser(page));
  self->browsers_[id] = browser;
  self->media_.PageCreated(page);
  // The weak reference carries the identifier, not the page, because the page can no longer be
  // used at finalization and the identifier still finds the browser.
  g_object_weak_ref(G_OBJECT(page), &PageFinalized, GSIZE_TO_POINTER(id));
  g_signal_connect(page, "user-message-received", G_CALLBACK(&UserMessageReceived), nullptr);
  if (self->handler_) self->handler_->OnBrowserCreated(browser.get());
}

void RenderProcess::PageFinalized(gpointer page_id, GObject*) {
  RenderProcess* self = Get();
  const std::uint64_t id = GPOINTER_TO_SIZE(page_id);
  // A page that PageCreated never saw has no browser, so its finalization is ignored.
  CefRefPtr<RenderBrowser> browser = self->Browser(id);
  if (!browser) return;
  // Erased before Close, so Browser() no longer finds the page while its contexts are released.
  // The local reference keeps the browser alive until OnBrowserDestroyed.
  self->browsers_.erase(id);
  self->focus_.PageGone(id);
  self->media_.PageGone(id);
  self->scripts_.PageGone(id);
  browser->Close(self->handler_.get());
  if (self->handler_) self->handler_->OnBrowserDestroyed(browser.get());
}

void RenderProcess::FrameFinalized(std::uint64_t page_id, std::uint64_t frame_id) {
  if (CefRefPtr<RenderBrowser> browser = Browser(page_id)) {
    browser->FrameGone(frame_id, handler_.get());
    // Focus is rechecked for the page once the frame's entry is gone.
    focus_.Recheck(page_id);
  }
}

void RenderProcess::WindowObjectCleared(WebKitScriptWorld*, WebKitWebPage* page,
                                        WebKitFrame* frame, gpointer) {
  RenderProcess* self = Get();
  // Before anything else runs in the new global object.
  if (webkit_frame_is_main_frame(frame)) {
    // This runs ahead of NewContext, so host scripts and window notices are in place before the
    // handler sees the context.
    self->scripts_.MainFrameCleared(page, frame);
    self->windows_.MainFrameCleared(page, frame);
  }
  self->file_inputs_.FrameCleared(page, frame);
  if (CefRefPtr<RenderBrowser> browser = self->Browser(webkit_web_page_get_id(page))) {
    browser->NewContext(frame, self->handler_.get());
  }
}

gboolean RenderProcess::UserMessageReceived(WebKitWebPage* page, WebKitUserMessage* user_message,
                                            gpointer) {
  RenderProcess* self = Get();
  const MessageFiles files(webkit_user_message_get_fd_list(user_message));
  // Host script runs are handled here and never reach DecodeMessage or the handler.
  if (g_strcmp0(webkit_user_message_get_name(user_message), kRunScript) == 0) {
    self->scripts_.Run(page, user_message);
    return TRUE;
  }
  CefRefPtr<RenderBrowser> browser = self->Browser(webkit_web_page_get_id(page));
  std::string error;
  CefRefPtr<CefProcessMessage> message =
      DecodeMessage(webkit_user_message_get_name(user_message),
                    webkit_user_message_get_parameters(user_message), files, error);
  if (!message) {
    Log("process message from the browser dropped: %s", error.c_str());
    return FALSE;
  }
  // A message that decoded is still dropped, returning FALSE, when its page has no browser or
  // there is no handler.
  if (!browser || !self->handler_) return FALSE;
  return self->handler_->OnProcessMessageReceived(browser.get(), PID_BROWSER, message);
}

void RenderProcess::FocusChanged(std::uint64_t page_id, std::uint64_t frame_id, bool has_node,
                                 bool editable) {
  CefRefPtr<RenderBrowser> browser = Browser(page_id);
  if (!browser || !handler_) return;
  CefRefPtr<RenderFrame> frame = browser->FindFrame(frame_id);
  // frame is null when the identifier is unknown. A focused node is made only when the page has
  // one.
  handler_->OnFocusedNodeChanged(browser.get(), frame.get(),
                                 has_node ? CreateFocusedNode(editable) : nullptr);
}

}  // namespace renderer
}  // namespace engine
