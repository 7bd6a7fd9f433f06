// Strings between JavaScriptCore and CefString, whole: with every NUL and whatever follows it.
#pragma once

#include <jsc/jsc.h>

#include "cef_string.h"

namespace engine {
namespace renderer {

// The text of a script string. A lone surrogate, which JavaScriptCore will not convert to UTF-8,
// stays as it is: CefString holds UTF-16, and turns it into U+FFFD on the way to UTF-8.
CefString StringFromScript(JSCValue* string);

// A new script string holding `text`.
JSCValue* StringToScript(JSCContext* context, const CefString& text);

// Throws an Error whose message is `text` into the script running in `context`.
void ThrowText(JSCContext* context, const CefString& text);

}  // namespace renderer
}  // namespace engine
