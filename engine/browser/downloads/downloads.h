// The running engine's downloads. Each is told to the host as events of the view it came from:
// kDownload when it starts, then one kDownloadFinished (the saved path) or kDownloadFailed (the
// reason). It is saved in the download directory under a plain, unique name, or refused when
// there is no directory ("downloads are off") or too many are in progress; either way nothing is
// written anywhere else. A download of no view the host knows is cancelled unannounced.
#pragma once

#include <wpe/webkit.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "download_directory.h"
#include "engine_page.h"
#include "gobject_ptr.h"

namespace engine {

// The reason of kDownloadFailed for a download refused without a download directory.
constexpr char kDownloadsOff[] = "downloads are off";

class Downloads {
 public:
  // At most this many downloads are in progress in the engine; later ones fail at once.
  static constexpr std::size_t kMaxInProgress = 8;

  struct Hooks {
    // The view, not muted, that shows `web_view`; 0 for none.
    std::function<ViewId(WebKitWebView* web_view)> view_showing;
    // The name the link of `view` that asked for a download of `uri` gave it; empty for none.
    std::function<std::string(ViewId view, const std::string& uri)> link_name;
    // Queues `event` for `view`; false when it cannot wait (the view's queue is full).
    std::function<bool(ViewId view, PageEvent event)> raise;
  };

  // Downloads of `context`'s views, saved in `directory`, an absolute path; empty: none.
  Downloads(WebKitWebContext* context, const std::string& directory, Hooks hooks);
  // Cancels the downloads in progress, unannounced; what they wrote goes.
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // Cancels `view`'s downloads in progress, unannounced (the view goes).
  void EndViewDownloads(ViewId view);

 private:
  struct Download {
    Downloads* owner;
    std::int64_t id;
    ViewId view;
    GObjectPtr<WebKitDownload> download;
    std::string link_name;  // the name its link gave, if any
    std::string name;       // taken in the directory; empty until WebKit asks where it goes
  };

  static void Started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean DecideDestination(WebKitDownload*, gchar* suggested, gpointer download);
  static void Failed(WebKitDownload*, GError* error, gpointer download);
  static void Finished(WebKitDownload*, gpointer download);

  // Tells the view and forgets the download; what it wrote goes unless `saved_path`.
  void End(Download& download, std::optional<std::string> saved_path, const std::string& reason);
  // Stops the download without telling anyone; what it wrote goes.
  void Cancel(Download& download);

  WebKitWebContext* const context_;
  const Hooks hooks_;
  std::optional<DownloadDirectory> directory_;
  std::map<std::int64_t, std::unique_ptr<Download>> in_progress_;
};

}  // namespace engine
