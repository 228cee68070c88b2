// The options the program hands the runtime with its environment: the browser arguments, and the
// SDK level the declarations follow.
#include <cstring>

#include "os/wide_text.hpp"
#include "platform/win32/win32_backend.hpp"
#include "platform/win32/wv2_runtime/com_object.hpp"

namespace corvane {
namespace {

// The runtime version that matches the interface declarations this program was written from.
constexpr const wchar_t* kTargetCompatibleBrowserVersion = L"144.0.3719.77";

// A copy the runtime frees with CoTaskMemFree; NULL stands for "not set".
HRESULT handOut(const std::optional<std::wstring>& value, LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!value) return S_OK;
  // The extra character is the terminator. With Windows' two-byte wchar_t, L"en-US" takes (5 + 1)
  // * 2 = 12 bytes, and an empty string still takes 2, so it goes out as a real string and not as
  // NULL.
  const std::size_t bytes = (value->size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*out) return E_OUTOFMEMORY;
  // c_str() ends in a terminator, so copying the full byte count brings it along.
  std::memcpy(*out, value->c_str(), bytes);
  return S_OK;
}

// The inverse of handOut: null becomes "not set", while an empty string stays a set value. The
// text is copied, so the caller's buffer need not outlive the call.
std::optional<std::wstring> taken(LPCWSTR value) {
  if (!value) return std::nullopt;
  return std::wstring(value);
}

class EnvironmentOptions final : public ComObject<ICoreWebView2EnvironmentOptions> {
 public:
  // The arguments count as set even when empty, so their getter hands out NULL only after a put
  // with null.
  explicit EnvironmentOptions(const std::string& arguments)
      : ComObject({IID_ICoreWebView2EnvironmentOptions}),
        arguments_(widen(arguments)),
        targetVersion_(kTargetCompatibleBrowserVersion) {}

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return handOut(arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    arguments_ = taken(value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return handOut(language_, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
    language_ = taken(value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return handOut(targetVersion_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    targetVersion_ = taken(value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (!allow) return E_POINTER;
    *allow = allowSingleSignOn_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    allowSingleSignOn_ = allow;
    return S_OK;
  }

 private:
  std::optional<std::wstring> arguments_;
  // Unset until the first put, so the getter answers S_OK with NULL.
  std::optional<std::wstring> language_;
  std::optional<std::wstring> targetVersion_;
  BOOL allowSingleSignOn_ = FALSE;
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> makeEnvironmentOptions(const std::string& arguments) {
  // The object is born with one reference, which adopt takes over; an extra AddRef here would keep
  // it from ever being deleted.
  return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(new EnvironmentOptions(arguments));
}

}  // namespace corvane
