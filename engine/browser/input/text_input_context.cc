#include "text_input_context.h"

#include <deque>
#include <new>

namespace {

// Text committed while no field has the input method's focus waits this long for one: a click on
// a field reaches the page before the page tells WebKit that a field took focus, and text typed
// right after the click must not be lost. Each piece waits from its own arrival: older text had
// no field to go to, and is dropped, however long the typing goes on.
constexpr gint64 kPendingTextUs = 500 * 1000;

struct PendingText {
  gint64 arrived;
  std::string text;
};

}  // namespace

G_BEGIN_DECLS
#define QUORVANE_TYPE_TEXT_INPUT_CONTEXT (quorvane_text_input_context_get_type())
G_DECLARE_FINAL_TYPE(QuorvaneTextInputContext, quorvane_text_input_context, QUORVANE,
                     TEXT_INPUT_CONTEXT, WebKitInputMethodContext)
G_END_DECLS

struct _QuorvaneTextInputContext {
  WebKitInputMethodContext parent;
  gboolean focused;
  std::deque<PendingText> pending;  // oldest first; made in init, destroyed in finalize
};

G_DEFINE_TYPE(QuorvaneTextInputContext, quorvane_text_input_context,
              WEBKIT_TYPE_INPUT_METHOD_CONTEXT)

static gboolean FilterNoKey(WebKitInputMethodContext*, struct wpe_input_keyboard_event*) {
  return FALSE;
}

static void Commit(QuorvaneTextInputContext* self, const char* text) {
  g_signal_emit_by_name(self, "committed", text);
}

static void DropExpired(QuorvaneTextInputContext* self, gint64 now) {
  while (!self->pending.empty() && now - self->pending.front().arrived > kPendingTextUs) {
    self->pending.pop_front();
  }
}

static void FocusIn(WebKitInputMethodContext* context) {
  auto* self = QUORVANE_TEXT_INPUT_CONTEXT(context);
  self->focused = TRUE;
  DropExpired(self, g_get_monotonic_time());
  std::string text;
  for (const PendingText& piece : self->pending) text += piece.text;
  self->pending.clear();
  if (!text.empty()) Commit(self, text.c_str());
}

static void FocusOut(WebKitInputMethodContext* context) {
  QUORVANE_TEXT_INPUT_CONTEXT(context)->focused = FALSE;
}

static void Finalize(GObject* object) {
  using Pending = std::deque<PendingText>;
  QUORVANE_TEXT_INPUT_CONTEXT(object)->pending.~Pending();
  G_OBJECT_CLASS(quorvane_text_input_context_parent_class)->finalize(object);
}

static void quorvane_text_input_context_class_init(QuorvaneTextInputContextClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  WebKitInputMethodContextClass* input_method = WEBKIT_INPUT_METHOD_CONTEXT_CLASS(klass);
  input_method->filter_key_event = FilterNoKey;
  input_method->notify_focus_in = FocusIn;
  input_method->notify_focus_out = FocusOut;
}

static void quorvane_text_input_context_init(QuorvaneTextInputContext* self) {
  new (&self->pending) std::deque<PendingText>();
}

namespace engine {

WebKitInputMethodContext* NewTextInputContext() {
  return WEBKIT_INPUT_METHOD_CONTEXT(g_object_new(QUORVANE_TYPE_TEXT_INPUT_CONTEXT, nullptr));
}

void CommitText(WebKitInputMethodContext* context, const std::string& text) {
  auto* self = QUORVANE_TEXT_INPUT_CONTEXT(context);
  if (self->focused) {
    Commit(self, text.c_str());
    return;
  }
  const gint64 now = g_get_monotonic_time();
  DropExpired(self, now);
  self->pending.push_back({now, text});
}

}  // namespace engine
