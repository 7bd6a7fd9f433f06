#include "renderer/client_renderer.h"

#include "wrapper/cef_message_router.h"

namespace client {
namespace renderer {

namespace {

// The notice sent to the browser process when the focused node's editability changes.
const char kFocusedNodeChangedMessage[] = "ClientRenderer.FocusedNodeChanged";

class ClientRenderDelegate : public ClientAppRenderer::Delegate {
 public:
  ClientRenderDelegate() = default;

  void OnWebKitInitialized(CefRefPtr<ClientAppRenderer>) override {
    const CefMessageRouterConfig config;
    router_ = CefMessageRouterRendererSide::Create(config);
  }

  void OnContextCreated(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override {
    if (router_) router_->OnContextCreated(browser, frame, context);
  }

  void OnContextReleased(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override {
    if (router_) router_->OnContextReleased(browser, frame, context);
  }

  void OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser> browser,
                            CefRefPtr<CefFrame>, CefRefPtr<CefDOMNode> node) override {
    const bool editable = node ? node->IsEditable() : false;
    if (editable == focused_node_editable_) return;
    // The state counts as reported even if the send fails: the notice is not retried.
    focused_node_editable_ = editable;
    CefRefPtr<CefProcessMessage> notice = CefProcessMessage::Create(kFocusedNodeChangedMessage);
    notice->GetArgumentList()->SetBool(0, editable);
    browser->SendProcessMessage(PID_BROWSER, notice);
  }

  bool OnProcessMessageReceived(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser> browser,
                                cef_process_id_t source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    // Without a router (before OnWebKitInitialized) no message is this delegate's.
    return router_ && router_->OnProcessMessageReceived(browser, source_process, message);
  }

 private:
  // Editability last reported to the browser process; the initial false counts as reported.
  // One value for the whole process, whatever browser or frame the focus is in.
  bool focused_node_editable_ = false;
  CefRefPtr<CefMessageRouterRendererSide> router_;

  CEF_IMPLEMENT_REFCOUNTING(ClientRenderDelegate);
};

}  // namespace

void CreateDelegates(ClientAppRenderer::DelegateSet& delegates) {
  delegates.insert(new ClientRenderDelegate);
}

}  // namespace renderer
}  // namespace client
