/*
 * Checks the reference counting, interface lookup and callback wrapping that let C++ objects be
 * handed to the WebView2 runtime as COM objects. TwoFaced supplies an object with two interfaces,
 * referenceCount reads its count, and DestructionProbe reports the moment it dies, so ownership
 * can be followed step by step. The handler tests wrap lambdas with makeHandler and call Invoke
 * directly, without a browser running.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "os/com_ptr_win32.hpp"
#include "platform/win32/wv2_runtime/com_handler.hpp"
#include "platform/win32/wv2_runtime/com_object.hpp"
#include "platform/win32/wv2_runtime/wv2_api.hpp"

namespace corvane {
namespace {

// Sets a flag when the object holding it is destroyed.
struct DestructionProbe {
  explicit DestructionProbe(bool* destroyed) : destroyed(destroyed) {}
  // Clears the source, so destroying a moved-from probe does not set the flag; otherwise moving a
  // lambda into a handler would report its death too early.
  DestructionProbe(DestructionProbe&& other) noexcept
      : destroyed(std::exchange(other.destroyed, nullptr)) {}
  ~DestructionProbe() {
    if (destroyed != nullptr) *destroyed = true;
  }
  // Not owned; the flag must outlive the probe.
  bool* destroyed;
};

// Release returns the count left after undoing the AddRef. The caller must know that a reference
// is already held, or this Release would destroy the object.
template <class T>
ULONG referenceCount(T* object) {
  object->AddRef();
  return object->Release();
}

// Two unrelated interfaces in one object, as the environment options need.
class TwoFaced final
    : public ComObject<ICoreWebView2Deferral, ICoreWebView2ExecuteScriptCompletedHandler> {
 public:
  TwoFaced(bool* destroyed)
      : ComObject({IID_ICoreWebView2Deferral, IID_ICoreWebView2ExecuteScriptCompletedHandler}),
        probe_(destroyed) {}
  // S_FALSE is unlikely to be returned by accident, so seeing it shows that the call landed in
  // this method.
  HRESULT STDMETHODCALLTYPE Complete() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT error, LPCWSTR) override { return error; }

 private:
  DestructionProbe probe_;
};

TEST(ComObject, AnswersItsInterfacesWithOneIdentity) {
  bool destroyed = false;
  ComPtr<TwoFaced> object = makeComObject<TwoFaced>(&destroyed);
  ASSERT_EQ(referenceCount(object.get()), 1u);

  auto deferral = object.query<ICoreWebView2Deferral>(IID_ICoreWebView2Deferral);
  auto handler = object.query<ICoreWebView2ExecuteScriptCompletedHandler>(
      IID_ICoreWebView2ExecuteScriptCompletedHandler);
  ASSERT_TRUE(deferral);
  ASSERT_TRUE(handler);
  // Each pointer reaches its own vtable.
  EXPECT_EQ(deferral->Complete(), S_FALSE);
  EXPECT_EQ(handler->Invoke(E_ABORT, nullptr), E_ABORT);

  // COM requires one IUnknown pointer per object, whichever interface is asked, because callers
  // compare these pointers to test identity.
  auto fromDeferral = deferral.query<IUnknown>(IID_IUnknown);
  auto fromHandler = handler.query<IUnknown>(IID_IUnknown);
  ASSERT_TRUE(fromDeferral);
  EXPECT_EQ(fromDeferral.get(), fromHandler.get());
  // One reference for object and one for each of the four queried pointers.
  EXPECT_EQ(referenceCount(object.get()), 5u);

  // Starts non-null to show that a failed query clears the output.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(object->QueryInterface(IID_ICoreWebView2Controller, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_FALSE(object.query<ICoreWebView2Controller>(IID_ICoreWebView2Controller));
  // Still 5, so the failed queries left no reference behind.
  EXPECT_EQ(referenceCount(object.get()), 5u);

  deferral.reset();
  handler.reset();
  fromDeferral.reset();
  fromHandler.reset();
  EXPECT_EQ(referenceCount(object.get()), 1u);
  EXPECT_FALSE(destroyed);
  object.reset();
  EXPECT_TRUE(destroyed);
}

TEST(ComPtr, OwnsExactlyOneReference) {
  bool destroyed = false;
  // detach() hands the single reference to raw without releasing it; adopt() takes it over below.
  TwoFaced* raw = makeComObject<TwoFaced>(&destroyed).detach();
  ASSERT_EQ(referenceCount(raw), 1u);
  {
    auto shared = ComPtr<TwoFaced>::share(raw);  // adds one
    EXPECT_EQ(referenceCount(raw), 2u);
    ComPtr<TwoFaced> copy = shared;
    EXPECT_EQ(referenceCount(raw), 3u);
    ComPtr<TwoFaced> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(referenceCount(raw), 3u);
    copy = moved;
    EXPECT_EQ(referenceCount(raw), 4u);
    // Releasing the old pointer before adding the new reference would be dangerous here if this
    // were the last one.
    copy = copy;  // self-assignment keeps the count
    EXPECT_EQ(referenceCount(raw), 4u);
    // The reference held by moved is dropped and the one in copy is taken over, so the count falls
    // from 4 to 3.
    moved = std::move(copy);
    EXPECT_EQ(referenceCount(raw), 3u);
  }
  // The end of the block released shared and moved; copy was already empty.
  EXPECT_EQ(referenceCount(raw), 1u);
  EXPECT_FALSE(ComPtr<TwoFaced>::share(nullptr));

  ComPtr<ICoreWebView2Deferral> owner = ComPtr<ICoreWebView2Deferral>::adopt(raw);
  EXPECT_EQ(referenceCount(raw), 1u);
  // put() lets go of the old object before the callee writes the new one.
  ICoreWebView2Deferral** slot = owner.put();
  // From here raw dangles and must not be used.
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(*slot, nullptr);
  EXPECT_FALSE(owner);
}

TEST(ComHandler, InvokeReachesTheCallable) {
  HRESULT seenError = S_OK;
  std::wstring seenResult;
  auto handler = makeHandler<ICoreWebView2ExecuteScriptCompletedHandler>(
      IID_ICoreWebView2ExecuteScriptCompletedHandler, [&](HRESULT error, LPCWSTR result) {
        seenError = error;
        seenResult = result;
      });
  // The lambda returns nothing, so Invoke answers S_OK; the E_ABORT passed in is data for the
  // callable, not the result of the call.
  EXPECT_EQ(handler->Invoke(E_ABORT, L"{\"a\":1}"), S_OK);
  EXPECT_EQ(seenError, E_ABORT);
  EXPECT_EQ(seenResult, L"{\"a\":1}");

  auto same = handler.query<IUnknown>(IID_IUnknown);
  EXPECT_TRUE(same);
  EXPECT_FALSE(handler.query<IUnknown>(
      IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler));
}

TEST(ComHandler, ReturnedCodesPassAndThrowsStopAtTheBoundary) {
  auto passes = makeHandler<ICoreWebView2WebMessageReceivedEventHandler>(
      IID_ICoreWebView2WebMessageReceivedEventHandler,
      [](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*) { return E_INVALIDARG; });
  EXPECT_EQ(passes->Invoke(nullptr, nullptr), E_INVALIDARG);

  // A C++ exception must not cross a COM call, so the handler turns it into E_FAIL.
  auto throws = makeHandler<ICoreWebView2WebMessageReceivedEventHandler>(
      IID_ICoreWebView2WebMessageReceivedEventHandler,
      [](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*) {
        throw std::runtime_error("no");
      });
  EXPECT_EQ(throws->Invoke(nullptr, nullptr), E_FAIL);
}

TEST(ComHandler, TheCallableDiesWithTheLastReference) {
  bool destroyed = false;
  auto handler = makeHandler<ICoreWebView2ContentLoadingEventHandler>(
      IID_ICoreWebView2ContentLoadingEventHandler,
      [probe = DestructionProbe(&destroyed)](ICoreWebView2*,
                                             ICoreWebView2ContentLoadingEventArgs*) {});
  // get() adds no reference, so the AddRef that follows is what keeps the handler alive after
  // reset().
  ICoreWebView2ContentLoadingEventHandler* runtimeCopy = handler.get();
  runtimeCopy->AddRef();
  handler.reset();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(runtimeCopy->Release(), 0u);
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace corvane
