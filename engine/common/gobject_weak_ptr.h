// Weak pointer to a GObject: a new strong reference while the object lives, null once it is gone.
#pragma once

#include <glib-object.h>

#include "gobject_ptr.h"

namespace engine {

template <class T>
class GObjectWeakPtr {
 public:
  explicit GObjectWeakPtr(T* object) { g_weak_ref_init(&ref_, object); }
  ~GObjectWeakPtr() { g_weak_ref_clear(&ref_); }
  // GLib keeps the reference's address while the object lives.
  GObjectWeakPtr(const GObjectWeakPtr&) = delete;
  GObjectWeakPtr& operator=(const GObjectWeakPtr&) = delete;

  GObjectPtr<T> Get() { return GObjectPtr<T>(static_cast<T*>(g_weak_ref_get(&ref_))); }

 private:
  GWeakRef ref_;
};

}  // namespace engine
