/*
 * Follows each download of the context from its start to its end. Started maps the download to a
 * view and announces it, then either refuses it or keeps a Download record in in_progress_, whose
 * address the signal handlers receive. DecideDestination picks a plain name, takes it in the
 * directory and sets it as the destination. Failed and Finished lead to End, which releases the
 * name, erases the record and tells the view. Cancel and the destructor erase records without
 * telling anyone, and every path disconnects the record's handlers before erasing it.
 */
#include "downloads.h"

#include <vector>

#include "download_names.h"
#include "log.h"

namespace engine {
namespace {

// Download ids are unique in the process.
std::int64_t next_download_id = 1;

std::string UriOf(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  // A download with no request, or a request with no URI, gives an empty string.
  return uri ? uri : "";
}

// WebKit also calls a download finished whose connection closed before the length its response
// announced: that one failed. (A compressed body's announced length is not what is saved.)
std::string CutShort(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (!response) return {};
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (headers && soup_message_headers_get_one(headers, "Content-Encoding")) return {};
  const guint64 announced = webkit_uri_response_get_content_length(response);
  const guint64 received = webkit_download_get_received_data_length(download);
  // A length of 0 is not checked. Otherwise, 500 bytes received of 1000 announced gives "the
  // connection ended after 500 of 1000 bytes".
  if (announced == 0 || received >= announced) return {};
  return "the connection ended after " + std::to_string(received) + " of " +
         std::to_string(announced) + " bytes";
}

}  // namespace

Downloads::Downloads(WebKitWebContext* context, const std::string& directory, Hooks hooks)
    : context_(context), hooks_(std::move(hooks)) {
  if (!directory.empty()) {
    // A directory that fails to open is still kept. Its downloads are therefore not refused as
    // off, and meet it at DecideDestination instead.
    directory_.emplace(directory);
    if (!directory_->is_open()) {
      Log("the download directory %s cannot be opened: %s; downloads fail", directory.c_str(),
          directory_->error().c_str());
    }
  }
  g_signal_connect(context, "download-started", G_CALLBACK(Started), this);
}

Downloads::~Downloads() {
  g_signal_handlers_disconnect_by_data(context_, this);
  while (!in_progress_.empty()) Cancel(*in_progress_.begin()->second);
}

void Downloads::EndViewDownloads(ViewId view) {
  // The downloads are gathered first because Cancel erases from in_progress_, which would break
  // the iteration.
  std::vector<Download*> ending;
  for (const auto& [id, download] : in_progress_) {
    if (download->view == view) ending.push_back(download.get());
  }
  for (Download* download : ending) Cancel(*download);
}

// Refused here, before WebKit asks where it goes, a download writes nothing.
void Downloads::Started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* self = static_cast<Downloads*>(data);
  const std::string uri = UriOf(download);
  const ViewId view = self->hooks_.view_showing(webkit_download_get_web_view(download));
  // View 0 means no known, unmuted view shows the download, so it is cancelled before any event is
  // sent.
  if (view == 0) {
    webkit_download_cancel(download);
    return;
  }
  // Taken whatever becomes of the download, so that it names no later one.
  std::string link_name = self->hooks_.link_name(view, uri);
  // The id is used up even when the event below cannot be queued.
  const std::int64_t id = next_download_id++;
  // The view's queue counts and tells the downloads it drops.
  if (!self->hooks_.raise(view, PageEvent{PageEventType::kDownload, id, uri})) {
    webkit_download_cancel(download);
    return;
  }
  std::string refusal;
  if (!self->directory_) {
    refusal = kDownloadsOff;
  } else if (self->in_progress_.size() >= kMaxInProgress) {
    refusal = "too many downloads in progress (at most " + std::to_string(kMaxInProgress) + ")";
  }
  if (!refusal.empty()) {
    Log("download of %s refused: %s", uri.c_str(), refusal.c_str());
    webkit_download_cancel(download);
    // A refused download still gets its one kDownloadFailed after its kDownload.
    self->hooks_.raise(view, PageEvent{PageEventType::kDownloadFailed, id, refusal});
    return;
  }
  auto& kept = self->in_progress_[id];
  // The record is held through a unique_ptr, so its address stays fixed while it is in the map and
  // the handlers below can hold that address. The record takes a reference of its own on the
  // WebKitDownload.
  kept.reset(new Download{self, id, view,
                          GObjectPtr<WebKitDownload>(WEBKIT_DOWNLOAD(g_object_ref(download))),
                          std::move(link_name), {}});
  g_signal_connect(download, "decide-destination", G_CALLBACK(DecideDestination), kept.get());
  g_signal_connect(download, "failed", G_CALLBACK(Failed), kept.get());
  g_signal_connect(download, "finished", G_CALLBACK(Finished), kept.get());
}

