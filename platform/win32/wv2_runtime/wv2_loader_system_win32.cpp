// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <objbase.h>
#include <winver.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "os/system_export_win32.hpp"
#include "platform/win32/wv2_runtime/wv2_loader_system_win32.hpp"
#include "windows_rules/loader_settings.hpp"

namespace corvane::wv2 {
namespace {

// Neither is declared by the cross compiler's headers; both are looked up when needed, the first
// because older Windows lacks it.
using GetCurrentApplicationUserModelIdFn = LONG(WINAPI*)(UINT32* length, PWSTR id);
using GetCurrentProcessExplicitAppUserModelIdFn = HRESULT(WINAPI*)(PWSTR* id);

// Packaged apps: the package's id for this application.
std::optional<std::wstring> packageAppUserModelId() {
  const auto query = systemExport<GetCurrentApplicationUserModelIdFn>(
      L"kernel32.dll", "GetCurrentApplicationUserModelId");
  if (query == nullptr) return std::nullopt;
  UINT32 length = 0;
  if (query(&length, nullptr) != ERROR_INSUFFICIENT_BUFFER || length == 0) return std::nullopt;
  std::wstring id(length, L'\0');
  if (query(&length, id.data()) != ERROR_SUCCESS) return std::nullopt;
  id.resize(wcsnlen(id.c_str(), id.size()));
  return id;
}

// An id the process gave itself (SetCurrentProcessExplicitAppUserModelID).
std::optional<std::wstring> explicitAppUserModelId() {
  const auto query = systemExport<GetCurrentProcessExplicitAppUserModelIdFn>(
      L"shell32.dll", "GetCurrentProcessExplicitAppUserModelID");
  PWSTR id = nullptr;
  if (query == nullptr || FAILED(query(&id)) || id == nullptr) return std::nullopt;
  std::wstring result = id;
  CoTaskMemFree(id);
  return result;
}

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using Key = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

Key openKey(Hive hive, const std::wstring& subKey) {
  HKEY root = hive == Hive::Machine32 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  // Edge Update registers per-machine runtimes in the 32-bit view; KEY_WOW64_32KEY reaches it
  // from a 64-bit process and is harmless where there is only one view.
  REGSAM access = KEY_QUERY_VALUE | (hive == Hive::Machine32 ? KEY_WOW64_32KEY : 0);
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subKey.c_str(), 0, access, &key) != ERROR_SUCCESS) return nullptr;
  return Key(key);
}

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

bool elevationFlag(HANDLE token) {
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  return GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
         elevation.TokenIsElevated != 0;
}

// 0 when the token has no readable label.
std::uint32_t integrityLevel(HANDLE token) {
  DWORD size = 0;
  GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
  if (size == 0) return 0;
  std::vector<unsigned char> buffer(size);
  auto* label = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data());
  if (!GetTokenInformation(token, TokenIntegrityLevel, label, size, &size)) return 0;
  PSID sid = label->Label.Sid;
  if (sid == nullptr || !IsValidSid(sid) || *GetSidSubAuthorityCount(sid) == 0) return 0;
  return *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1);
}

}  // namespace

std::wstring exePath() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"";
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // truncated: a long path
  }
}

std::optional<std::wstring> Win32LoaderSystem::environment(std::wstring_view name) const {
  const std::wstring variable(name);
  std::vector<wchar_t> buffer(128);
  while (true) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(variable.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      // 0 is also the length of a variable set to nothing.
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::wstring();
    }
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length);  // too small: length is the size needed, terminator included
  }
}

std::optional<std::wstring> Win32LoaderSystem::registryString(Hive hive, std::wstring_view subKey,
                                                              std::wstring_view valueName) const {
  const Key key = openKey(hive, std::wstring(subKey));
  if (!key) return std::nullopt;
  const std::wstring name(valueName);
  std::vector<wchar_t> buffer(64);
  while (true) {
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    // RegGetValueW terminates the string even when it was stored without a terminator.
    const LSTATUS status = RegGetValueW(key.get(), nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr,
                                        buffer.data(), &bytes);
    if (status == ERROR_SUCCESS) return std::wstring(buffer.data());
    if (status != ERROR_MORE_DATA) return std::nullopt;
    buffer.resize(bytes / sizeof(wchar_t) + 1);
  }
}

bool Win32LoaderSystem::fileExists(const std::wstring& path) const {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring Win32LoaderSystem::exeFolder() const {
  const std::wstring path = exePath();
  const std::size_t cut = path.find_last_of(L'\\');
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

std::wstring Win32LoaderSystem::exeFileName() const {
  const std::wstring path = exePath();
  return path.substr(path.find_last_of(L'\\') + 1);
}

std::optional<std::wstring> Win32LoaderSystem::appUserModelId() const {
  if (auto id = packageAppUserModelId()) return id;
  return explicitAppUserModelId();
}

std::optional<std::wstring> Win32LoaderSystem::fileProductVersion(
    const std::wstring& dllPath) const {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(dllPath.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(dllPath.c_str(), 0, size, block.data())) return std::nullopt;
  void* text = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", &text,
                      &length) ||
      text == nullptr)
    return std::nullopt;
  // The length may or may not count the terminator.
  const auto* characters = static_cast<const wchar_t*>(text);
  return std::wstring(characters, wcsnlen(characters, length));
}

// A token that cannot be read counts as elevated: the overrides it would allow are the ones an
// elevated process must not read, and the installed runtime is found without them.
bool Win32LoaderSystem::elevated() const {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return true;
  const Handle token(raw);
  return isElevated({elevationFlag(token.get()), integrityLevel(token.get())});
}

std::wstring Win32LoaderSystem::architecture() const {
#if defined(__aarch64__) || defined(_M_ARM64)
  return L"arm64";
#elif defined(__x86_64__) || defined(_M_X64)
  return L"x64";
#else
  return L"x86";
#endif
}

}  // namespace corvane::wv2
