/*
 * Evaluates a script to a function and calls it with the given values, logging and clearing any
 * exception either step leaves in the context.
 */
#include "world_install.h"

#include <vector>

#include "gobject_ptr.h"
#include "log.h"

namespace engine {
namespace renderer {

void InstallInWorld(JSCContext* context, const char* source, const char* what,
                    std::initializer_list<JSCValue*> arguments) {
  GObjectPtr<JSCValue> install(jsc_context_evaluate(context, source, -1));
  std::vector<JSCValue*> values(arguments);
  // When evaluation fails, `install` is null and the call is skipped; that exception is logged
  // below.
  GObjectPtr<JSCValue> done(
      install ? jsc_value_function_callv(install.get(), guint(values.size()), values.data())
              : nullptr);
  if (JSCException* exception = jsc_context_get_exception(context)) {
    Log("%s not watched: %s", what, jsc_exception_get_message(exception));
    // Cleared so a later check in this context does not report it again.
    jsc_context_clear_exception(context);
  }
}

}  // namespace renderer
}  // namespace engine
