/*
 * Supplies CefApp's render-process handler, which is always null here.
 */
#include "cef_app.h"
#include "cef_render_process_handler.h"

CefRefPtr<CefRenderProcessHandler> CefApp::GetRenderProcessHandler() { return nullptr; }
