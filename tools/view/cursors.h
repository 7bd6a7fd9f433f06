// The mouse cursor the page asks for, from SDL's system cursors.
#pragma once

#include <string>

#include "sdl_handles.h"

class Cursors {
 public:
  Cursors();
  // "pointer" (a link), "text" (editable text); anything else is the arrow.
  void Show(const std::string& name);

 private:
  CursorPtr arrow_;
  CursorPtr hand_;
  CursorPtr ibeam_;
};
