// CefV8Exception: a copy of what a JSCException said.
#pragma once

#include <jsc/jsc.h>

#include "cef_v8.h"

namespace engine {
namespace renderer {

CefRefPtr<CefV8Exception> CopyException(JSCException* exception);

}  // namespace renderer
}  // namespace engine
