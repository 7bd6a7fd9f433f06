// A GStreamer source for the host's schemes. WebKit hands a media element's address to GStreamer,
// whose own sources know no host scheme: registered in the web process, this one answers for them
// and serves the body that `read` fetches through the page, whole, from memory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media_download.h"

namespace engine {
namespace renderer {

// Called on the web process's main thread for each source that starts; it reads the download's
// address and ends the download.
using MediaReader = std::function<void(std::shared_ptr<MediaDownload>)>;

// Once per process, before any page plays media. Initialises GStreamer.
void RegisterHostMediaSource(const std::vector<std::string>& schemes, MediaReader read);

}  // namespace renderer
}  // namespace engine
