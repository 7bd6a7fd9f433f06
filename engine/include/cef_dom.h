// A node of a page's document, as the renderer's focus callback sees it.
#pragma once

#include "cef_base.h"

class CefDOMNode : public virtual CefBase {
 public:
  // True for text-entry inputs, textareas and content-editable elements that are neither
  // read-only nor disabled.
  virtual bool IsEditable() = 0;
};
