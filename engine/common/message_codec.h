// How a process message travels between the browser and a renderer: a WebKit user message whose
// name is the message's name and whose parameters are its argument list as a GVariant "av",
// each entry a boolean, int32, double, a string as its UTF-8 bytes ("ay", so that NUL travels
// too) or the unit "()" for null.
#pragma once

#include <gio/gunixfdlist.h>
#include <glib.h>

#include <string>

#include "cef_process_message.h"

namespace engine {

// Bounds of one message, on both sides: a renderer is not trusted, and a message is handled in
// one piece inside a pump, so its cost must stay bounded.
constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kMaxArguments = 1024;
// All string arguments of a message together, in UTF-8 bytes.
constexpr std::size_t kMaxTextBytes = 16 * 1024 * 1024;

// A new floating "av" holding the list, or null with `error` when the list is over the bounds.
GVariant* EncodeArguments(CefListValue& arguments, std::string& error);

// The message, or null with `error` describing why it was refused. Messages come from
// page-reachable code, so nothing about them is trusted: the name must be non-empty, at most
// kMaxNameBytes and free of control characters, and the parameters exactly as encoded above and
// within the bounds. Takes time linear in the size of the parameters.
CefRefPtr<CefProcessMessage> DecodeMessage(const char* name, GVariant* parameters,
                                           std::string& error);

// The name rule of DecodeMessage, for the sending side.
bool IsValidMessageName(const char* name, std::string& error);

// The sending side: the message's name in `name` and a new floating "av" of its arguments, or
// null, with a log line, when the receiving side would refuse the message.
GVariant* EncodeMessage(CefProcessMessage& message, std::string& name);

// Closes the descriptors a user message carries: no process message has any, and an open
// descriptor sent by a renderer would otherwise stay open in this process.
void CloseAttachedDescriptors(GUnixFDList* descriptors);

}  // namespace engine
