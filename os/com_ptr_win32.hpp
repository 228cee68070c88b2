#pragma once
// Owner of one COM reference, for the Windows halves in os/ and the backend alike. As with the
// GLib owners (os/glib_owners_linux.hpp), a raw pointer becomes owned only through adopt() or
// share(), so every call site says whether the reference it hands over is already counted.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <unknwn.h>

#include <utility>

namespace corvane {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over a reference the caller already owns (an [out, retval] result, a new object).
  static ComPtr adopt(T* pointer) { return ComPtr(pointer); }
  // Adds a reference of its own to an object someone else keeps (an [in] argument, a member).
  static ComPtr share(T* pointer) {
    if (pointer != nullptr) pointer->AddRef();
    return ComPtr(pointer);
  }

  ComPtr(const ComPtr& other) : pointer_(other.pointer_) { addRef(); }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ~ComPtr() { reset(); }

  ComPtr& operator=(const ComPtr& other) {
    ComPtr(other).swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    ComPtr(std::move(other)).swap(*this);
    return *this;
  }

  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  // For an [out] parameter: drops the current reference first, so the callee's result is the only
  // one held.
  T** put() {
    reset();
    return &pointer_;
  }

  void reset() {
    if (T* old = std::exchange(pointer_, nullptr)) old->Release();
  }

  // Hands the reference to the caller, who must Release it.
  [[nodiscard]] T* detach() { return std::exchange(pointer_, nullptr); }

  void swap(ComPtr& other) noexcept { std::swap(pointer_, other.pointer_); }

  // Empty when the object does not implement `iid`.
  template <class U>
  ComPtr<U> query(const IID& iid) const {
    // A failing QueryInterface may leave junk in its [out] slot; that must never be Released.
    U* found = nullptr;
    if (pointer_ == nullptr ||
        FAILED(pointer_->QueryInterface(iid, reinterpret_cast<void**>(&found))))
      return {};
    return ComPtr<U>::adopt(found);
  }

 private:
  // Counts nothing: adopt() and share() say whose the reference is.
  explicit ComPtr(T* pointer) : pointer_(pointer) {}

  void addRef() {
    if (pointer_ != nullptr) pointer_->AddRef();
  }

  T* pointer_ = nullptr;
};

}  // namespace corvane
