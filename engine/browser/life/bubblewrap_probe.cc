#include "bubblewrap_probe.h"

#include <gio/gio.h>
#include <glib-unix.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <unistd.h>

#include <memory>

#include "gobject_ptr.h"

namespace engine {
namespace {

// bwrap takes a few milliseconds; one that takes this long is stuck, as WebKit's would be.
constexpr guint kTimeoutMs = 5000;
// The descriptor bwrap reads the seccomp program from, as WebKit hands its own.
constexpr int kFilterFd = 3;

// The namespaces, mounts and filter WebKit 2.38 asks for a web process (as a user other than
// root, bwrap adds a user namespace by itself, as it does for WebKit), with the library
// directories WebKit binds, around bwrap's own --version.
const char* const kArguments[] = {
    kBubblewrapPath, "--die-with-parent", "--unshare-pid", "--unshare-uts", "--unshare-net",
    "--dev", "/dev", "--proc", "/proc", "--tmpfs", "/tmp",
    "--ro-bind-try", "/usr/lib", "/usr/lib", "--ro-bind-try", "/lib", "/lib",
    "--ro-bind-try", "/lib64", "/lib64", "--ro-bind-try", "/usr/lib64", "/usr/lib64",
    "--ro-bind", kBubblewrapPath, kBubblewrapPath, "--seccomp", "3",
    "--", kBubblewrapPath, "--version", nullptr};
static_assert(kFilterFd == 3, "the argument list names the filter's descriptor");

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct BytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

// The read end of a pipe holding a seccomp program that allows everything: the filter's content
// does not matter, loading one does. -1 on failure.
int AllowAllFilter() {
  int ends[2];
  if (!g_unix_open_pipe(ends, FD_CLOEXEC, nullptr)) return -1;
  const sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
  const bool written = write(ends[1], &allow, sizeof allow) == ssize_t(sizeof allow);
  close(ends[1]);
  if (written) return ends[0];
  close(ends[0]);
  return -1;
}

// One run: what bwrap wrote on standard error, and whether it has been reaped.
struct Run {
  Run(GSubprocess* process, GCancellable* reading) : process(process), reading(reading) {}
  GSubprocess* const process;
  GCancellable* const reading;
  std::unique_ptr<GBytes, BytesUnref> errors;
  bool reaped = false;
  bool timed_out = false;
};

void OnReaped(GObject* process, GAsyncResult* result, gpointer data) {
  g_subprocess_wait_finish(G_SUBPROCESS(process), result, nullptr);
  static_cast<Run*>(data)->reaped = true;
}

void OnOutput(GObject* process, GAsyncResult* result, gpointer data) {
  auto* run = static_cast<Run*>(data);
  GBytes* errors = nullptr;
  g_subprocess_communicate_finish(G_SUBPROCESS(process), result, nullptr, &errors, nullptr);
  run->errors.reset(errors);
  g_subprocess_wait_async(G_SUBPROCESS(process), nullptr, &OnReaped, run);
}

gboolean OnTimeout(gpointer data) {
  auto* run = static_cast<Run*>(data);
  run->timed_out = true;
  g_subprocess_force_exit(run->process);
  // Whatever it left behind may keep its standard error open.
  g_cancellable_cancel(run->reading);
  return G_SOURCE_REMOVE;
}

// The first line bwrap wrote, without control characters; empty when it wrote nothing.
std::string FirstLine(GBytes* errors) {
  std::string line;
  gsize size = 0;
  const auto* text = static_cast<const char*>(errors ? g_bytes_get_data(errors, &size) : nullptr);
  for (gsize i = 0; i < size && text[i] != '\n' && line.size() < 300; ++i) {
    line += static_cast<unsigned char>(text[i]) < 0x20 ? ' ' : text[i];
  }
  return line;
}

}  // namespace

bool BubblewrapWorks(std::string& failure) {
  const int filter = AllowAllFilter();
  if (filter < 0) {
    failure = "cannot make a pipe for the seccomp filter";
    return false;
  }
  GObjectPtr<GSubprocessLauncher> launcher(g_subprocess_launcher_new(
      GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_PIPE)));
  g_subprocess_launcher_take_fd(launcher.get(), filter, kFilterFd);
  GError* spawn_error = nullptr;
  GObjectPtr<GSubprocess> process(
      g_subprocess_launcher_spawnv(launcher.get(), kArguments, &spawn_error));
  if (!process) {
    const ErrorPtr error(spawn_error);
    failure = std::string("cannot run ") + kBubblewrapPath + ": " + error->message;
    return false;
  }

  // A context of its own, so that nothing else runs while the host waits.
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  GObjectPtr<GCancellable> reading(g_cancellable_new());
  Run run(process.get(), reading.get());
  g_subprocess_communicate_async(process.get(), nullptr, reading.get(), &OnOutput, &run);
  GSource* timeout = g_timeout_source_new(kTimeoutMs);
  g_source_set_callback(timeout, &OnTimeout, &run, nullptr);
  g_source_attach(timeout, context);
  while (!run.reaped) g_main_context_iteration(context, TRUE);
  g_source_destroy(timeout);
  g_source_unref(timeout);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);

  if (run.timed_out) {
    failure = std::string(kBubblewrapPath) + " did not finish within " +
              std::to_string(kTimeoutMs / 1000) + " s";
    return false;
  }
  if (g_subprocess_get_if_exited(process.get()) && g_subprocess_get_exit_status(process.get()) == 0) {
    return true;
  }
  const std::string said = FirstLine(run.errors.get());
  failure = std::string(kBubblewrapPath) + " failed" + (said.empty() ? "" : ": " + said);
  return false;
}

}  // namespace engine
