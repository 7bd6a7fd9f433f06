// Plain value types shared by the browser and renderer sides.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cef_string.h"

struct CefRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  CefRect() = default;
  CefRect(int x_, int y_, int w, int h) : x(x_), y(y_), width(w), height(h) {}
  void Set(int x_, int y_, int w, int h) { *this = CefRect(x_, y_, w, h); }
  // Only width and height are tested: a zero or negative size is empty wherever it sits, so
  // CefRect(5, 5, 0, 10) is empty.
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  // All four fields are compared, so two empty rects at different positions are still unequal.
  friend bool operator==(const CefRect& a, const CefRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

enum cef_paint_element_type_t {
  PET_VIEW = 0,
  PET_POPUP,
};

enum cef_process_id_t {
  PID_BROWSER = 0,
  PID_RENDERER,
};

// The process's arguments as main() received them.
struct CefMainArgs {
  CefMainArgs() = default;
  // Only the pointer is kept; the argument strings themselves stay where main() received them.
  CefMainArgs(int argc_, char** argv_) : argc(argc_), argv(argv_) {}
  int argc = 0;
  char** argv = nullptr;
};

struct CefSettings {
  // Defaults to the struct's own byte count, so a default-built value carries it without further
  // setup.
  std::size_t size = sizeof(CefSettings);
  int single_process = 0;
  int multi_threaded_message_loop = 0;
  int windowless_rendering_enabled = 0;
  CefString browser_subprocess_path;
};

struct CefBrowserSettings {
  std::size_t size = sizeof(CefBrowserSettings);
  // Paints per second; 0 takes the engine default (30). Accepted range 1 to 60.
  int windowless_frame_rate = 0;
};

struct CefWindowInfo {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int hidden = 0;
  void* parent_view = nullptr;
  CefString window_name;
  int windowless_rendering_enabled = 0;
  int transparent_painting_enabled = 0;
};

struct CefScreenInfo {
  // Defaults describe a plain screen: one device pixel per view pixel, 24-bit colour at 8 bits per
  // component.
  float device_scale_factor = 1.0f;
  int depth = 24;
  int depth_per_component = 8;
  bool is_monochrome = false;
  CefRect rect;
  CefRect available_rect;
};

using CefCursorHandle = void*;

enum cef_cursor_type_t { CT_POINTER = 0 };

struct CefCursorInfo {
  int hotspot_x = 0;
  int hotspot_y = 0;
  float image_scale_factor = 1.0f;
  void* buffer = nullptr;
  int width = 0;
  int height = 0;
};

// The values are distinct bits, so a mask combines them: copy and move together give 17.
enum cef_drag_operations_mask_t {
  DRAG_OPERATION_NONE = 0,
  DRAG_OPERATION_COPY = 1,
  DRAG_OPERATION_LINK = 2,
  DRAG_OPERATION_MOVE = 16,
};
