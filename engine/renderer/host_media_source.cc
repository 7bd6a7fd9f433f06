/*
 * A GStreamer base source for the host's schemes: once started, it waits for a whole body read
 * through the page and then serves byte ranges of it from memory. RegisterHostMediaSource fills a
 * process-wide Registration with the schemes and the reader. Each element keeps a SourceState that
 * is shared, under its mutex, by the thread changing state, the streaming thread and unlock calls.
 * Start makes a MediaDownload and hands it to the reader on a later main-loop turn, Fill blocks
 * until that download completes, fails or is interrupted, and Stop cancels it.
 */
#include "host_media_source.h"

#include <gst/base/gstbasesrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "log.h"

namespace engine {
namespace renderer {
namespace {

// Set once, before the element is registered; lives as long as the process.
struct Registration {
  std::vector<std::string> schemes;
  // Each pointer aims into a string of schemes, so schemes must not change once this is filled.
  std::vector<const gchar*> protocols;  // the schemes, then null
  MediaReader read;
};

Registration& Registered() {
  static Registration registration;
  return registration;
}

// The default block size: Fill is asked for at most this many bytes per buffer.
constexpr guint kBlockBytes = 64 * 1024;

struct SourceState {
  std::mutex mutex;
  std::string uri;
  // Fill takes a copy through Download, so Stop resetting this does not free a download a waiting
  // Fill still uses.
  std::shared_ptr<MediaDownload> download;  // from start to stop

