#pragma once
// Ownership of GObject references in C++ containers and closures, where
// g_autoptr cannot go, and of C++ records that live as long as an object.

#include <memory>
#include <type_traits>
#include <utility>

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

// The name under which an object keeps its record of type T: the type goes
// with the name, so that the record is always read back as what it is.
template <typename T>
struct RecordKey {
  const char* name;
};

// Gives `object` its own `record`, deleted when the object is destroyed (or
// when a record under the same key replaces it). The pointer stays valid as
// long as the object, for the object's signal handlers.
template <typename T>
T* attach_record(gpointer object, RecordKey<T> key, std::type_identity_t<T> record) {
  auto owned = std::make_unique<T>(std::move(record));
  T* attached = owned.get();
  g_object_set_data_full(G_OBJECT(object), key.name, owned.release(),
                         [](gpointer data) { delete static_cast<T*>(data); });
  return attached;
}

// The record that attach_record gave `object` under `key`, or null.
template <typename T>
T* attached_record(gpointer object, RecordKey<T> key) {
  return static_cast<T*>(g_object_get_data(G_OBJECT(object), key.name));
}

}  // namespace velmora
