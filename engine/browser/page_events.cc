#include "page_events.h"

#include <cstring>
#include <memory>

#include "console_batch.h"
#include "log.h"
#include "page_notices.h"
#include "page_scripts.h"

namespace engine {
namespace {

std::int64_t next_script_id = 1;

// The body of an async function run in the page's world with the host's script as `source`:
// the script's completion value, awaited, as JSON. What JSON cannot carry is an error that says
// so; `undefined` is null.
constexpr char kEvaluateBody[] = R"JS(
const value = await (0, eval)(source);
if (value === undefined) return 'null';
const type = typeof value;
if (type === 'function' || type === 'symbol' || type === 'bigint')
  throw new TypeError('the result is a ' + type + ', which JSON cannot represent');
if (value instanceof Node)
  throw new TypeError('the result is a DOM node, which JSON cannot represent');
const json = JSON.stringify(value);
if (json === undefined) throw new TypeError('the result cannot be represented as JSON');
return json;
)JS";

// A script the host ran, until its result comes back. The cancellable tells whether the view's
// events still listen.
struct PendingScript {
  std::int64_t id;
  PageEvents* events;
  GObjectPtr<GCancellable> listening;
};

// The first `limit` bytes of a UTF-8 text at most, cut on a character boundary.
std::string Cut(const char* text, std::size_t size, std::size_t limit) {
  if (!text) return {};
  if (size <= limit) return std::string(text, size);
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text, end);
}

std::string SchemeOf(const std::string& uri) {
  const std::size_t colon = uri.find(':');
  return colon == std::string::npos ? std::string() : uri.substr(0, colon);
}

// A page may send the view to the web; a javascript: address would run in the page the view shows
// now, on behalf of whatever frame asked, and a file: or data: one would leave the web for what
// the page itself may not open.
bool MayOpen(const std::string& uri, const char* current) {
  const std::string scheme = SchemeOf(uri);
  if (scheme == "http" || scheme == "https") return true;
  return scheme != "javascript" && current && scheme == SchemeOf(current);
}

}  // namespace

PageEvents::PageEvents(WebKitWebView* web_view, PageCalls& calls, Hooks hooks)
    : web_view_(web_view), calls_(calls), hooks_(std::move(hooks)), scripts_(g_cancellable_new()) {
  // A page may open windows without a click, as it may navigate without one: the attempt reaches
  // the host either way.
  webkit_settings_set_javascript_can_open_windows_automatically(
      webkit_web_view_get_settings(web_view), TRUE);
  g_signal_connect(web_view, "load-changed", G_CALLBACK(LoadChanged), this);
  g_signal_connect(web_view, "load-failed", G_CALLBACK(LoadFailed), this);
  g_signal_connect(web_view, "notify::uri", G_CALLBACK(UriChanged), this);
  g_signal_connect(web_view, "notify::title", G_CALLBACK(TitleChanged), this);
  g_signal_connect(web_view, "mouse-target-changed", G_CALLBACK(MouseTargetChanged), this);
  g_signal_connect(web_view, "script-dialog", G_CALLBACK(ScriptDialog), this);
  g_signal_connect(web_view, "create", G_CALLBACK(CreateWindow), this);
  g_signal_connect(webkit_web_view_get_user_content_manager(web_view),
                   (std::string("script-message-received::") + kConsoleHandler).c_str(),
                   G_CALLBACK(ConsoleMessage), this);
}

PageEvents::~PageEvents() {
  g_signal_handlers_disconnect_by_data(web_view_, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(web_view_), this);
  g_cancellable_cancel(scripts_.get());
  CloseDialog();
}

void PageEvents::LoadRequested(const std::string& uri) { requested_uri_ = uri; }

void PageEvents::Add(PageEventType type, std::int64_t value, std::string text) {
  calls_.Add(PageEvent{type, value, std::move(text)});
}

void PageEvents::LoadChanged(WebKitWebView* web_view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<PageEvents*>(data);
  const gchar* uri = webkit_web_view_get_uri(web_view);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      // WebKit shows its page about a failed load as a load of its own, at the failed address.
      self->error_page_ = !self->failed_uri_.empty() && uri && self->failed_uri_ == uri;
      self->failed_uri_.clear();
      self->requested_uri_ = uri ? uri : "";
      self->load_failed_ = false;
      if (!self->error_page_) self->Add(PageEventType::kLoadStarted, 0, uri ? uri : "");
      break;
    case WEBKIT_LOAD_REDIRECTED:
      self->requested_uri_ = uri ? uri : "";
      break;
    case WEBKIT_LOAD_COMMITTED:
      self->hooks_.main_frame_committed();
      break;
    case WEBKIT_LOAD_FINISHED: {
      if (self->load_failed_ || self->error_page_) break;
      WebKitWebResource* resource = webkit_web_view_get_main_resource(web_view);
      WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
      self->Add(PageEventType::kLoadFinished,
                response ? webkit_uri_response_get_status_code(response) : 0, uri ? uri : "");
      break;
    }
    default:
      break;
  }
}

