#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "later_turn.h"
#include "message_codec.h"
#include "query_sender.h"
#include "query_ids.h"
#include "v8_context.h"
#include "wrapper/cef_message_router.h"

CefMessageRouterConfig::CefMessageRouterConfig()
    : js_query_function("cefQuery"), js_cancel_function("cefQueryCancel") {}

namespace {

constexpr char kMessageSuffix[] = "Msg";
constexpr int kAllRequests = -1;

// Member names of the query object, in the order they are checked.
constexpr char kRequest[] = "request";
constexpr char kOnSuccess[] = "onSuccess";
constexpr char kOnFailure[] = "onFailure";
constexpr char kPersistent[] = "persistent";

constexpr char kMemberPrefix[] = "Invalid arguments; object member '";

// The failure of a request that is too large to send.
constexpr int kTooLargeCode = 413;
constexpr char kTooLargeMessage[] = "Request too large";

class Router : public CefMessageRouterRendererSide {
 public:
  explicit Router(const CefMessageRouterConfig& config)
      : query_function_(config.js_query_function),
        cancel_function_(config.js_cancel_function),
        query_message_(config.js_query_function.ToString() + kMessageSuffix),
        cancel_message_(config.js_cancel_function.ToString() + kMessageSuffix),
        fail_refused_([this] { FailRefused(); }) {}

  void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                        CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>,
                         CefRefPtr<CefV8Context> context) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, cef_process_id_t,
                                CefRefPtr<CefProcessMessage> message) override;

  // The installed functions' bodies.
  void Query(const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
             CefString& exception);
  void Cancel(const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
              CefString& exception);
  bool IsQueryFunction(const CefString& name) const { return name == query_function_; }

 private:
  struct Pending {
    int context_id;
    CefRefPtr<CefV8Context> context;
    CefRefPtr<CefV8Value> on_success;
    CefRefPtr<CefV8Value> on_failure;
    bool persistent;
    bool sent;  // false for a request refused here, which the browser side never saw
  };

  // The running context's id, or 0 when it is not one this router installed into.
  int CurrentContextId(CefRefPtr<CefV8Context>& context) const;
  void SendCancel(CefRefPtr<CefBrowser> browser, int context_id, int request_id);
  void SendSender(CefRefPtr<CefBrowser> browser, engine::renderer::ContextImpl& context,
                  int context_id, int request_id);
  void Answer(const Pending& query, CefRefPtr<CefListValue> reply);
  // Ends every refused query still pending with its failure.
  void FailRefused();

  const CefString query_function_;
  const CefString cancel_function_;
  const CefString query_message_;
  const CefString cancel_message_;
  // Held until released, so that no later context can take a released one's address and id.
  std::map<CefRefPtr<CefV8Context>, int> context_ids_;
  std::map<int, Pending> pending_;  // by request id
  int last_context_id_ = 0;
  int last_request_id_ = 0;
  std::vector<int> refused_;  // request ids, to fail on a later turn
  engine::renderer::LaterTurn fail_refused_;
  CEF_IMPLEMENT_REFCOUNTING(Router);
};

class Functions : public CefV8Handler {
 public:
  explicit Functions(CefRefPtr<Router> router) : router_(std::move(router)) {}

  bool Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override {
    if (router_->IsQueryFunction(name)) {
      router_->Query(arguments, retval, exception);
    } else {
      router_->Cancel(arguments, retval, exception);
    }
    return true;
  }

 private:
  const CefRefPtr<Router> router_;
  CEF_IMPLEMENT_REFCOUNTING(Functions);
};

// Reads a member once (a getter may answer differently each time) into `member`, null when
// absent. A member that is present must have the type; `required` members must be present. A
// read that throws (a getter or a proxy trap) fails like a member of the wrong type, so that
// nothing is sent for the call.
bool ReadMember(CefRefPtr<CefV8Value> object, const char* name, bool required,
                bool (CefV8Value::*is_type)(), const char* rule, CefRefPtr<CefV8Value>& member,
                CefString& exception) {
  member = nullptr;
  const bool present = object->HasValue(name);
  if (!object->HasException()) {
    if (!present && !required) return true;
    if (present) member = object->GetValue(name);
    if (member && (member.get()->*is_type)()) return true;
  }
  exception = std::string(kMemberPrefix) + name + rule;
  return false;
}

