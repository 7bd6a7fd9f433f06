// CefDOMNode for the focus callback: what the focus watcher saw of the newly focused element.
#pragma once

#include "cef_dom.h"

namespace engine {
namespace renderer {

CefRefPtr<CefDOMNode> CreateFocusedNode(bool editable);

}  // namespace renderer
}  // namespace engine
