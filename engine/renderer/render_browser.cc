/*
 * Maps a WebKitWebPage and its frames to CefBrowser and CefFrame objects, and keeps each frame's
 * current ContextImpl. Frame objects are made on first use and watched with a weak reference; when
 * the WebKitFrame is finalized, the notice reaches FrameGone through RenderProcess. Every context
 * leaves through ReleaseContext, so the handler hears that an old context was released before it
 * hears of a new one or of the frame's removal.
 */
#include "render_browser.h"

#include <memory>

#include "message_codec.h"
#include "render_process.h"

namespace engine {
namespace renderer {
namespace {

struct FrameKey {
  std::uint64_t page_id;
  std::uint64_t frame_id;
};

// Owns the FrameKey made for the weak reference in Frame and deletes it. The key carries
// identifiers, because the finalized frame can no longer be used.
void FrameFinalized(gpointer data, GObject*) {
  std::unique_ptr<FrameKey> key(static_cast<FrameKey*>(data));
  if (RenderProcess* process = RenderProcess::Get()) {
    process->FrameFinalized(key->page_id, key->frame_id);
  }
}

}  // namespace

RenderFrame::RenderFrame(CefRefPtr<RenderBrowser> browser, WebKitFrame* frame)
    : browser_(std::move(browser)),
      frame_(frame),
      identifier_(static_cast<std::int64_t>(webkit_frame_get_id(frame))),
      main_(webkit_frame_is_main_frame(frame)) {}

void RenderFrame::LoadURL(const CefString& url) {
  if (!frame_) return;
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context(frame_));
  GObjectPtr<JSCValue> location(jsc_context_get_value(context.get(), "location"));
  GObjectPtr<JSCValue> result(jsc_value_object_invoke_method(
      location.get(), "assign", G_TYPE_STRING, url.ToString().c_str(), G_TYPE_NONE));
  // Any exception that assign threw is cleared, so it does not stay pending for the next call on
  // this context.
  jsc_context_clear_exception(context.get());
}

CefRefPtr<CefBrowser> RenderFrame::GetBrowser() { return browser_.get(); }

// Dropping browser_ breaks the reference cycle between this frame and the RenderBrowser holding it
// in frames_. With frame_ null, LoadURL does nothing.
void RenderFrame::Detach() {
  frame_ = nullptr;
  browser_ = nullptr;
}

RenderBrowser::RenderBrowser(WebKitWebPage* page)
    : page_(page), page_id_(webkit_web_page_get_id(page)) {}

CefRefPtr<CefFrame> RenderBrowser::GetMainFrame() {
  auto found = frames_.find(main_frame_id_);
  if (found != frames_.end()) return found->second.frame.get();
  // With no main frame recorded yet, asks WebKit for it and registers it through Frame, which also
  // sets main_frame_id_.
  return page_ ? CefRefPtr<CefFrame>(Frame(webkit_web_page_get_main_frame(page_)).get()) : nullptr;
}

bool RenderBrowser::SendProcessMessage(cef_process_id_t target_process,
                                       CefRefPtr<CefProcessMessage> message) {
  if (target_process != PID_BROWSER || !message || !page_) return false;
  std::string name;
  GObjectPtr<GUnixFDList> files(g_unix_fd_list_new());
  GVariant* parameters = EncodeMessage(*message, name, files.get());
  if (!parameters) return false;
  WebKitUserMessage* user_message =
      g_unix_fd_list_get_length(files.get()) > 0
          ? webkit_user_message_new_with_fd_list(name.c_str(), parameters, files.get())
          : webkit_user_message_new(name.c_str(), parameters);
  webkit_web_page_send_message_to_view(page_, user_message, nullptr, nullptr, nullptr);
  return true;
}

CefRefPtr<RenderFrame> RenderBrowser::Frame(WebKitFrame* frame) {
  const std::uint64_t id = webkit_frame_get_id(frame);
  FrameState& state = frames_[id];
  // The operator[] above inserts an empty state for an unseen identifier. The frame object is made
  // only then, so repeated calls return the same RenderFrame.
  if (!state.frame) {
    state.frame = new RenderFrame(this, frame);
    if (state.frame->IsMain()) main_frame_id_ = id;
    g_object_weak_ref(G_OBJECT(frame), &FrameFinalized,
                      new FrameKey{page_id_, id});
  }
  return state.frame;
}

CefRefPtr<RenderFrame> RenderBrowser::FindFrame(std::uint64_t frame_id) {
  auto found = frames_.find(frame_id);
  return found == frames_.end() ? nullptr : found->second.frame;
}

void RenderBrowser::NewContext(WebKitFrame* frame, CefRenderProcessHandler* handler) {
  CefRefPtr<RenderFrame> frame_object = Frame(frame);
  FrameState& state = frames_[webkit_frame_get_id(frame)];
  ReleaseContext(state, handler);
  state.context = new ContextImpl(webkit_frame_get_js_context(frame), this, frame);
  CefRefPtr<ContextImpl> context = state.context;
  // Callbacks about a context run inside it, so that values they make belong to it.
  if (handler && context->Enter()) {
    handler->OnContextCreated(this, frame_object.get(), context.get());
    context->Exit();
  }
}

void RenderBrowser::FrameGone(std::uint64_t frame_id, CefRenderProcessHandler* handler) {
  auto found = frames_.find(frame_id);
  if (found == frames_.end()) return;
  // Copied out before erasing, so the frame and its context stay referenced while the handler is
  // told and the frame is detached.
  FrameState state = found->second;
  frames_.erase(found);
  ReleaseContext(state, handler);
  state.frame->Detach();
}

void RenderBrowser::Close(CefRenderProcessHandler* handler) {
  // Sub-frames first, the main frame's context last, as a page comes down.
  while (!frames_.empty()) {
    // Picks the last entry in key order that is not the main frame; begin() remains only when the
    // main frame is the sole entry. Example: keys {1 main, 4, 7} go as 7, then 4, then 1.
    auto last = frames_.begin();
    for (auto it = frames_.begin(); it != frames_.end(); ++it) {
      if (it->first != main_frame_id_) last = it;
    }
    FrameGone(last->first, handler);
  }
  page_ = nullptr;
}

void RenderBrowser::ReleaseContext(FrameState& state, CefRenderProcessHandler* handler) {
  CefRefPtr<ContextImpl> context = std::move(state.context);
  if (!context) return;
  if (handler && context->Enter()) {
    handler->OnContextReleased(this, state.frame.get(), context.get());
    context->Exit();
  }
  // Invalidated even when there is no handler, so Find no longer returns this context and
  // GetBrowser returns null.
  context->Invalidate();
}

}  // namespace renderer
}  // namespace engine
