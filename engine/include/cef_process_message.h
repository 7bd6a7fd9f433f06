// A named message with an argument list, sent between the browser and a renderer.
#pragma once

#include "cef_base.h"
#include "cef_string.h"
#include "cef_values.h"

class CefProcessMessage : public virtual CefBase {
 public:
  static CefRefPtr<CefProcessMessage> Create(const CefString& name);

  virtual CefString GetName() = 0;
  virtual CefRefPtr<CefListValue> GetArgumentList() = 0;
};