// Runs a query's callback in the query's context, unless that was released.
void RunCallback(const CefRefPtr<CefV8Value>& callback, const CefRefPtr<CefV8Context>& context,
                 const CefV8ValueList& arguments) {
  if (callback && context->IsValid()) {
    callback->ExecuteFunctionWithContext(context, nullptr, arguments);
  }
}

void Router::OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                              CefRefPtr<CefV8Context> context) {
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  if (!global) return;
  last_context_id_ = engine::renderer::NextId(last_context_id_, [this](int id) {
    return std::any_of(context_ids_.begin(), context_ids_.end(),
                       [id](const auto& entry) { return entry.second == id; });
  });
  context_ids_[context] = last_context_id_;
  CefRefPtr<CefV8Handler> functions(new Functions(this));
  const auto attributes = static_cast<cef_v8_propertyattribute_t>(
      V8_PROPERTY_ATTRIBUTE_READONLY | V8_PROPERTY_ATTRIBUTE_DONTENUM |
      V8_PROPERTY_ATTRIBUTE_DONTDELETE);
  for (const CefString& name : {query_function_, cancel_function_}) {
    global->SetValue(name, CefV8Value::CreateFunction(name, functions), attributes);
  }
}

void Router::OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>,
                               CefRefPtr<CefV8Context> context) {
  auto found = context_ids_.find(context);
  if (found == context_ids_.end()) return;
  const int context_id = found->second;
  context_ids_.erase(found);
  bool cancelled = false;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->second.context_id == context_id) {
      cancelled = cancelled || it->second.sent;
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  if (cancelled) SendCancel(browser, context_id, kAllRequests);
}

int Router::CurrentContextId(CefRefPtr<CefV8Context>& context) const {
  context = CefV8Context::GetCurrentContext();
  auto found = context ? context_ids_.find(context) : context_ids_.end();
  return found == context_ids_.end() ? 0 : found->second;
}

void Router::Query(const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                   CefString& exception) {
  if (arguments.size() != 1 || !arguments[0]->IsObject()) {
    exception = "Invalid arguments; expecting a single object";
    return;
  }
  CefRefPtr<CefV8Value> object = arguments[0];
  CefRefPtr<CefV8Value> request, on_success, on_failure, persistent;
  if (!ReadMember(object, kRequest, true, &CefV8Value::IsString,
                  "' is required and must have type string", request, exception) ||
      !ReadMember(object, kOnSuccess, false, &CefV8Value::IsFunction,
                  "' must have type function", on_success, exception) ||
      !ReadMember(object, kOnFailure, false, &CefV8Value::IsFunction,
                  "' must have type function", on_failure, exception) ||
      !ReadMember(object, kPersistent, false, &CefV8Value::IsBool,
                  "' must have type boolean", persistent, exception)) {
    return;
  }
  CefRefPtr<CefV8Context> context;
  const int context_id = CurrentContextId(context);
  CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
  if (!context_id || !browser) {
    exception = "Invalid context";
    return;
  }
  const bool is_persistent = persistent && persistent->GetBoolValue();
  last_request_id_ = engine::renderer::NextId(
      last_request_id_, [this](int id) { return pending_.count(id) > 0; });
  const int request_id = last_request_id_;
  const CefString text = request->GetStringValue();
  // Refused here, before the message encoder would drop it, so that the page learns why.
  const bool sent = text.ToSharedString()->size() <= engine::kMaxTextBytes;
  pending_.emplace(request_id,
                   Pending{context_id, context, on_success, on_failure, is_persistent, sent});
  retval = CefV8Value::CreateInt(request_id);
  if (!sent) {
    refused_.push_back(request_id);
    fail_refused_.Schedule();
    return;
  }

  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(query_message_);
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  list->SetInt(0, context_id);
  list->SetInt(1, request_id);
  list->SetString(2, text);
  list->SetBool(3, is_persistent);
  SendSender(browser, static_cast<engine::renderer::ContextImpl&>(*context), context_id,
             request_id);
  browser->SendProcessMessage(PID_BROWSER, message);
}

