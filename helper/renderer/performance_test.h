// The renderer performance tests' delegate.
#pragma once

#include "renderer/client_app_renderer.h"

namespace client {
namespace performance_test {

// Inserts this module's delegate; until the tests exist it inserts none.
void CreateDelegates(ClientAppRenderer::DelegateSet& delegates);

}  // namespace performance_test
}  // namespace client
