#include "host_scripts.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine_messages.h"
#include "log.h"
#include "message_codec.h"

namespace engine {
namespace renderer {
namespace {

// Evaluated in a main frame's page world before any page script runs there, it makes
// settle(value, fulfilled, rejected): the value's typeof, or "promise" when the value is a promise
// that now calls one of the two functions when it settles. Everything it uses is held from
// before page script, and none of it runs page code for anything but a promise: then() refuses
// any other value at once. For a promise, then() looks up its constructor and species, which the
// page may have changed; a promise with the original prototype that then() still refuses is
// "unawaitable" rather than an object. Called without `fulfilled`, it only tells the typeof.
constexpr char kSettleSource[] = R"JS(
(function () {
  'use strict';
  const apply = Reflect.apply;
  const prototypeOf = Reflect.getPrototypeOf;
  const then = Promise.prototype.then;
  const promisePrototype = Promise.prototype;
  return function (value, fulfilled, rejected) {
    const type = typeof value;
    if (type !== 'object' || value === null || fulfilled === undefined) return type;
    try {
      apply(then, value, [fulfilled, rejected]);
      return 'promise';
    } catch (refused) {
      return prototypeOf(value) === promisePrototype ? 'unawaitable' : type;
    }
  };
})()
)JS";

constexpr char kNavigated[] = "the page navigated away before the script finished";
constexpr char kPageGone[] = "the page went away before the script finished";

// An outcome's text, from GLib's allocator.
struct Outcome {
  bool ok;
  char* text;
};

Outcome Failure(const std::string& message) { return {false, g_strdup(message.c_str())}; }

// The exception pending in `context`, as text, cleared from the context.
Outcome TakeException(JSCContext* context) {
  JSCException* exception = jsc_context_get_exception(context);
  char* text = jsc_exception_to_string(exception);
  jsc_context_clear_exception(context);
  return {false, text ? text : g_strdup("the script failed")};
}

// What a settled completion value of the given typeof becomes.
Outcome Describe(JSCValue* value, const std::string& type) {
  if (type == "undefined") return {true, g_strdup("null")};
  if (type == "function" || type == "symbol" || type == "bigint") {
    return Failure("TypeError: the result is a " + type + ", which JSON cannot represent");
  }
  if (type == "unawaitable") {
    return Failure("TypeError: the result has the prototype of a promise but cannot be awaited "
                   "(the page may have changed how promises find their constructor)");
  }
  if (jsc_value_is_object(value) && webkit_dom_node_for_js_value(value)) {
    return Failure("TypeError: the result is a DOM node, which JSON cannot represent");
  }
  JSCContext* context = jsc_value_get_context(value);
  char* json = jsc_value_to_json(value, 0);
  if (jsc_context_get_exception(context)) {
    g_free(json);
    return TakeException(context);
  }
  if (!json) return Failure("TypeError: the result cannot be represented as JSON");
  return {true, json};
}

// The reply for `outcome`, with its text in a memfd; takes the text. Without a memfd the reply
// carries no descriptor, which the browser side takes for a malformed outcome.
WebKitUserMessage* OutcomeMessage(Outcome outcome) {
  const int fd = memfd_create("quorvane-script-outcome", MFD_CLOEXEC);
  const std::size_t size = std::strlen(outcome.text);
  std::size_t written = 0;
  while (fd >= 0 && written < size) {
    const ssize_t wrote = write(fd, outcome.text + written, size - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    written += std::size_t(wrote);
  }
  g_free(outcome.text);
  GVariant* parameters = g_variant_new_boolean(outcome.ok);
  if (fd < 0 || written < size) {
    Log("a script's outcome could not be handed over: %s", g_strerror(errno));
    if (fd >= 0) close(fd);
    return webkit_user_message_new(kScriptOutcome, parameters);
  }
  GUnixFDList* descriptors = g_unix_fd_list_new_from_array(&fd, 1);
  WebKitUserMessage* reply =
      webkit_user_message_new_with_fd_list(kScriptOutcome, parameters, descriptors);
  g_object_unref(descriptors);
  return reply;
}

// The settle function's answer for `value`, or null with the exception left in the context.
char* TypeOf(JSCValue* settle, JSCValue* value, JSCValue* fulfilled, JSCValue* rejected) {
  GObjectPtr<JSCValue> type(jsc_value_function_call(settle, JSC_TYPE_VALUE, value, JSC_TYPE_VALUE,
                                                    fulfilled, JSC_TYPE_VALUE, rejected,
                                                    G_TYPE_NONE));
  if (jsc_context_get_exception(jsc_value_get_context(settle))) return nullptr;
  return type ? jsc_value_to_string(type.get()) : nullptr;
}

}  // namespace

// A script the host ran, until its one reply is sent.
struct HostScripts::Waiting {
  explicit Waiting(WebKitUserMessage* message)
      : message(WEBKIT_USER_MESSAGE(g_object_ref(message))) {}

