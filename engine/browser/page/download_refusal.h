// Downloads: every one is refused until the host can choose where files go. WebKit's default
// saves whatever a page sends as an attachment (a frame's or a script's navigation, a link with
// "download") into the user's download directory, without a click and without a size limit.
#pragma once

#include <wpe/webkit.h>

namespace engine {

// Cancels each download of `context` as it starts, with a line on standard error.
void RefuseDownloads(WebKitWebContext* context);

}  // namespace engine
