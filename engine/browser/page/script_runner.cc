#include "script_runner.h"

#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "engine_messages.h"
#include "message_codec.h"

namespace engine {
namespace {

std::int64_t next_script_id = 1;

constexpr char kNavigated[] = "the page navigated away before the script finished";
constexpr char kRendererGone[] = "the page's renderer went away before the script finished";
constexpr char kMalformed[] = "the page's renderer sent a malformed outcome";

// A script on its way; the cancellable tells whether its runner still listens.
struct Sent {
  std::int64_t id;
  ScriptRunner* runner;
  GObjectPtr<GCancellable> listening;
};

}  // namespace

// The renderer is checked as page-reachable code: the outcome is the whole content of the file
// it sent, within the bound, UTF-8 without NUL; a result is never empty. The file is read rather
// than mapped, so that one that shrinks meanwhile cannot fault the host, and a descriptor of
// anything but a file reads as nothing.
void ScriptRunner::Checked::Read() {
  struct stat file;
  if (descriptor < 0 || fstat(descriptor, &file) != 0 || file.st_size < 0 ||
      std::uint64_t(file.st_size) > kMaxTextBytes) {
    return;
  }
  std::string content(std::size_t(file.st_size), '\0');
  std::size_t read = 0;
  while (read < content.size()) {
    const ssize_t got = pread(descriptor, &content[read], content.size() - read, off_t(read));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    read += std::size_t(got);
  }
  const bool valid = !(content.empty() && ok) &&
                     g_utf8_validate(content.data(), gssize(content.size()), nullptr);
  if (!valid) return;
  type = ok ? PageEventType::kScriptResult : PageEventType::kScriptError;
  text = std::move(content);
}

ScriptRunner::ScriptRunner(WebKitWebView* web_view, PageCalls& calls)
    : web_view_(web_view), calls_(calls), listening_(g_cancellable_new()) {
  g_signal_connect(web_view, "load-changed", G_CALLBACK(LoadChanged), this);
}

ScriptRunner::~ScriptRunner() {
  g_signal_handlers_disconnect_by_data(web_view_, this);
  g_cancellable_cancel(listening_.get());
}

std::int64_t ScriptRunner::Run(const std::string& script) {
  const std::int64_t id = next_script_id++;
  pending_.insert(id);
  if (script.size() > kMaxTextBytes) {
    End(id, PageEventType::kScriptError, "the script is larger than 16 MiB");
    return id;
  }
  GVariant* source =
      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, script.data(), script.size(), sizeof(char));
  auto* sent =
      new Sent{id, this, GObjectPtr<GCancellable>(G_CANCELLABLE(g_object_ref(listening_.get())))};
  webkit_web_view_send_message_to_page(web_view_, webkit_user_message_new(kRunScript, source),
                                       listening_.get(), &ScriptRunner::Replied, sent);
  return id;
}

void ScriptRunner::RendererGone() { EndAll(kRendererGone); }

void ScriptRunner::Replied(GObject* web_view, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Sent> sent(static_cast<Sent*>(data));
  GError* error = nullptr;
  GObjectPtr<WebKitUserMessage> reply(
      webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(web_view), result, &error));
  if (g_cancellable_is_cancelled(sent->listening.get())) {
    if (error) g_error_free(error);
    return;
  }
  ScriptRunner* self = sent->runner;
  if (reply) {
    if (self->pending_.erase(sent->id)) {
      self->Check(sent->id, reply.get());
    } else {
      const MessageFiles unread(webkit_user_message_get_fd_list(reply.get()));
    }
    return;
  }
  // The renderer that took the message ended, or it had nothing to run the script with.
  const bool unhandled = g_error_matches(error, WEBKIT_USER_MESSAGE_ERROR,
                                         WEBKIT_USER_MESSAGE_UNHANDLED_MESSAGE);
  self->End(sent->id, PageEventType::kScriptError,
            unhandled ? "the page cannot run scripts" : kRendererGone);
  if (error) g_error_free(error);
}

// An outcome can be 16 MiB: its file is read and checked on a worker thread, and its event
// follows in a later pump.
void ScriptRunner::Check(std::int64_t id, WebKitUserMessage* reply) {
  GVariant* parameters = webkit_user_message_get_parameters(reply);
  const MessageFiles files(webkit_user_message_get_fd_list(reply));
  auto* check = new Checked{id, PageEventType::kScriptError, kMalformed, false, -1};
  if (g_strcmp0(webkit_user_message_get_name(reply), kScriptOutcome) == 0 && parameters &&
      g_variant_is_of_type(parameters, G_VARIANT_TYPE_BOOLEAN) && files.size() == 1) {
    check->ok = g_variant_get_boolean(parameters);
    check->descriptor = fcntl(files.at(0), F_DUPFD_CLOEXEC, 0);
  }
  GTask* task = g_task_new(nullptr, listening_.get(), &ScriptRunner::Deliver, this);
  g_task_set_task_data(task, check, [](gpointer data) {
    auto* done = static_cast<Checked*>(data);
    if (done->descriptor >= 0) close(done->descriptor);
    delete done;
  });
  g_task_run_in_thread(task, [](GTask* running, gpointer, gpointer data, GCancellable*) {
    static_cast<Checked*>(data)->Read();
    g_task_return_boolean(running, TRUE);
  });
  g_object_unref(task);
}

void ScriptRunner::Deliver(GObject*, GAsyncResult* result, gpointer self) {
  GTask* task = G_TASK(result);
  if (g_cancellable_is_cancelled(g_task_get_cancellable(task))) return;
  auto* check = static_cast<Checked*>(g_task_get_task_data(task));
  static_cast<ScriptRunner*>(self)->calls_.Add(
      PageEvent{check->type, check->id, std::move(check->text)});
}

void ScriptRunner::LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<ScriptRunner*>(self)->EndAll(kNavigated);
}

void ScriptRunner::End(std::int64_t id, PageEventType type, std::string text) {
  if (pending_.erase(id)) calls_.Add(PageEvent{type, id, std::move(text)});
}

void ScriptRunner::EndAll(const char* message) {
  for (const std::int64_t id : pending_) {
    calls_.Add(PageEvent{PageEventType::kScriptError, id, message});
  }
  pending_.clear();
}

}  // namespace engine
