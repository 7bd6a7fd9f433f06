#include "renderer/performance_test.h"

namespace client {
namespace performance_test {

void CreateDelegates(ClientAppRenderer::DelegateSet&) {}

}  // namespace performance_test
}  // namespace client
