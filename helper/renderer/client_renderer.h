// The client render delegate: the query bridge and the focus notice.
#pragma once

#include "renderer/client_app_renderer.h"

namespace client {
namespace renderer {

// Inserts this module's delegate.
void CreateDelegates(ClientAppRenderer::DelegateSet& delegates);

}  // namespace renderer
}  // namespace client
