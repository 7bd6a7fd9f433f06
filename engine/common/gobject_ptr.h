// Owning pointer for a GObject: the one reference this holder took, dropped on destruction.
#pragma once

#include <glib-object.h>

#include <memory>

namespace engine {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace engine
