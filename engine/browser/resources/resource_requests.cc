#include "resource_requests.h"

#include <libsoup/soup.h>

#include <iterator>

#include "log.h"
#include "resource_schemes.h"

namespace engine {
namespace {

// Unique in the process, so that an answer meant for an ended request never reaches another.
std::int64_t next_request_id = 1;

GQuark HostStatusQuark() { return g_quark_from_static_string("quorvane-host-status"); }

// Fails `request` with an error whose message names `status`: the main frame's load fails with
// it, a fetch rejects.
void FinishWithStatus(WebKitURISchemeRequest* request, int status) {
  const char* phrase = status > 0 ? soup_status_get_phrase(guint(status)) : nullptr;
  GError* error = g_error_new(HostStatusQuark(), status, "%s: status %d%s%s",
                              webkit_uri_scheme_request_get_uri(request), status,
                              phrase ? " " : "", phrase ? phrase : "");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace

void ResourceRequests::Arrived(WebKitURISchemeRequest* request, ViewId view) {
  if (view == 0) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "the view is gone");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const std::int64_t id = next_request_id++;
  g_object_ref(request);
  pending_.emplace(id, Pending{GObjectPtr<WebKitURISchemeRequest>(request), view});
  undelivered_.push_back(id);
}

void ResourceRequests::DeliverOne(std::int64_t id) {
  const auto found = pending_.find(id);
  if (found == pending_.end()) return;
  WebKitURISchemeRequest* request = found->second.request.get();
  const auto* handler = SchemeHandler(webkit_uri_scheme_request_get_scheme(request));
  if (!handler) {
    FinishWithStatus(request, 404);
    pending_.erase(found);
    return;
  }
  // The handler may answer, or end the view, from inside: the request is looked up again then.
  const ResourceRequest delivered{id, found->second.view, webkit_uri_scheme_request_get_uri(request)};
  const auto keep = *handler;
  keep(delivered);
}

void ResourceRequests::Respond(std::int64_t id, int status, const std::string& mime_type,
                               const void* data, std::size_t size) {
  const auto found = pending_.find(id);
  if (found == pending_.end()) return;
  const GObjectPtr<WebKitURISchemeRequest> request = std::move(found->second.request);
  pending_.erase(found);
  if (status != 200) {
    FinishWithStatus(request.get(), status);
    return;
  }
  GBytes* bytes = g_bytes_new(data, size);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  webkit_uri_scheme_request_finish(request.get(), stream, gint64(size),
                                   mime_type.empty() ? nullptr : mime_type.c_str());
  g_object_unref(stream);
}

void ResourceRequests::EndRequestsOf(ViewId view) {
  for (auto it = pending_.begin(); it != pending_.end();) {
    it = it->second.view == view ? pending_.erase(it) : std::next(it);
  }
}

}  // namespace engine
