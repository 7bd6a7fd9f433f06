/*
 * Serves media downloads by fetching their address in a page's main frame, inside a script world
 * of this reader's own. Pages are tracked by id from PageCreated to PageGone. Read picks the main
 * frame whose document has an audio or video element playing the address, or else the first page
 * on the same scheme, and calls kReadScript there with two natives: Take passes each chunk to the
 * download's Append, and End passes completion or the failure reason to Finish.
 */
#include "host_media_reader.h"

#include "log.h"

namespace engine {
namespace renderer {
namespace {

// Whether a media element of the document plays `url`.
constexpr char kShowsScript[] = R"JS(
(function (url) {
  for (const media of document.querySelectorAll('audio, video'))
    if (media.currentSrc === url) return true;
  return false;
})
)JS";

// Reads `url` with the world's own fetch, handing each chunk to `take` (false: stop) and ending
// with `end` (empty text: complete; else why not).
constexpr char kReadScript[] = R"JS(
(function (url, take, end) {
  fetch(url).then(async response => {
    if (!response.ok) throw new Error('status ' + response.status);
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return end('');
      if (!take(value)) return reader.cancel();
    }
  }).catch(error => end(String(error) || 'failed'));
})
)JS";

using Download = std::shared_ptr<MediaDownload>;

// Anything other than a typed array returns false, which makes the script cancel its reader.
gboolean Take(JSCValue* chunk, gpointer download) {
  if (!jsc_value_is_typed_array(chunk)) return FALSE;
  gsize length = 0;
  const void* data = jsc_value_typed_array_get_data(chunk, &length);
  return (*static_cast<Download*>(download))
      ->Append(data, jsc_value_typed_array_get_size(chunk));
}

// Null or empty text means the body came whole; any other text is the reason it did not.
void End(const char* error, gpointer download) {
  (*static_cast<Download*>(download))->Finish(error && *error ? error : "");
}

// A function collected before its download ended: the page went before the body came.
void Release(gpointer download) {
  // The heap copy of the shared pointer is this function's own, so deleting it here only drops
  // that one reference.
  auto* owned = static_cast<Download*>(download);
  (*owned)->Finish("the page went away");
  delete owned;
}

// Keeps the colon, so "media:/a" gives "media:". With no colon, npos + 1 wraps to 0 and the result
// is empty.
std::string SchemeOf(const std::string& url) { return url.substr(0, url.find(':') + 1); }

}  // namespace

HostMediaReader::HostMediaReader() : world_(webkit_script_world_new_with_name("quorvane-media")) {}

void HostMediaReader::PageCreated(WebKitWebPage* page) {
  pages_[webkit_web_page_get_id(page)] = page;
}

void HostMediaReader::PageGone(std::uint64_t page_id) { pages_.erase(page_id); }

WebKitFrame* HostMediaReader::ReadingFrame(const std::string& url) {
  WebKitFrame* same_scheme = nullptr;
  // Pages are visited in id order, so the fallback is the lowest-id page on the url's scheme. A
  // page whose check throws is skipped, but it may already have become that fallback.
  for (const auto& [id, page] : pages_) {
    WebKitFrame* frame = webkit_web_page_get_main_frame(page);
    const gchar* frame_uri = webkit_frame_get_uri(frame);
    if (!frame_uri || SchemeOf(frame_uri) != SchemeOf(url)) continue;
    if (!same_scheme) same_scheme = frame;
    GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world_.get()));
    GObjectPtr<JSCValue> shows(jsc_context_evaluate(context.get(), kShowsScript, -1));
    GObjectPtr<JSCValue> answer(
        jsc_value_function_call(shows.get(), G_TYPE_STRING, url.c_str(), G_TYPE_NONE));
    if (jsc_context_get_exception(context.get())) {
      jsc_context_clear_exception(context.get());
      continue;
    }
    if (answer && jsc_value_to_boolean(answer.get())) return frame;
  }
  return same_scheme;
}

void HostMediaReader::Read(Download download) {
  // An empty address would otherwise match any frame's scheme check with nothing to fetch.
  if (download->url().empty()) {
    download->Finish("no address");
    return;
  }
  WebKitFrame* frame = ReadingFrame(download->url());
  if (!frame) {
    download->Finish("no page on its scheme");
    return;
  }
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world_.get()));
  // Each native holds its own heap copy of the shared pointer, freed by Release when the script
  // engine collects it. The download therefore lives until the later of the two functions is
  // collected.
  GObjectPtr<JSCValue> take(jsc_value_new_function(context.get(), nullptr, G_CALLBACK(&Take),
                                                   new Download(download), &Release,
                                                   G_TYPE_BOOLEAN, 1, JSC_TYPE_VALUE));
  GObjectPtr<JSCValue> end(jsc_value_new_function(context.get(), nullptr, G_CALLBACK(&End),
                                                  new Download(download), &Release, G_TYPE_NONE,
                                                  1, G_TYPE_STRING));
  GObjectPtr<JSCValue> read(jsc_context_evaluate(context.get(), kReadScript, -1));
  GObjectPtr<JSCValue> started(jsc_value_function_call(read.get(), G_TYPE_STRING,
                                                       download->url().c_str(), JSC_TYPE_VALUE,
                                                       take.get(), JSC_TYPE_VALUE, end.get(),
                                                       G_TYPE_NONE));
  // Only a synchronous throw lands here; a failed fetch or a bad status ends later through end.
  if (JSCException* exception = jsc_context_get_exception(context.get())) {
    download->Finish(jsc_exception_get_message(exception));
    jsc_context_clear_exception(context.get());
  }
}

}  // namespace renderer
}  // namespace engine
