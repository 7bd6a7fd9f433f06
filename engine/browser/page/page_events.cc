#include "page_events.h"

#include <cstring>
#include <memory>

#include "console_batch.h"
#include "gobject_ptr.h"
#include "load_failure.h"
#include "log.h"
#include "page_notices.h"
#include "page_scripts.h"
#include "utf8_cut.h"

namespace engine {
namespace {

// The first `limit` bytes of a UTF-8 text at most, cut on a character boundary.
std::string Cut(const char* text, std::size_t size, std::size_t limit) {
  if (!text) return {};
  return std::string(text, Utf8CutLength(text, size, limit));
}

}  // namespace

PageEvents::PageEvents(WebKitWebView* web_view, PageCalls& calls, Hooks hooks)
    : web_view_(web_view), calls_(calls), hooks_(std::move(hooks)) {
  g_signal_connect(web_view, "load-changed", G_CALLBACK(LoadChanged), this);
  g_signal_connect(web_view, "load-failed", G_CALLBACK(LoadFailed), this);
  g_signal_connect(web_view, "resource-load-started", G_CALLBACK(ResourceLoadStarted), this);
  g_signal_connect(web_view, "notify::uri", G_CALLBACK(UriChanged), this);
  g_signal_connect(web_view, "notify::title", G_CALLBACK(TitleChanged), this);
  g_signal_connect(web_view, "mouse-target-changed", G_CALLBACK(MouseTargetChanged), this);
  g_signal_connect(web_view, "script-dialog", G_CALLBACK(ScriptDialog), this);
  g_signal_connect(webkit_web_view_get_user_content_manager(web_view),
                   (std::string("script-message-received::") + kConsoleHandler).c_str(),
                   G_CALLBACK(ConsoleMessage), this);
}

PageEvents::~PageEvents() {
  g_signal_handlers_disconnect_by_data(web_view_, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(web_view_), this);
  CloseDialog();
}

void PageEvents::Add(PageEventType type, std::int64_t value, std::string text) {
  calls_.Add(PageEvent{type, value, std::move(text)});
}

void PageEvents::LoadChanged(WebKitWebView* web_view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<PageEvents*>(data);
  const gchar* uri = webkit_web_view_get_uri(web_view);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      self->LoadStarted(uri ? uri : "");
      break;
    case WEBKIT_LOAD_REDIRECTED:
      self->ReportStart();
      if (!self->RefuseLoad(uri) && !self->Superseded() && uri) self->load_uri_ = uri;
      break;
    case WEBKIT_LOAD_COMMITTED:
      self->ReportStart();
      self->hooks_.main_frame_committed();
      self->LoadCommitted(uri ? uri : "");
      break;
    case WEBKIT_LOAD_FINISHED:
      self->ReportStart();
      self->LoadFinished();
      break;
    default:
      break;
  }
}

// WebKit's navigation policy decision does not tell the main frame from a sub-frame; the view's
// main resource does, from the start of its request, and a redirect is the view's "load-changed",
// which is the main frame's alone. Both come before anything of the new document commits.
// Stopped there, the load fails as cancelled, which is not reported, and the view stays on its
// page.
void PageEvents::ResourceLoadStarted(WebKitWebView* web_view, WebKitWebResource* resource,
                                     WebKitURIRequest* request, gpointer data) {
  if (resource != webkit_web_view_get_main_resource(web_view)) return;
  auto* self = static_cast<PageEvents*>(data);
  const gchar* uri = webkit_uri_request_get_uri(request);
  if (self->RefuseLoad(uri)) {
    self->start_pending_ = false;
    return;
  }
  if (self->start_pending_ && uri) self->load_uri_ = uri;
  self->ReportStart();
}

bool PageEvents::RefuseLoad(const gchar* uri) {
  if (!uri || !hooks_.refuses(uri)) return false;
  webkit_web_view_stop_loading(web_view_);
  Refused(uri);
  return true;
}

// The load under way, if any, is not this one: a stopped load's own failure marks it.
void PageEvents::Refused(const std::string& uri) {
  Add(PageEventType::kLoadFailed, std::int64_t(LoadFailure::kBlocked), uri);
}

void PageEvents::LoadStarted(const std::string& uri) {
  // WebKit shows its page about a failed load as a load of its own, at the failed address.
  error_page_ = !failed_uri_.empty() && failed_uri_ == uri;
  failed_uri_.clear();
  if (error_page_) return;
  loads_requested_at_start_ = loads_requested_;
  load_uri_ = uri;
  load_status_ = 0;
  load_failed_ = false;
  SettleUri();
  holding_uri_ = true;
  start_pending_ = true;
}

void PageEvents::ReportStart() {
  if (!start_pending_) return;
  start_pending_ = false;
  Add(PageEventType::kLoadStarted, 0, load_uri_);
}

// WebKit answers a load to a port it blocks with about:blank, without a failure.
void PageEvents::LoadCommitted(const std::string& uri) {
  holding_uri_ = false;
  if (!error_page_) {
    WebKitWebResource* resource = webkit_web_view_get_main_resource(web_view_);
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    load_status_ = response ? webkit_uri_response_get_status_code(response) : 0;
    if (!Superseded() && uri == "about:blank" && load_uri_ != uri) {
      load_failed_ = true;
      Add(PageEventType::kLoadFailed, std::int64_t(LoadFailure::kBlocked), kBlockedPortMessage);
    }
  }
  SettleUri();
}

void PageEvents::LoadFinished() {
  // WebKit's page about the failure comes next, and with it the address.
  if (!failed_uri_.empty()) return;
  holding_uri_ = false;
  SettleUri();
  if (!load_failed_ && !error_page_) Add(PageEventType::kLoadFinished, load_status_, load_uri_);
}

