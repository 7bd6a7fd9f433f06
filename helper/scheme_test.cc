/*
 * Registers the custom scheme "client" with the registrar's flags set to true, false and false,
 * and leaves the name list untouched.
 */
#include "scheme_test.h"

namespace client {
namespace scheme_test {

void RegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar, std::vector<CefString>&) {
  registrar->AddCustomScheme("client", true, false, false);
}

}  // namespace scheme_test
}  // namespace client
