// The process's command line: switches written --name or --name=value; other items are ignored.
#pragma once

#include "cef_base.h"
#include "cef_string.h"

class CefCommandLine : public virtual CefBase {
 public:
  // A new, empty command line.
  static CefRefPtr<CefCommandLine> CreateCommandLine();

  // Replaces the switches with those of argv[1] onwards (argv[0] is the program). A lone "--"
  // ends the switches.
  virtual void InitFromArgv(int argc, const char* const* argv) = 0;
  virtual bool HasSwitch(const CefString& name) = 0;
  // The switch's value; empty when the switch has none or is absent.
  virtual CefString GetSwitchValue(const CefString& name) = 0;
};
