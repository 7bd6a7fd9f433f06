// The process's command line: a program, switches written --name or --name=value, and the rest.
#pragma once

#include <map>
#include <vector>

#include "cef_base.h"
#include "cef_string.h"

class CefCommandLine : public virtual CefBase {
 public:
  // A new, empty command line.
  static CefRefPtr<CefCommandLine> CreateCommandLine();

  // Replaces the contents with argv[0] as the program and the rest parsed as switches and
  // arguments. A lone "--" ends the switches; everything after it is an argument.
  virtual void InitFromArgv(int argc, const char* const* argv) = 0;
  virtual CefString GetProgram() = 0;
  virtual bool HasSwitches() = 0;
  virtual bool HasSwitch(const CefString& name) = 0;
  // The switch's value; empty when the switch has none or is absent.
  virtual CefString GetSwitchValue(const CefString& name) = 0;
  virtual bool HasArguments() = 0;
  virtual void GetArguments(std::vector<CefString>& arguments) = 0;
};