// A load given up for another (a new navigation, a new window turned into one) is no failure,
// and neither is one that fails after a newer load was asked for: WebKit's page about the failure
// would replace the newer load, so it is not shown either.
gboolean PageEvents::LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri,
                                GError* error, gpointer data) {
  auto* self = static_cast<PageEvents*>(data);
  if (uri && self->requested_uri_ != uri) return TRUE;
  self->load_failed_ = true;
  self->failed_uri_ = uri ? uri : "";
  const bool given_up =
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
  if (!given_up) self->Add(PageEventType::kLoadFailed, error->code, error->message);
  return FALSE;
}

void PageEvents::UriChanged(WebKitWebView* web_view, GParamSpec*, gpointer data) {
  const gchar* uri = webkit_web_view_get_uri(web_view);
  if (uri && *uri) static_cast<PageEvents*>(data)->Add(PageEventType::kUrlChanged, 0, uri);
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
  if (!HasPageEventHandler()) return FALSE;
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

// One view shows everything: a page's new window (window.open, a link to another target) is
// shown in it instead, on the next turn.
WebKitWebView* PageEvents::CreateWindow(WebKitWebView* web_view, WebKitNavigationAction* action,
                                        gpointer data) {
  auto* self = static_cast<PageEvents*>(data);
  const gchar* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string uri = target ? target : "";
  self->Add(PageEventType::kNewWindow, 0, uri);
  if (MayOpen(uri, webkit_web_view_get_uri(web_view))) {
    self->open_later_.Start(0, [self, uri] { self->hooks_.open(uri); });
  }
  return nullptr;
}

void PageEvents::RendererGone(WebKitWebProcessTerminationReason reason) {
  CloseDialog();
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
  GBytes* bytes = jsc_value_is_string(batch.get()) ? jsc_value_to_string_as_bytes(batch.get())
                                                   : nullptr;
  if (!bytes) return;
  gsize size = 0;
  const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  for (ConsoleLine& line : ParseConsoleBatch(std::string_view(text ? text : "", size),
                                             kMaxConsoleBytes)) {
    self->Add(PageEventType::kConsole, line.level, std::move(line.text));
  }
  g_bytes_unref(bytes);
}

// The script's completion value comes back through an async function, which also waits for a
// promise. A value JSON cannot carry is an error rather than an empty text.
std::int64_t PageEvents::Evaluate(const std::string& script) {
  const std::int64_t id = next_script_id++;
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert_value(&arguments, "source", g_variant_new_string(script.c_str()));
  auto* pending = new PendingScript{id, this, GObjectPtr<GCancellable>(
                                                  G_CANCELLABLE(g_object_ref(scripts_.get())))};
  webkit_web_view_run_async_javascript_function_in_world(
      web_view_, kEvaluateBody, g_variant_dict_end(&arguments), nullptr, scripts_.get(),
      &PageEvents::ScriptFinished, pending);
  return id;
}

void PageEvents::ScriptFinished(GObject* web_view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingScript> pending(static_cast<PendingScript*>(data));
  GError* error = nullptr;
  WebKitJavascriptResult* value = webkit_web_view_run_javascript_finish(
      WEBKIT_WEB_VIEW(web_view), result, &error);
  if (g_cancellable_is_cancelled(pending->listening.get())) {
    if (value) webkit_javascript_result_unref(value);
    if (error) g_error_free(error);
    return;
  }
  PageEvents* self = pending->events;
  if (!value) {
    self->Add(PageEventType::kScriptError, pending->id, error ? error->message : "script failed");
    if (error) g_error_free(error);
    return;
  }
  JSCValue* completion = webkit_javascript_result_get_js_value(value);
  char* json = jsc_value_is_string(completion) ? jsc_value_to_string(completion) : nullptr;
  if (json) {
    self->Add(PageEventType::kScriptResult, pending->id, json);
  } else {
    self->Add(PageEventType::kScriptError, pending->id, "the result cannot be represented as JSON");
  }
  g_free(json);
  webkit_javascript_result_unref(value);
}

}  // namespace engine
