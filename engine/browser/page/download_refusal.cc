#include "download_refusal.h"

#include "log.h"

namespace engine {
namespace {

// Cancelled before WebKit asks where it goes, the download writes nothing.
void DownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  Log("download of %s refused: pages cannot save files", uri ? uri : "an unknown address");
  webkit_download_cancel(download);
}

}  // namespace

void RefuseDownloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(DownloadStarted), nullptr);
}

}  // namespace engine