  // Sends the reply, unless one was sent; takes `outcome.text`.
  void Answer(Outcome outcome) {
    if (answered) {
      g_free(outcome.text);
      return;
    }
    answered = true;
    if (std::strlen(outcome.text) > kMaxTextBytes) {
      g_free(outcome.text);
      outcome = Failure(outcome.ok ? "the result is larger than 16 MiB as JSON"
                                   : "the script failed with a message larger than 16 MiB");
    }
    webkit_user_message_send_reply(message.get(), OutcomeMessage(outcome));
    // The reactions live as long as their promise, which the page may keep: what they hold must
    // not keep the document alive once the answer is sent.
    message.reset();
    settle.reset();
  }

  // What the promise settled with: a value that is reported as it is (a promise fulfils with no
  // other promise), or the reason it was rejected.
  static void Fulfilled(JSCValue* value, gpointer data) {
    Waiting& waiting = **static_cast<std::shared_ptr<Waiting>*>(data);
    if (waiting.answered) return;
    GObjectPtr<JSCValue> nothing(jsc_value_new_undefined(jsc_value_get_context(value)));
    char* type = TypeOf(waiting.settle.get(), value, nothing.get(), nothing.get());
    waiting.Answer(type ? Describe(value, type) : TakeException(jsc_value_get_context(value)));
    g_free(type);
  }
  static void Rejected(JSCValue* reason, gpointer data) {
    Waiting& waiting = **static_cast<std::shared_ptr<Waiting>*>(data);
    if (waiting.answered) return;
    JSCContext* context = jsc_value_get_context(reason);
    char* text = jsc_value_to_string(reason);
    if (jsc_context_get_exception(context)) {
      jsc_context_clear_exception(context);
      g_free(text);
      text = nullptr;
    }
    waiting.Answer({false, text ? text : g_strdup("the script's promise was rejected")});
  }

  // A function of `context` that calls `callback` with its argument and this script.
  static JSCValue* Reaction(JSCContext* context, const std::shared_ptr<Waiting>& waiting,
                            void (*callback)(JSCValue*, gpointer)) {
    return jsc_value_new_function(
        context, nullptr, G_CALLBACK(callback), new std::shared_ptr<Waiting>(waiting),
        [](gpointer data) { delete static_cast<std::shared_ptr<Waiting>*>(data); }, G_TYPE_NONE,
        1, JSC_TYPE_VALUE);
  }

  GObjectPtr<WebKitUserMessage> message;
  GObjectPtr<JSCValue> settle;
  bool answered = false;
};

void HostScripts::MainFrameCleared(WebKitWebPage* page, WebKitFrame* frame) {
  Page& state = pages_[webkit_web_page_get_id(page)];
  FailWaiting(state, kNavigated);
  state.context.reset(webkit_frame_get_js_context(frame));
  state.settle.reset(jsc_context_evaluate(state.context.get(), kSettleSource, -1));
  if (jsc_context_get_exception(state.context.get())) {
    Outcome failure = TakeException(state.context.get());
    Log("host scripts cannot await promises in this page: %s", failure.text);
    g_free(failure.text);
    state.settle.reset();
  }
}

void HostScripts::Run(WebKitWebPage* page, WebKitUserMessage* message) {
  auto waiting = std::make_shared<Waiting>(message);
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE_BYTESTRING)) {
    waiting->Answer(Failure("the script did not arrive whole"));
    return;
  }
  gsize size = 0;
  const auto* source =
      static_cast<const char*>(g_variant_get_fixed_array(parameters, &size, sizeof(char)));
  // Asking for the context makes the frame's global object if there is none yet, which captures
  // what awaiting needs first.
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context(webkit_web_page_get_main_frame(page)));
  auto found = pages_.find(webkit_web_page_get_id(page));
  if (found == pages_.end() || found->second.context.get() != context.get() ||
      !found->second.settle) {
    waiting->Answer(Failure("the page cannot run scripts"));
    return;
  }
  Page& state = found->second;
  waiting->settle.reset(JSC_VALUE(g_object_ref(state.settle.get())));
  GObjectPtr<JSCValue> completion(
      jsc_context_evaluate(context.get(), source ? source : "", gssize(size)));
  if (jsc_context_get_exception(context.get())) {
    waiting->Answer(TakeException(context.get()));
    return;
  }
  GObjectPtr<JSCValue> fulfilled(Waiting::Reaction(context.get(), waiting, &Waiting::Fulfilled));
  GObjectPtr<JSCValue> rejected(Waiting::Reaction(context.get(), waiting, &Waiting::Rejected));
  char* type = TypeOf(state.settle.get(), completion.get(), fulfilled.get(), rejected.get());
  if (!type) {
    waiting->Answer(TakeException(context.get()));
  } else if (std::strcmp(type, "promise") == 0) {
    auto& list = state.waiting;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w->answered; }),
               list.end());
    list.push_back(waiting);
  } else {
    waiting->Answer(Describe(completion.get(), type));
  }
  g_free(type);
}

void HostScripts::PageGone(std::uint64_t page_id) {
  auto found = pages_.find(page_id);
  if (found == pages_.end()) return;
  FailWaiting(found->second, kPageGone);
  pages_.erase(found);
}

void HostScripts::FailWaiting(Page& page, const char* message) {
  for (const auto& waiting : page.waiting) waiting->Answer(Failure(message));
  page.waiting.clear();
}

}  // namespace renderer
}  // namespace engine
