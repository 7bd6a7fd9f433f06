// What the client tells the engine about its off-screen view, and where frames go.
#pragma once

#include <vector>

#include "cef_base.h"
#include "cef_types.h"

class CefBrowser;

// Drag data is never produced by this engine; the type exists for StartDragging.
class CefDragData : public virtual CefBase {};

class CefRenderHandler : public virtual CefBase {
 public:
  using RectList = std::vector<CefRect>;
  using DragOperationsMask = cef_drag_operations_mask_t;
  using CursorType = cef_cursor_type_t;

  virtual bool GetRootScreenRect(CefRefPtr<CefBrowser>, CefRect&) { return false; }
  // Asked when the view is created and after every WasResized.
  virtual bool GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) = 0;
  virtual bool GetScreenPoint(CefRefPtr<CefBrowser>, int, int, int&, int&) { return false; }
  virtual bool GetScreenInfo(CefRefPtr<CefBrowser>, CefScreenInfo&) { return false; }
  virtual void OnPopupShow(CefRefPtr<CefBrowser>, bool) {}
  virtual void OnPopupSize(CefRefPtr<CefBrowser>, const CefRect&) {}
  // A whole frame, width × height pixels of 4 bytes (blue, green, red, alpha), rows packed.
  // The buffer is the engine's, read-only and valid only during the call.
  virtual void OnPaint(CefRefPtr<CefBrowser> browser, cef_paint_element_type_t type,
                       const RectList& dirty_rects, const void* buffer, int width,
                       int height) = 0;
  virtual void OnCursorChange(CefRefPtr<CefBrowser>, CefCursorHandle, CursorType,
                              const CefCursorInfo&) {}
  virtual bool StartDragging(CefRefPtr<CefBrowser>, CefRefPtr<CefDragData>, DragOperationsMask,
                             int, int) {
    return false;
  }
  virtual void UpdateDragCursor(CefRefPtr<CefBrowser>, DragOperationsMask) {}
  virtual void OnScrollOffsetChanged(CefRefPtr<CefBrowser>, double, double) {}
};