  std::shared_ptr<MediaDownload> Download() {
    std::lock_guard<std::mutex> lock(mutex);
    return download;
  }
};

struct HostMediaSource {
  // The base instance comes first, so the element pointer can be cast to this struct.
  GstBaseSrc parent;
  SourceState* state;
};

struct HostMediaSourceClass {
  GstBaseSrcClass parent_class;
};

GType host_media_source_get_type();
void InitUriHandler(gpointer iface, gpointer);

G_DEFINE_TYPE_WITH_CODE(HostMediaSource, host_media_source, GST_TYPE_BASE_SRC,
                        G_IMPLEMENT_INTERFACE(GST_TYPE_URI_HANDLER, InitUriHandler))

SourceState& State(gpointer source) { return *reinterpret_cast<HostMediaSource*>(source)->state; }

GstStaticPadTemplate source_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);

// Runs once on the default main context, then the idle source is removed and DeleteDownload frees
// this copy.
gboolean StartReading(gpointer download) {
  auto* owned = static_cast<std::shared_ptr<MediaDownload>*>(download);
  Registered().read(*owned);
  return G_SOURCE_REMOVE;
}

void DeleteDownload(gpointer download) {
  delete static_cast<std::shared_ptr<MediaDownload>*>(download);
}

// May run on WebKit's main thread, which changes the pipeline's state: it must not wait for the
// body, so reading starts on a later turn of the main loop and the streaming thread waits.
gboolean Start(GstBaseSrc* base) {
  SourceState& state = State(base);
  std::lock_guard<std::mutex> lock(state.mutex);
  state.download = std::make_shared<MediaDownload>(state.uri);
  GSource* later = g_idle_source_new();
  g_source_set_callback(later, &StartReading, new std::shared_ptr<MediaDownload>(state.download),
                        &DeleteDownload);
  // The context keeps its own reference once attached, so dropping ours leaves the source alive
  // until it runs.
  g_source_attach(later, g_main_context_default());
  g_source_unref(later);
  return TRUE;
}

gboolean Stop(GstBaseSrc* base) {
  SourceState& state = State(base);
  std::lock_guard<std::mutex> lock(state.mutex);
  // Cancelling before the reset ends the download for any Fill still holding it.
  if (state.download) state.download->Cancel();
  state.download.reset();
  return TRUE;
}

gboolean Unlock(GstBaseSrc* base) {
  // Wakes a Fill blocked in Wait so it returns flushing; UnlockStop clears that state again.
  if (auto download = State(base).Download()) download->Interrupt(true);
  return TRUE;
}

gboolean UnlockStop(GstBaseSrc* base) {
  if (auto download = State(base).Download()) download->Interrupt(false);
  return TRUE;
}

// The whole body is in memory, so any offset can be served once it is complete.
gboolean IsSeekable(GstBaseSrc*) { return TRUE; }

gboolean GetSize(GstBaseSrc* base, guint64* size) {
  auto download = State(base).Download();
  return download && download->CompleteSize(*size);
}

// Push mode only: pulling would make GStreamer start the source and wait for it in the thread
// that changes the state.
gboolean Query(GstBaseSrc* base, GstQuery* query) {
  if (GST_QUERY_TYPE(query) == GST_QUERY_SCHEDULING) {
    // Seekable, with at least one and no upper limit on the number of modes, and no alignment.
    gst_query_set_scheduling(query, GST_SCHEDULING_FLAG_SEEKABLE, 1, -1, 0);
    gst_query_add_scheduling_mode(query, GST_PAD_MODE_PUSH);
    return TRUE;
  }
  if (GST_QUERY_TYPE(query) == GST_QUERY_DURATION) {
    GstFormat format;
    gst_query_parse_duration(query, &format, nullptr);
    guint64 size = 0;
    // Only a byte duration is answered here, and only after the body is complete; everything else
    // goes to the parent.
    if (format == GST_FORMAT_BYTES && GetSize(base, &size)) {
      gst_query_set_duration(query, format, gint64(size));
      return TRUE;
    }
  }
  return GST_BASE_SRC_CLASS(host_media_source_parent_class)->query(base, query);
}

GstFlowReturn Fill(GstBaseSrc* base, guint64 offset, guint length, GstBuffer* buffer) {
  auto download = State(base).Download();
  if (!download) return GST_FLOW_FLUSHING;
  switch (download->Wait()) {
    case MediaDownload::Outcome::kInterrupted:
      return GST_FLOW_FLUSHING;
    case MediaDownload::Outcome::kFailed: {
      const std::string error = download->Error();
      Log("media %s not played: %s", download->url().c_str(), error.c_str());
      GST_ELEMENT_ERROR(base, RESOURCE, READ, ("%s", error.c_str()), (nullptr));
      return GST_FLOW_ERROR;
    }
    case MediaDownload::Outcome::kComplete:
      break;
  }
  const std::vector<std::uint8_t>& bytes = download->Bytes();
  if (offset >= bytes.size()) return GST_FLOW_EOS;
  // With a 100000-byte body, offset 65536 and length 65536 give 34464 bytes, and the buffer is
  // trimmed to that.
  const gsize count = std::min<guint64>(length, bytes.size() - offset);
  gst_buffer_fill(buffer, 0, bytes.data() + offset, count);
  gst_buffer_set_size(buffer, gssize(count));
  return GST_FLOW_OK;
}

void Finalize(GObject* object) {
  // Each instance allocates its state in init, so it is freed here before chaining up.
  delete reinterpret_cast<HostMediaSource*>(object)->state;
  G_OBJECT_CLASS(host_media_source_parent_class)->finalize(object);
}

void host_media_source_class_init(HostMediaSourceClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = &Finalize;
  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  gst_element_class_add_static_pad_template(element, &source_template);
  gst_element_class_set_static_metadata(element, "Host scheme source", "Source",
                                        "Reads a host scheme's address through the page",
                                        "Quorvane");
  GstBaseSrcClass* base = GST_BASE_SRC_CLASS(klass);
  base->start = &Start;
  base->stop = &Stop;
  base->unlock = &Unlock;
  base->unlock_stop = &UnlockStop;
  base->is_seekable = &IsSeekable;
  base->get_size = &GetSize;
  base->query = &Query;
  base->fill = &Fill;
}

void host_media_source_init(HostMediaSource* source) {
  source->state = new SourceState;
  gst_base_src_set_blocksize(GST_BASE_SRC(source), kBlockBytes);
}

GstURIType UriType(GType) { return GST_URI_SRC; }

// The array ends with the null that RegisterHostMediaSource appends.
const gchar* const* Protocols(GType) { return Registered().protocols.data(); }

gchar* Uri(GstURIHandler* handler) {
  SourceState& state = State(handler);
  std::lock_guard<std::mutex> lock(state.mutex);
  return g_strdup(state.uri.c_str());
}

gboolean SetUri(GstURIHandler* handler, const gchar* uri, GError**) {
  SourceState& state = State(handler);
  std::lock_guard<std::mutex> lock(state.mutex);
  state.uri = uri;
  return TRUE;
}

void InitUriHandler(gpointer iface, gpointer) {
  auto* handler = static_cast<GstURIHandlerInterface*>(iface);
  handler->get_type = &UriType;
  handler->get_protocols = &Protocols;
  handler->get_uri = &Uri;
  handler->set_uri = &SetUri;
}

}  // namespace

void RegisterHostMediaSource(const std::vector<std::string>& schemes, MediaReader read) {
  Registration& registration = Registered();
  // Registration happens once. A GStreamer start failure leaves schemes empty, so a later call can
  // try again.
  if (!registration.schemes.empty() || schemes.empty()) return;
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    Log("media on host schemes will not play: GStreamer did not start: %s",
        error ? error->message : "no reason given");
    g_clear_error(&error);
    return;
  }
  registration.schemes = schemes;
  // The pointers are taken from the stored copy, not from the argument, so they stay valid for the
  // process's lifetime.
  for (const std::string& scheme : registration.schemes) {
    registration.protocols.push_back(scheme.c_str());
  }
  registration.protocols.push_back(nullptr);
  registration.read = std::move(read);
  // Primary rank makes GStreamer prefer this element when it looks up a source for these
  // protocols.
  if (!gst_element_register(nullptr, "quorvanehostsrc", GST_RANK_PRIMARY,
                            host_media_source_get_type())) {
    Log("media on host schemes will not play: their GStreamer source was not registered");
  }
}

}  // namespace renderer
}  // namespace engine
