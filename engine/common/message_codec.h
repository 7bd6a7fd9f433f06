// How a process message travels between the browser and a renderer: a WebKit user message whose
// name is the message's name and whose parameters are its argument list as a GVariant "av",
// each entry a boolean, int32, double, string or the unit "()" for null.
#pragma once

#include <glib.h>

#include <string>

#include "cef_process_message.h"

namespace engine {

// A new floating "av" holding the list.
GVariant* EncodeArguments(CefListValue& arguments);

// The message, or null with `error` describing why it was refused. Messages come from
// page-reachable code, so nothing about them is trusted: the name must be non-empty, at most
// kMaxNameBytes and free of control characters, and the parameters exactly as encoded above.
CefRefPtr<CefProcessMessage> DecodeMessage(const char* name, GVariant* parameters,
                                           std::string& error);

// The name rule of DecodeMessage, for the sending side.
bool IsValidMessageName(const char* name, std::string& error);

// The sending side: the message's name in `name` and a new floating "av" of its arguments, or
// null, with a log line, when the receiving side would refuse the name.
GVariant* EncodeMessage(CefProcessMessage& message, std::string& name);

constexpr std::size_t kMaxNameBytes = 256;

}  // namespace engine
