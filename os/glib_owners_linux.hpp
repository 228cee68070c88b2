#pragma once
// Owners of GLib references, for the Linux OS halves and the GTK backend alike: a reference goes
// when its owner does, so it is neither dropped twice nor forgotten on an early return.

#include <glib-object.h>

#include <memory>
#include <utility>

namespace corvane {

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Text that GLib hands out for the caller to free.
struct GTextFree {
  void operator()(gchar* text) const { g_free(text); }
};
using GTextPtr = std::unique_ptr<gchar, GTextFree>;

// One GObject reference. Not for widgets, whose first reference is floating and belongs to the
// container they are put in.
template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over the reference the caller holds, as a `*_new` function hands one out.
  static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
  // Adds a reference of its own to an object someone else keeps.
  static GObjectPtr share(T* object) {
    if (object) g_object_ref(object);
    return GObjectPtr(object);
  }

  GObjectPtr(GObjectPtr&& other) noexcept : object_(other.release()) {}
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    reset(other.release());
    return *this;
  }
  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  ~GObjectPtr() { reset(nullptr); }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Hands the reference to the caller, who must drop it.
  [[nodiscard]] T* release() { return std::exchange(object_, nullptr); }

 private:
  explicit GObjectPtr(T* object) : object_(object) {}
  void reset(T* object) {
    if (T* old = std::exchange(object_, object)) g_object_unref(old);
  }

  T* object_ = nullptr;
};

}  // namespace corvane
