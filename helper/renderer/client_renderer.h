// The client render delegate: the query bridge and the focus notice.
#pragma once

#include "renderer/client_app_renderer.h"

namespace client {
namespace renderer {

// Name of the notice sent to the browser process when the focused node's editability changes.
extern const char kFocusedNodeChangedMessage[];

// Inserts this module's delegate.
void CreateDelegates(ClientAppRenderer::DelegateSet& delegates);

}  // namespace renderer
}  // namespace client
