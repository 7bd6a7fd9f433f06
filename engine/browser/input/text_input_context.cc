#include "text_input_context.h"

#include <algorithm>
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

// WebKit counts offsets into a composition in UTF-16 units; a host counts characters. The offset
// of the first `characters` characters of valid UTF-8 `text`, clamped to its end.
guint Utf16Offset(const std::string& text, int characters) {
  guint units = 0;
  const char* at = text.c_str();
  for (int i = 0; i < characters && *at; ++i, at = g_utf8_next_char(at)) {
    units += g_utf8_get_char(at) > 0xFFFF ? 2 : 1;
  }
  return units;
}

}  // namespace

G_BEGIN_DECLS
#define QUORVANE_TYPE_TEXT_INPUT_CONTEXT (quorvane_text_input_context_get_type())
G_DECLARE_FINAL_TYPE(QuorvaneTextInputContext, quorvane_text_input_context, QUORVANE,
                     TEXT_INPUT_CONTEXT, WebKitInputMethodContext)
G_END_DECLS

struct _QuorvaneTextInputContext {
  WebKitInputMethodContext parent;
  gboolean focused;
  guint preedit_cursor;  // in UTF-16 units
  // Made in init, destroyed in finalize:
  std::deque<PendingText> pending;  // oldest first
  std::string preedit;              // the composition shown; empty: none
  std::function<void(const engine::CaretArea&)> caret_moved;
};

G_DEFINE_TYPE(QuorvaneTextInputContext, quorvane_text_input_context,
              WEBKIT_TYPE_INPUT_METHOD_CONTEXT)

static gboolean FilterNoKey(WebKitInputMethodContext*, struct wpe_input_keyboard_event*) {
  return FALSE;
}

// A commit replaces the composition in the page; WebKit forgets it there.
static void Commit(QuorvaneTextInputContext* self, const char* text) {
  self->preedit.clear();
  g_signal_emit_by_name(self, "committed", text);
}

static void GetPreedit(WebKitInputMethodContext* context, gchar** text, GList** underlines,
                       guint* cursor_offset) {
  auto* self = QUORVANE_TEXT_INPUT_CONTEXT(context);
  if (text) *text = g_strdup(self->preedit.c_str());
  if (underlines) {
    *underlines = self->preedit.empty()
                      ? nullptr
                      : g_list_prepend(nullptr, webkit_input_method_underline_new(
                                                    0, Utf16Offset(self->preedit, G_MAXINT)));
  }
  if (cursor_offset) *cursor_offset = self->preedit_cursor;
}

static void NotifyCursorArea(WebKitInputMethodContext* context, int x, int y, int width,
                             int height) {
  auto* self = QUORVANE_TEXT_INPUT_CONTEXT(context);
  if (self->caret_moved) self->caret_moved(engine::CaretArea{x, y, width, height});
}

// WebKit ends the composition in the page itself, keeping its text (a click, a blur): the next
// one starts afresh.
static void Reset(WebKitInputMethodContext* context) {
  QUORVANE_TEXT_INPUT_CONTEXT(context)->preedit.clear();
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
  auto* self = QUORVANE_TEXT_INPUT_CONTEXT(context);
  self->focused = FALSE;
  self->preedit.clear();
}

static void Finalize(GObject* object) {
  using Pending = std::deque<PendingText>;
  using Listener = std::function<void(const engine::CaretArea&)>;
  using String = std::string;
  auto* self = QUORVANE_TEXT_INPUT_CONTEXT(object);
  self->pending.~Pending();
  self->preedit.~String();
  self->caret_moved.~Listener();
  G_OBJECT_CLASS(quorvane_text_input_context_parent_class)->finalize(object);
}

static void quorvane_text_input_context_class_init(QuorvaneTextInputContextClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  WebKitInputMethodContextClass* input_method = WEBKIT_INPUT_METHOD_CONTEXT_CLASS(klass);
  input_method->filter_key_event = FilterNoKey;
  input_method->notify_focus_in = FocusIn;
  input_method->notify_focus_out = FocusOut;
  input_method->get_preedit = GetPreedit;
  input_method->notify_cursor_area = NotifyCursorArea;
  input_method->reset = Reset;
}

static void quorvane_text_input_context_init(QuorvaneTextInputContext* self) {
  new (&self->pending) std::deque<PendingText>();
  new (&self->preedit) std::string();
  new (&self->caret_moved) std::function<void(const engine::CaretArea&)>();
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

void SetComposition(WebKitInputMethodContext* context, const std::string& text, int cursor) {
  auto* self = QUORVANE_TEXT_INPUT_CONTEXT(context);
  if (!self->focused) return;
  const bool started = !self->preedit.empty();
  if (text.empty()) {
    if (!started) return;
    self->preedit.clear();
    self->preedit_cursor = 0;
    g_signal_emit_by_name(self, "preedit-changed");
    g_signal_emit_by_name(self, "preedit-finished");
    return;
  }
  self->preedit = text;
  self->preedit_cursor = Utf16Offset(text, std::max(cursor, 0));
  if (!started) g_signal_emit_by_name(self, "preedit-started");
  g_signal_emit_by_name(self, "preedit-changed");
}

void ListenToCaret(WebKitInputMethodContext* context,
                   std::function<void(const CaretArea&)> moved) {
  QUORVANE_TEXT_INPUT_CONTEXT(context)->caret_moved = std::move(moved);
}

}  // namespace engine
