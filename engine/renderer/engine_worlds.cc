#include "engine_worlds.h"

#include <vector>

#include "gobject_ptr.h"
#include "log.h"
#include "render_process.h"

namespace engine {
namespace renderer {

void InstallInWorld(JSCContext* context, const char* source, const char* what,
                    std::initializer_list<JSCValue*> arguments) {
  GObjectPtr<JSCValue> install(jsc_context_evaluate(context, source, -1));
  std::vector<JSCValue*> values(arguments);
  GObjectPtr<JSCValue> done(
      install ? jsc_value_function_callv(install.get(), guint(values.size()), values.data())
              : nullptr);
  if (JSCException* exception = jsc_context_get_exception(context)) {
    Log("%s not watched: %s", what, jsc_exception_get_message(exception));
    jsc_context_clear_exception(context);
  }
}

void SendToView(std::uint64_t page_id, const char* name, GVariant* parameters) {
  WebKitWebPage* page = webkit_web_extension_get_page(RenderProcess::Extension(), page_id);
  if (!page) {
    if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
    return;
  }
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, parameters), nullptr,
                                       nullptr, nullptr);
}

gpointer NewPageId(std::uint64_t page_id) { return new std::uint64_t(page_id); }

void DeletePageId(gpointer page_id) { delete static_cast<std::uint64_t*>(page_id); }

std::uint64_t PageIdOf(gpointer page_id) { return *static_cast<std::uint64_t*>(page_id); }

}  // namespace renderer
}  // namespace engine
