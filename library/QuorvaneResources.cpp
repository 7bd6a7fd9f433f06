// Host-served resources: the host answers every address of the schemes it names from its own data.
#include <cstddef>

#include "engine_resources.h"
#include "engine_thread.h"
#include "quorvane.h"

namespace {

// What a request fails with when the host's answer cannot be read.
constexpr int32_t kUnreadableAnswer = 500;

}  // namespace

void QUORV_SetResourceCallback(const char* scheme, QUORV_ResourceCallback callback, void* user) {
  if (!engine::ClaimEngineThread("QUORV_SetResourceCallback")) return;
  if (!scheme) return;
  if (!callback) {
    engine::SetResourceHandler(scheme, nullptr);
    return;
  }
  engine::SetResourceHandler(scheme, [callback, user](const engine::ResourceRequest& request) {
    callback(request.id, request.view, request.url.c_str(), user);
  });
}

void QUORV_ResourceRespond(int64_t request, int32_t status, const char* mime_type,
                           const void* data, int64_t size) {
  if (!engine::OnEngineThread("QUORV_ResourceRespond")) return;
  if (size < 0 || (size > 0 && !data)) {
    engine::RespondResource(request, kUnreadableAnswer, {}, nullptr, 0);
    return;
  }
  engine::RespondResource(request, status, mime_type ? mime_type : "", data, std::size_t(size));
}
