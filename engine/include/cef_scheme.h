// Registration of custom URL schemes, offered to the application object at process start.
#pragma once

#include "cef_base.h"
#include "cef_string.h"

class CefSchemeRegistrar : public virtual CefBase {
 public:
  // Records `scheme_name` with its traits; false when the name was already registered.
  virtual bool AddCustomScheme(const CefString& scheme_name, bool is_standard, bool is_local,
                               bool is_display_isolated) = 0;
};