// The server's name when it gave one, else the link's, else what WebKit made of the address.
gboolean Downloads::DecideDestination(WebKitDownload* web_download, gchar* suggested,
                                      gpointer data) {
  auto& download = *static_cast<Download*>(data);
  Downloads& self = *download.owner;
  WebKitURIResponse* response = webkit_download_get_response(web_download);
  // The link's name is used only when the server gave no name and the link did. Otherwise WebKit's
  // suggestion is used, and a missing suggestion becomes "", which PlainFileName turns into
  // kMadeUpFileName.
  const bool server_named = response && webkit_uri_response_get_suggested_filename(response);
  const std::string wanted = PlainFileName(
      !server_named && !download.link_name.empty() ? download.link_name
                                                   : std::string(suggested ? suggested : ""));
  std::string error;
  // directory_ is set here because Started refuses every download when it is not.
  download.name = self.directory_->Take(wanted, error);
  if (download.name.empty()) {
    // The handlers are disconnected before the cancel, so a signal that the cancel brings cannot
    // reach End a second time. TRUE keeps WebKit from choosing a destination itself.
    g_signal_handlers_disconnect_by_data(web_download, &download);
    webkit_download_cancel(web_download);
    self.End(download, std::nullopt, error);
    return TRUE;
  }
  const std::string path = self.directory_->path() + "/" + download.name;
  gchar* destination = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  // Without overwrite, WebKit creates the destination and its partial name exclusively, at the
  // names Take left free for it.
  webkit_download_set_allow_overwrite(web_download, FALSE);
  webkit_download_set_destination(web_download, destination);
  g_free(destination);
  return TRUE;
}

// "finished" follows: the download is forgotten by then.
void Downloads::Failed(WebKitDownload*, GError* error, gpointer data) {
  auto& download = *static_cast<Download*>(data);
  // End disconnects this record's handlers and frees it, so the "finished" that follows reaches
  // none of them.
  download.owner->End(download, std::nullopt, error->message);
}

void Downloads::Finished(WebKitDownload* web_download, gpointer data) {
  auto& download = *static_cast<Download*>(data);
  Downloads& self = *download.owner;
  // An empty name means no name was taken in the directory, so nothing can have been saved.
  if (download.name.empty()) {
    self.End(download, std::nullopt, "the download ended without being saved");
    return;
  }
  const std::string cut_short = CutShort(web_download);
  if (!cut_short.empty()) {
    self.End(download, std::nullopt, cut_short);
    return;
  }
  self.End(download, self.directory_->path() + "/" + download.name, {});
}

void Downloads::End(Download& download, std::optional<std::string> saved_path,
                    const std::string& reason) {
  g_signal_handlers_disconnect_by_data(download.download.get(), &download);
  // Release is told the download was saved only when there is a saved path, so a failed download's
  // files are removed.
  if (!download.name.empty()) directory_->Release(download.name, saved_path.has_value());
  // The view and the event are read before erase destroys the record that download refers to; the
  // view is told last.
  const ViewId view = download.view;
  PageEvent event = saved_path ? PageEvent{PageEventType::kDownloadFinished, download.id,
                                           std::move(*saved_path)}
                               : PageEvent{PageEventType::kDownloadFailed, download.id, reason};
  in_progress_.erase(download.id);
  hooks_.raise(view, std::move(event));
}

void Downloads::Cancel(Download& download) {
  g_signal_handlers_disconnect_by_data(download.download.get(), &download);
  webkit_download_cancel(download.download.get());
  if (!download.name.empty()) directory_->Release(download.name, false);
  in_progress_.erase(download.id);
}

}  // namespace engine
