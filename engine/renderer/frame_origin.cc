#include "frame_origin.h"

#include "gobject_ptr.h"

namespace engine {
namespace renderer {
namespace {

constexpr char kOpaque[] = "null";

// One world for the process; WebKit makes its global object in a frame on first use.
WebKitScriptWorld* OriginWorld() {
  static WebKitScriptWorld* world = webkit_script_world_new_with_name("quorvane-origin");
  return world;
}

}  // namespace

// The window's `origin` is its document's origin serialized, "null" when opaque; in this world
// the name can only be the window's own attribute.
std::string FrameOrigin(WebKitFrame* frame) {
  if (!frame) return kOpaque;
  GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, OriginWorld()));
  if (!context) return kOpaque;
  GObjectPtr<JSCValue> origin(jsc_context_evaluate(context.get(), "self.origin", -1));
  jsc_context_clear_exception(context.get());
  if (!origin || !jsc_value_is_string(origin.get())) return kOpaque;
  char* text = jsc_value_to_string(origin.get());
  std::string result = text ? text : kOpaque;
  g_free(text);
  return result;
}

}  // namespace renderer
}  // namespace engine
