#pragma once
// Ownership of GObject references in C++ containers and closures, where
// g_autoptr cannot go.

#include <memory>

#include <glib-object.h>

namespace velmora {

struct ObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};

template <typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

// A shared strong reference, for closures that std::function must copy.
template <typename T>
std::shared_ptr<T> share_object(T* object) {
  g_object_ref(object);
  return std::shared_ptr<T>(object, ObjectUnref{});
}

// A weak reference: lock() yields a strong one while the object lives.
template <typename T>
class WeakObject {
 public:
  explicit WeakObject(T* object) { g_weak_ref_init(&ref_, object); }
  ~WeakObject() { g_weak_ref_clear(&ref_); }
  WeakObject(const WeakObject&) = delete;
  WeakObject& operator=(const WeakObject&) = delete;

  ObjectPtr<T> lock() { return ObjectPtr<T>(static_cast<T*>(g_weak_ref_get(&ref_))); }

 private:
  GWeakRef ref_;
};

}  // namespace velmora