// A load given up for another (a new navigation, a new window turned into one) is no failure,
// and neither is one that fails after a newer load was asked for: WebKit's page about the failure
// would replace the newer load, so it is not shown either.
gboolean PageEvents::LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                gpointer data) {
  auto* self = static_cast<PageEvents*>(data);
  self->ReportStart();
  self->load_failed_ = true;
  if (self->Superseded()) {
    self->holding_uri_ = false;
    return TRUE;
  }
  const LoadFailure failure = ClassifyLoadError(*error);
  const bool given_up = failure == LoadFailure::kCancelled ||
                        g_error_matches(error, WEBKIT_POLICY_ERROR,
                                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
  if (given_up) {
    // WebKit shows no page about it: the view stays where it was.
    self->holding_uri_ = false;
    return FALSE;
  }
  self->failed_uri_ = uri ? uri : "";
  self->Add(PageEventType::kLoadFailed, std::int64_t(failure), error->message);
  return FALSE;
}

void PageEvents::UriChanged(WebKitWebView*, GParamSpec*, gpointer data) {
  auto* self = static_cast<PageEvents*>(data);
  if (!self->holding_uri_) self->SettleUri();
}

void PageEvents::SettleUri() {
  const gchar* uri = webkit_web_view_get_uri(web_view_);
  if (!uri || !*uri || reported_uri_ == uri) return;
  reported_uri_ = uri;
  Add(PageEventType::kUrlChanged, 0, uri);
}

void PageEvents::TitleChanged(WebKitWebView* web_view, GParamSpec*, gpointer data) {
  const gchar* title = webkit_web_view_get_title(web_view);
  static_cast<PageEvents*>(data)->Add(PageEventType::kTitleChanged, 0, title ? title : "");
}

// WPE has no cursor of its own to report; what lies under the pointer says which one fits.
void PageEvents::MouseTargetChanged(WebKitWebView*, WebKitHitTestResult* hit, guint,
                                    gpointer data) {
  auto* self = static_cast<PageEvents*>(data);
  const char* cursor = webkit_hit_test_result_context_is_link(hit)       ? "pointer"
                       : webkit_hit_test_result_context_is_editable(hit) ? "text"
                                                                          : "default";
  if (self->cursor_ == cursor) return;
  self->cursor_ = cursor;
  self->Add(PageEventType::kCursor, 0, cursor);
}

gboolean PageEvents::ScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* self = static_cast<PageEvents*>(data);
  if (!self->calls_.HasEventHandler()) return FALSE;
  self->CloseDialog();
  self->dialog_ = webkit_script_dialog_ref(dialog);
  std::int64_t kind = 2;  // a confirm, and a page's question before it unloads
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      kind = 1;
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      kind = 3;
      break;
    default:
      break;
  }
  const gchar* message = webkit_script_dialog_get_message(dialog);
  self->Add(PageEventType::kDialog, kind,
            Cut(message, message ? std::strlen(message) : 0, kMaxDialogBytes));
  return TRUE;
}

void PageEvents::AnswerDialog(bool accept, const std::string& text) {
  if (!dialog_) return;
  switch (webkit_script_dialog_get_dialog_type(dialog_)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog_, accept);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      if (accept) webkit_script_dialog_prompt_set_text(dialog_, text.c_str());
      break;
    default:
      break;
  }
  CloseDialog();
}

void PageEvents::CloseDialog() {
  if (!dialog_) return;
  WebKitScriptDialog* dialog = dialog_;
  dialog_ = nullptr;
  webkit_script_dialog_close(dialog);
  webkit_script_dialog_unref(dialog);
}

void PageEvents::RendererGone(WebKitWebProcessTerminationReason reason) {
  CloseDialog();
  holding_uri_ = false;
  failed_uri_.clear();
  const std::int64_t value = reason == WEBKIT_WEB_PROCESS_CRASHED                    ? 1
                             : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? 2
                                                                                   : 3;
  Add(PageEventType::kRendererGone, value, {});
}

void PageEvents::OnRendererMessage(const std::string& name, CefListValue& arguments) {
  if (name == kFocusNotice && arguments.GetType(0) == VTYPE_BOOL) {
    Add(PageEventType::kFocusEditable, arguments.GetBool(0) ? 1 : 0, {});
  }
}

// The relay world's post: the batch is read in one conversion, and its lines become events.
void PageEvents::ConsoleMessage(WebKitUserContentManager*, WebKitJavascriptResult* message,
                                gpointer data) {
  auto* self = static_cast<PageEvents*>(data);
  JSCValue* post = webkit_javascript_result_get_js_value(message);
  if (!jsc_value_is_array(post)) return;
  GObjectPtr<JSCValue> batch(jsc_value_object_get_property_at_index(post, 0));
  GObjectPtr<JSCValue> dropped(jsc_value_object_get_property_at_index(post, 1));
  const bool dropping =
      jsc_value_is_number(dropped.get()) && jsc_value_to_double(dropped.get()) > 0;
  if (dropping && !self->console_dropping_) {
    Log("the page logs faster than its console can be relayed; dropping some lines");
  }
  self->console_dropping_ = dropping;
  if (!jsc_value_is_typed_array(batch.get()) ||
      jsc_value_typed_array_get_type(batch.get()) != JSC_TYPED_ARRAY_UINT8) {
    return;
  }
  gsize size = 0;
  const auto* text = static_cast<const char*>(jsc_value_typed_array_get_data(batch.get(), &size));
  for (ConsoleLine& line : ParseConsoleBatch(std::string_view(text ? text : "", size),
                                             kMaxConsoleBytes)) {
    self->Add(PageEventType::kConsole, line.level, std::move(line.text));
  }
}

}  // namespace engine
