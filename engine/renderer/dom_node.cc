/*
 * The focus callback's CefDOMNode, reference-counted, whose IsEditable returns what the focus
 * watcher saw of the focused element, fixed at creation.
 */
#include "dom_node.h"

namespace engine {
namespace renderer {
namespace {

class FocusedNode : public CefDOMNode {
 public:
  explicit FocusedNode(bool editable) : editable_(editable) {}
  bool IsEditable() override { return editable_; }

 private:
  const bool editable_;
  CEF_IMPLEMENT_REFCOUNTING(FocusedNode);
};

}  // namespace

CefRefPtr<CefDOMNode> CreateFocusedNode(bool editable) { return new FocusedNode(editable); }

}  // namespace renderer
}  // namespace engine
