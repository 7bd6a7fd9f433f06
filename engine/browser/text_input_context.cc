#include "text_input_context.h"

namespace {

// Text committed while no field has the input method's focus waits this long for one: a click on
// a field reaches the page before the page tells WebKit that a field took focus, and text typed
// right after the click must not be lost. Older text had no field to go to, and is dropped.
constexpr gint64 kPendingTextUs = 500 * 1000;

}  // namespace

G_BEGIN_DECLS
#define QUORVANE_TYPE_TEXT_INPUT_CONTEXT (quorvane_text_input_context_get_type())
G_DECLARE_FINAL_TYPE(QuorvaneTextInputContext, quorvane_text_input_context, QUORVANE,
                     TEXT_INPUT_CONTEXT, WebKitInputMethodContext)
G_END_DECLS

struct _QuorvaneTextInputContext {
  WebKitInputMethodContext parent;
  gboolean focused;
  GString* pending;
  gint64 pending_since;
};

G_DEFINE_TYPE(QuorvaneTextInputContext, quorvane_text_input_context,
              WEBKIT_TYPE_INPUT_METHOD_CONTEXT)

static gboolean FilterNoKey(WebKitInputMethodContext*, struct wpe_input_keyboard_event*) {
  return FALSE;
}

static void Commit(QuorvaneTextInputContext* self, const char* text) {
  g_signal_emit_by_name(self, "committed", text);
}

static void FocusIn(WebKitInputMethodContext* context) {
  auto* self = QUORVANE_TEXT_INPUT_CONTEXT(context);
  self->focused = TRUE;
  const bool fresh = g_get_monotonic_time() - self->pending_since <= kPendingTextUs;
  if (self->pending->len && fresh) Commit(self, self->pending->str);
  g_string_truncate(self->pending, 0);
}

static void FocusOut(WebKitInputMethodContext* context) {
  QUORVANE_TEXT_INPUT_CONTEXT(context)->focused = FALSE;
}

static void Finalize(GObject* object) {
  g_string_free(QUORVANE_TEXT_INPUT_CONTEXT(object)->pending, TRUE);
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
  self->pending = g_string_new(nullptr);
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
  if (now - self->pending_since > kPendingTextUs) g_string_truncate(self->pending, 0);
  g_string_append(self->pending, text.c_str());
  self->pending_since = now;
}

}  // namespace engine
