// The remote inspector: WPE WebKit 2.38 serves it over HTTP (a listing of the inspectable pages at
// "/" and the inspector's own pages) at the address in WEBKIT_INSPECTOR_HTTP_SERVER, which it
// reads once in the process, when its first web context is made. The server has no
// authentication and binds where it is told, so only loopback addresses are taken.
#pragma once

#include <wpe/webkit.h>

#include <optional>
#include <string>

namespace engine {

// `text` as WebKit is to be given it, "HOST:PORT", when it names a loopback address and a port
// from 1 to 65535: an IPv4 address in 127.0.0.0/8, "localhost" (127.0.0.1), or ::1 written bare
// or in brackets ("[::1]:9226"). Empty for anything else.
std::optional<std::string> LoopbackInspectorAddress(const std::string& text);

// The address the inspector is to be served at; empty for none. False, with a log line, once the
// engine has made its first web context: WebKit would not read it any more. False for an address
// LoopbackInspectorAddress does not take.
bool SetInspectorAddress(const std::string& text);

// Called before each web context is made: the first time, the address set is handed to WebKit.
void PrepareInspectorServer();

// The view can be inspected when the inspector is served.
void MakeInspectable(WebKitWebView* web_view);

}  // namespace engine
