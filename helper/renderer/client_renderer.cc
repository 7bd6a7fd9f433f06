#include "renderer/client_renderer.h"

#include <map>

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

  void OnBrowserDestroyed(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser> browser) override {
    focused_node_editable_.erase(browser->GetIdentifier());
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
    bool& reported = focused_node_editable_[browser->GetIdentifier()];
    if (editable == reported) return;
    // The state counts as reported even if the send fails: the notice is not retried.
    reported = editable;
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
  // Editability last reported to the browser process, by browser id: every page of the process
  // (each view's) has its own focus. A page's initial false counts as reported.
  std::map<int, bool> focused_node_editable_;
  CefRefPtr<CefMessageRouterRendererSide> router_;

  CEF_IMPLEMENT_REFCOUNTING(ClientRenderDelegate);
};

}  // namespace

void CreateDelegates(ClientAppRenderer::DelegateSet& delegates) {
  delegates.insert(new ClientRenderDelegate);
}

}  // namespace renderer
}  // namespace client
