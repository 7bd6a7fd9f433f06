// One view of the running engine and everything that is its own: the off-screen view, its input
// and select popup, the talk with its renderer, its page's events, queries and scripts. The main
// view (BrowserImpl's) and the views a host creates are each one of these; what differs between
// them, where frames and the renderer's messages go, is the owner's.
#pragma once

#include <memory>
#include <optional>

#include "allowed_origins.h"
#include "cef_process_message.h"
#include "context_menus.h"
#include "download_requests.h"
#include "engine_audio.h"
#include "engine_frames.h"
#include "engine_views.h"
#include "file_chooser.h"
#include "history_events.h"
#include "new_windows.h"
#include "offscreen_view.h"
#include "page_events.h"
#include "page_handlers.h"
#include "page_input.h"
#include "permission_refusal.h"
#include "query_router.h"
#include "renderer_messages.h"
#include "renderer_sends.h"
#include "script_runner.h"
#include "select_popup.h"

namespace engine {

class EngineView : public OffscreenView::Delegate {
 public:
  class Owner {
   public:
    // A frame in device pixels, the open select popup drawn in; valid only during the call.
    virtual void OnViewFrame(const FramePixels& frame) = 0;
    // Every message of the renderer, after the engine heard its queries and notices.
    virtual void OnViewRendererMessage(CefRefPtr<CefProcessMessage> message) = 0;

   protected:
    ~Owner() = default;
  };

  // A view `width` × `height` view pixels drawn with `look` that hands its page calls to
  // `handlers` (null: none) until it is given its own, and its frames and messages to `owner`;
  // both must outlive it. With `related`, it shares that view's web process, and still reloads its
  // own page when that process ends. Nothing loads until Load.
  EngineView(ViewId id, WebKitWebContext* context, int width, int height, const ViewLook& look,
             int frame_rate, const PageHandlers* handlers, Owner* owner,
             WebKitWebView* related = nullptr);
  // With EndRendererWithView asked for, the view's web process ends with it.
  ~EngineView();
  EngineView(const EngineView&) = delete;
  EngineView& operator=(const EngineView&) = delete;

  ViewId id() const { return id_; }
  // From now on nothing of the view reaches its owner or the host; it stays until destroyed. Its
  // open dialog closes with the engine's default answer, its file chooser is cancelled, its pending
  // queries and resource requests end unannounced and what waited for the host is dropped.
  void Mute();
  bool muted() const { return muted_; }
  // The view's web process ends with it (its web context lives on).
  void EndRendererWithView() { view_->EndRendererWithView(); }

  // Loads `uri`, about:blank when empty, unless the allowed origins refuse it.
  void Load(const std::string& uri);
  void Resize(int width, int height);
  // Through the view's history, or its page again, as a load the host asked for.
  void GoBack();
  void GoForward();
  void Reload();
  void StopLoad();
  // Clamped and NaN ignored by the caller; see SetViewZoom.
  void SetZoom(double zoom);
  // Runs one of WebKit's editing commands (WEBKIT_EDITING_COMMAND_*) in the focused frame.
  void RunEditingCommand(const char* command);
  // Inserts the clipboard's text at the focused frame's caret, replacing its selection, as typing
  // does: WebKit's own paste reads the clipboard's UTF-8 as Latin-1 here.
  void PasteAsTyped();
  void SetLook(const ViewLook& look);
  ViewLook look() const { return ViewLook{view_->background(), view_->scale()}; }
  WebKitWebView* web_view() const { return view_->web_view(); }
  // The web process that drew the view's latest frame, while it runs; null before its first.
  const void* renderer_client() const { return view_->renderer_client(); }

  // The view's own sound listener (engine_audio.h); null: none. Unset, the main view's sound goes
  // to the default listener and a created view's nowhere.
  void SetAudioListener(std::shared_ptr<PageAudioListener> listener) {
    audio_ = std::move(listener);
  }
  const std::optional<std::shared_ptr<PageAudioListener>>& audio_listener() const {
    return audio_;
  }

  // The view's own page handlers, in place of those it was made with (an empty function: none).
  void SetPageEventHandler(std::function<void(const PageEvent&)> handler);
  void SetPageQueryHandler(std::function<void(const PageQuery&)> handler);

  // The page's input, events, queries and scripts, or null once the view is muted.
  PageInput* input() { return muted_ ? nullptr : page_input_.get(); }
  PageEvents* events() { return muted_ ? nullptr : events_.get(); }
  QueryRouter* queries() { return muted_ ? nullptr : queries_.get(); }
  ScriptRunner* scripts() { return muted_ ? nullptr : scripts_.get(); }
  FileChooser* files() { return muted_ ? nullptr : files_.get(); }
  // Queues an event of the page for the host; false when the view is muted or the event cannot
  // wait (PageCalls::Add).
  bool Raise(PageEvent event) { return !muted_ && calls_.Add(std::move(event)); }
  // The name the link that turned into a download of `uri` gave it, once; empty for none.
  std::string TakeDownloadLinkName(const std::string& uri) {
    return downloads_->TakeLinkName(uri);
  }
  // Queues a message to the renderer; false, with `error` saying why, when it cannot go.
  bool SendToRenderer(const std::string& name, const std::vector<MessageValue>& values,
                      std::string& error);

  // Sends the messages to the renderer written meanwhile, then hands what the page did to the
  // handlers, the renderer's messages read meanwhile first; see PageCalls::Deliver.
  template <class Stopped>
  void DeliverPageCalls(Stopped stopped) {
    if (muted_) return;
    sends_->SendWritten();
    messages_->HandOnRead();
    calls_.Deliver([&] { return muted_ || stopped(); });
  }

 private:
  void OnFrame(const void* pixels, int width, int height) override;
  void OnUserMessage(WebKitUserMessage* message, MessageFiles files) override;
  void OnRendererGone(WebKitWebProcessTerminationReason reason) override;
  // A message from the renderer in its turn: the engine hears queries and notices, then the owner.
  void OnRendererMessage(CefRefPtr<CefProcessMessage> message);
  // The page went: its queries and resource requests end, and its messages still on their way
  // with them.
  void PageGone();
  // A load the host asked for is about to start: as Load, without the address's check.
  void PrepareLoad();
  // Encodes `values` as a message named `name` and sends it to the page's renderer.
  void SendValues(const char* name, const std::vector<MessageValue>& values);
  void Send(const char* name, GVariant* parameters, GUnixFDList* files);

  const ViewId id_;
  Owner* const owner_;
  bool muted_ = false;
  std::optional<std::shared_ptr<PageAudioListener>> audio_;
  // Declared first among the parts, so that it goes last: every other part refers to it.
  std::unique_ptr<OffscreenView> view_;
  PageCalls calls_;
  std::unique_ptr<QueryRouter> queries_;
  std::unique_ptr<RendererSends> sends_;
  std::unique_ptr<RendererMessages> messages_;
  std::unique_ptr<PageEvents> events_;
  std::unique_ptr<ScriptRunner> scripts_;
  std::unique_ptr<NewWindows> windows_;
  std::unique_ptr<PermissionRefusal> permissions_;
  std::unique_ptr<HistoryEvents> history_;
  std::unique_ptr<FileChooser> files_;
  std::unique_ptr<DownloadRequests> downloads_;
  AllowedOrigins allowed_;  // where the main frame may go, for this view's life
  std::unique_ptr<SelectPopup> popup_;
  std::unique_ptr<ContextMenus> menus_;
  std::unique_ptr<PageInput> page_input_;
};

}  // namespace engine
