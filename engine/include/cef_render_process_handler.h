// Renderer-process callbacks of the application object.
#pragma once

#include "cef_base.h"

class CefRenderProcessHandler : public virtual CefBase {};
