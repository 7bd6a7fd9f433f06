// A page's file chooser (<input type=file>): the host is told (kFileChooser, value 1 when several
// files may be chosen, text the input's accept attribute as written) and the page waits for its
// answer. WebKit's request carries only the MIME types the attribute names, so the page's
// renderer notes the attribute of the file input a click or showPicker() reached (engine/
// renderer/file_input_notices.h) just before the request; a request without such a note (none
// is known to come that way) is told with its MIME types joined by ",".
//
// Without an event handler the chooser is cancelled at once. One waits at a time: another asked
// for meanwhile is cancelled at once, and the host hears nothing of it. A waiting one is cancelled
// when the view's main frame commits another document, its renderer ends, or it goes.
#pragma once

#include <wpe/webkit.h>

#include <optional>
#include <string>
#include <vector>

#include "gobject_ptr.h"
#include "page_handlers.h"

namespace engine {

class FileChooser {
 public:
  FileChooser(WebKitWebView* web_view, PageCalls& calls);
  ~FileChooser();
  FileChooser(const FileChooser&) = delete;
  FileChooser& operator=(const FileChooser&) = delete;

  // Gives the page `paths` (only the first when it asked for one file); none cancels. Nothing
  // happens when no chooser waits.
  void Answer(const std::vector<std::string>& paths);
  // Cancels the waiting chooser, if any.
  void Cancel();
  // A message of the page's renderer: true when it was one of the notices.
  bool OnRendererMessage(WebKitUserMessage* message);

 private:
  static gboolean RunFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self);
  static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);

  WebKitWebView* const web_view_;
  PageCalls& calls_;
  GObjectPtr<WebKitFileChooserRequest> waiting_;
  // The accept attribute of the file input clicked, until the click's turn ends.
  std::optional<std::string> noted_accept_;
};

}  // namespace engine