// Who asks, as this process knows the calling frame, so that the host can answer only its own
// page. It travels just before the query, in a message of its own: the query's request may take
// all the text a message can carry.
void Router::SendSender(CefRefPtr<CefBrowser> browser, engine::renderer::ContextImpl& context,
                        int context_id, int request_id) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(engine::kQuerySenderMessage);
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  list->SetInt(0, context_id);
  list->SetInt(1, request_id);
  list->SetString(2, context.FrameOrigin());
  list->SetBool(3, context.InMainFrame());
  browser->SendProcessMessage(PID_BROWSER, message);
}

void Router::Cancel(const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                    CefString& exception) {
  if (arguments.size() != 1 || !arguments[0]->IsInt()) {
    exception = "Invalid arguments; expecting a single integer";
    return;
  }
  const int request_id = arguments[0]->GetIntValue();
  CefRefPtr<CefV8Context> context;
  const int context_id = CurrentContextId(context);
  auto found = pending_.find(request_id);
  const bool cancelled =
      context_id && found != pending_.end() && found->second.context_id == context_id;
  if (cancelled) {
    const bool sent = found->second.sent;
    pending_.erase(found);
    if (sent) SendCancel(context->GetBrowser(), context_id, request_id);
  }
  retval = CefV8Value::CreateBool(cancelled);
}

void Router::SendCancel(CefRefPtr<CefBrowser> browser, int context_id, int request_id) {
  if (!browser) return;
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(cancel_message_);
  message->GetArgumentList()->SetInt(0, context_id);
  message->GetArgumentList()->SetInt(1, request_id);
  browser->SendProcessMessage(PID_BROWSER, message);
}

bool Router::OnProcessMessageReceived(CefRefPtr<CefBrowser>, cef_process_id_t,
                                      CefRefPtr<CefProcessMessage> message) {
  if (message->GetName() != query_message_) return false;
  CefRefPtr<CefListValue> reply = message->GetArgumentList();
  if (reply->GetSize() < 4 || reply->GetType(0) != VTYPE_INT || reply->GetType(1) != VTYPE_INT ||
      reply->GetType(2) != VTYPE_BOOL) {
    return true;
  }
  auto found = pending_.find(reply->GetInt(1));
  // A refused query was never sent, so nothing can answer it.
  if (found == pending_.end() || found->second.context_id != reply->GetInt(0) ||
      !found->second.sent) {
    return true;
  }
  const Pending query = found->second;
  const bool success = reply->GetBool(2);
  if (!success || !query.persistent) pending_.erase(found);
  Answer(query, reply);
  return true;
}

void Router::FailRefused() {
  for (const int request_id : std::exchange(refused_, {})) {
    auto found = pending_.find(request_id);
    // Gone when the page cancelled it or its context was released in the meantime.
    if (found == pending_.end() || found->second.sent) continue;
    const Pending query = found->second;
    pending_.erase(found);
    RunCallback(query.on_failure, query.context,
                {CefV8Value::CreateInt(kTooLargeCode), CefV8Value::CreateString(kTooLargeMessage)});
  }
}

void Router::Answer(const Pending& query, CefRefPtr<CefListValue> reply) {
  CefV8ValueList arguments;
  CefRefPtr<CefV8Value> callback;
  if (reply->GetBool(2)) {
    callback = query.on_success;
    arguments.push_back(CefV8Value::CreateString(reply->GetString(3)));
  } else {
    callback = query.on_failure;
    arguments.push_back(CefV8Value::CreateInt(reply->GetInt(3)));
    arguments.push_back(CefV8Value::CreateString(reply->GetString(4)));
  }
  RunCallback(callback, query.context, arguments);
}

}  // namespace

CefRefPtr<CefMessageRouterRendererSide> CefMessageRouterRendererSide::Create(
    const CefMessageRouterConfig& config) {
  if (config.js_query_function.empty() || config.js_cancel_function.empty() ||
      config.js_query_function == config.js_cancel_function) {
    return nullptr;
  }
  return new Router(config);
}
