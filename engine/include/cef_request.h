// A navigation request, as the renderer's navigation callback would see it.
#pragma once

#include "cef_base.h"
#include "cef_string.h"

enum cef_navigation_type_t {
  NAVIGATION_LINK_CLICKED = 0,
  NAVIGATION_FORM_SUBMITTED,
  NAVIGATION_BACK_FORWARD,
  NAVIGATION_RELOAD,
  NAVIGATION_FORM_RESUBMITTED,
  NAVIGATION_OTHER,
};

class CefRequest : public virtual CefBase {};
