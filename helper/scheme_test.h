// The custom scheme of every helper process.
#pragma once

#include <vector>

#include "cef_scheme.h"

namespace client {
namespace scheme_test {

// Registers "client": standard, not local, not display-isolated. `scheme_names` is left as is.
void RegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar,
                           std::vector<CefString>& scheme_names);

}  // namespace scheme_test
}  // namespace client
