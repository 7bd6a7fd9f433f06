/*
 * Connects a view's file chooser requests to the host. Renderer notices store the accept attribute
 * of the clicked input. RunFileChooser uses that attribute, or else the request's MIME types, in a
 * kFileChooser event and keeps the request in waiting_. Answer or Cancel later completes the
 * request. A committed main-frame load, or the chooser's destruction, cancels a request that is
 * still waiting.
 */
#include "file_chooser.h"

#include "engine_messages.h"

namespace engine {
namespace {

// What the request tells of the accept attribute: its MIME types, joined by ",".
std::string JoinedMimeTypes(WebKitFileChooserRequest* request) {
  std::string joined;
  const gchar* const* types = webkit_file_chooser_request_get_mime_types(request);
  for (; types && *types; ++types) {
    if (!joined.empty()) joined += ",";
    joined += *types;
  }
  return joined;
}

}  // namespace

FileChooser::FileChooser(WebKitWebView* web_view, PageCalls& calls)
    : web_view_(web_view), calls_(calls) {
  g_signal_connect(web_view, "run-file-chooser", G_CALLBACK(RunFileChooser), this);
  g_signal_connect(web_view, "load-changed", G_CALLBACK(LoadChanged), this);
}

FileChooser::~FileChooser() {
  g_signal_handlers_disconnect_by_data(web_view_, this);
  Cancel();
}

bool FileChooser::OnRendererMessage(WebKitUserMessage* message) {
  const char* name = webkit_user_message_get_name(message);
  if (g_strcmp0(name, kFileInputClicked) == 0) {
    GVariant* parameters = webkit_user_message_get_parameters(message);
    // Each click notice replaces the previous note; a malformed notice leaves none, so the request
    // falls back to its MIME types.
    noted_accept_.reset();
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)"))) return true;
    const gchar* accept = nullptr;
    g_variant_get(parameters, "(&s)", &accept);
    // An over-long attribute is not noted at all, rather than being cut.
    if (std::char_traits<char>::length(accept) <= kMaxNotedAcceptBytes) noted_accept_ = accept;
    return true;
  }
  if (g_strcmp0(name, kFileInputClickEnded) == 0) {
    noted_accept_.reset();
    return true;
  }
  return false;
}

gboolean FileChooser::RunFileChooser(WebKitWebView*, WebKitFileChooserRequest* request,
                                     gpointer data) {
  auto* self = static_cast<FileChooser*>(data);
  // Moving from an optional leaves it engaged, so it is reset too: a note serves one request only.
  std::optional<std::string> accept = std::move(self->noted_accept_);
  self->noted_accept_.reset();
  // A second request while one waits, or a request with no handler to tell, is cancelled here, and
  // the note is still used up.
  if (self->waiting_ || !self->calls_.HasEventHandler()) {
    webkit_file_chooser_request_cancel(request);
    return TRUE;
  }
  self->waiting_.reset(WEBKIT_FILE_CHOOSER_REQUEST(g_object_ref(request)));
  const bool several = webkit_file_chooser_request_get_select_multiple(request);
  self->calls_.Add(PageEvent{PageEventType::kFileChooser, several ? 1 : 0,
                             accept ? *accept : JoinedMimeTypes(request)});
  return TRUE;
}

void FileChooser::Answer(const std::vector<std::string>& paths) {
  if (!waiting_) return;
  if (paths.empty()) {
    Cancel();
    return;
  }
  // A single-file chooser is passed only the first path; for example, three paths give one.
  const std::size_t count =
      webkit_file_chooser_request_get_select_multiple(waiting_.get()) ? paths.size() : 1;
  std::vector<gchar*> absolute;
  for (std::size_t i = 0; i < count; ++i) {
    // g_canonicalize_filename with no base resolves a relative path against the current working
    // directory.
    absolute.push_back(g_canonicalize_filename(paths[i].c_str(), nullptr));
  }
  absolute.push_back(nullptr);
  // waiting_ is emptied before WebKit is called, while the local reference keeps the request alive
  // through the call.
  const GObjectPtr<WebKitFileChooserRequest> request = std::move(waiting_);
  webkit_file_chooser_request_select_files(request.get(), absolute.data());
  for (gchar* path : absolute) g_free(path);
}

void FileChooser::Cancel() {
  if (!waiting_) return;
  const GObjectPtr<WebKitFileChooserRequest> request = std::move(waiting_);
  webkit_file_chooser_request_cancel(request.get());
}

// The page that asked is gone, and so are the clicks its renderer noted.
void FileChooser::LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* self = static_cast<FileChooser*>(data);
  self->noted_accept_.reset();
  self->Cancel();
}

}  // namespace engine
