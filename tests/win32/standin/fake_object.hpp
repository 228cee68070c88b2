#pragma once
// Base of the stand-in runtime's objects. A runtime object answers for every version of its
// interface (Controller, Controller2, ... share one vtable), so QueryInterface maps a list of
// IIDs onto the one most derived interface.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <unknwn.h>

#include <atomic>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvane::standin {

// A property get as the runtime answers it: a null pointer refused, else the value copied out.
template <class T>
HRESULT valueOut(const std::type_identity_t<T>& value, T* out) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

// Objects alive in the stand-in, for DllCanUnloadNow.
std::atomic<long>& liveObjects();

template <class Interface>
class FakeObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) final {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!answersFor(iid)) return E_NOINTERFACE;
    *out = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }

  ULONG STDMETHODCALLTYPE AddRef() final { return ++references_; }

  ULONG STDMETHODCALLTYPE Release() final {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  FakeObject(const FakeObject&) = delete;
  FakeObject& operator=(const FakeObject&) = delete;

 protected:
  // `iids`: the interface's own IID and those of the versions it extends.
  explicit FakeObject(std::initializer_list<IID> iids) : iids_(iids) { ++liveObjects(); }
  explicit FakeObject(std::vector<IID> iids) : iids_(std::move(iids)) { ++liveObjects(); }
  virtual ~FakeObject() { --liveObjects(); }

 private:
  bool answersFor(REFIID iid) const {
    if (IsEqualIID(iid, IID_IUnknown)) return true;
    for (const IID& own : iids_)
      if (IsEqualIID(iid, own)) return true;
    return false;
  }

  std::vector<IID> iids_;
  std::atomic<ULONG> references_{1};
};

}  // namespace corvane::standin
