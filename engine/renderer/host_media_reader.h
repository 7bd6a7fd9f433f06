// Reads media addresses on host schemes for the GStreamer source, on the main thread: a fetch in
// the engine's own script world of the page that shows the media element, so the request reaches
// the host's callback for that page's view.
#pragma once

#include <wpe/webkit-web-extension.h>

#include <cstdint>
#include <map>
#include <memory>

#include "gobject_ptr.h"
#include "media_download.h"

namespace engine {
namespace renderer {

class HostMediaReader {
 public:
  HostMediaReader();

  void PageCreated(WebKitWebPage* page);
  void PageGone(std::uint64_t page_id);

  // Ends `download` with the body of its address, or with the reason it has none.
  void Read(std::shared_ptr<MediaDownload> download);

 private:
  // The main frame of the page with a media element playing `url`; else of a page on its scheme.
  WebKitFrame* ReadingFrame(const std::string& url);

  GObjectPtr<WebKitScriptWorld> world_;
  std::map<std::uint64_t, WebKitWebPage*> pages_;  // by id, while they live
};

}  // namespace renderer
}  // namespace engine
