/*
 * Runs the loader's view of Windows against the real system: environment variables, registry,
 * files, version resources and the process's application id. Then it checks how the loader's entry
 * points fail. The tests create the state they read, so they change the process environment, a
 * scratch registry key and the process's explicit id. The machine-hive test writes below
 * HKEY_LOCAL_MACHINE, which needs the rights to do so.
 */
#include "platform/win32/wv2_runtime/wv2_loader_system_win32.hpp"

#include <gtest/gtest.h>

#include <shobjidl.h>

#include <string>

#include "platform/win32/wv2_runtime/com_handler.hpp"
#include "platform/win32/wv2_runtime/wv2_loader.hpp"

namespace corvane::wv2 {
namespace {

// Relative to a root key, so the same path serves for the user's hive and for both views of the
// machine hive.
const std::wstring kScratchKey = L"Software\\Corvane\\LoaderSystemTest";

// A null module handle means the running program. The returned length leaves out the terminator,
// so the string holds the path alone.
std::wstring testExePath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

// The Windows call returns length 0 for an empty variable and for a missing one, and only the last
// error tells them apart. The loader must keep the difference: an empty string against nullopt.
TEST(Win32LoaderSystem, EnvironmentTellsEmptyFromMissing) {
  const wchar_t* name = L"CORVANE_LOADER_SYSTEM_TEST";
  const std::wstring longValue(700, L'v');  // past the first buffer
  Win32LoaderSystem system;

  ASSERT_TRUE(SetEnvironmentVariableW(name, L"C:\\Runtime"));
  EXPECT_EQ(system.environment(name), L"C:\\Runtime");
  ASSERT_TRUE(SetEnvironmentVariableW(name, longValue.c_str()));
  EXPECT_EQ(system.environment(name), longValue);
  ASSERT_TRUE(SetEnvironmentVariableW(name, L""));
  EXPECT_EQ(system.environment(name), std::wstring());
  // A null value deletes the variable, which also cleans up after the test.
  ASSERT_TRUE(SetEnvironmentVariableW(name, nullptr));
  EXPECT_EQ(system.environment(name), std::nullopt);
}

// Gives each test a scratch key to fill and removes it afterwards, also when an assertion ended
// the test early.
class Win32LoaderRegistry : public ::testing::Test {
 protected:
  void TearDown() override {
    // The results are ignored because a test fills only some of these places, and deleting a key
    // that is not there just returns an error.
    RegDeleteKeyExW(HKEY_CURRENT_USER, kScratchKey.c_str(), 0, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kScratchKey.c_str(), KEY_WOW64_32KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kScratchKey.c_str(), KEY_WOW64_64KEY, 0);
  }

  static void write(HKEY root, REGSAM view, const wchar_t* name, DWORD type, const void* data,
                    DWORD bytes) {
    HKEY key = nullptr;
    // ASSERT leaves only this helper, not the test that called it, so a failed creation is
    // followed by failing reads. The view flag picks the 32-bit or 64-bit side of the machine
    // hive; the user's hive is written with 0.
    ASSERT_EQ(RegCreateKeyExW(root, kScratchKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // EXPECT, so that the key is still closed when the write fails.
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static void writeText(HKEY root, REGSAM view, const wchar_t* name, const std::wstring& text) {
    // The size is in bytes and includes the terminator: "abc" is stored as (3 + 1) * 2 = 8 bytes,
    // while the unterminated case below stores 6.
    write(root, view, name, REG_SZ, text.c_str(),
          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }

  Win32LoaderSystem system_;
};

TEST_F(Win32LoaderRegistry, ReadsStringsOfTheUsersHive) {
  // 3 + 300 + 14 = 317 characters, more than MAX_PATH, so a reader with a fixed buffer of that
  // size would fail.
  const std::wstring longPath = L"C:\\" + std::wstring(300, L'p') + L"\\120.0.2210.91";
  writeText(HKEY_CURRENT_USER, 0, L"EBWebView", longPath);
  writeText(HKEY_CURRENT_USER, 0, L"", L"default value");
  const DWORD number = 1;
  write(HKEY_CURRENT_USER, 0, L"number", REG_DWORD, &number, sizeof number);
  // Stored without its terminator, as careless writers do.
  write(HKEY_CURRENT_USER, 0, L"unterminated", REG_SZ, L"abc", 3 * sizeof(wchar_t));

  EXPECT_EQ(system_.registryString(Hive::User, kScratchKey, L"EBWebView"), longPath);
  // An empty name addresses the key's default value.
  EXPECT_EQ(system_.registryString(Hive::User, kScratchKey, L""), L"default value");
  EXPECT_EQ(system_.registryString(Hive::User, kScratchKey, L"unterminated"), L"abc");
  // A value of another type counts as absent and is not converted to text.
  EXPECT_EQ(system_.registryString(Hive::User, kScratchKey, L"number"), std::nullopt);
  EXPECT_EQ(system_.registryString(Hive::User, kScratchKey, L"missing"), std::nullopt);
  EXPECT_EQ(system_.registryString(Hive::User, kScratchKey + L"\\Missing", L"EBWebView"),
            std::nullopt);
  // The same key path in the other hive finds nothing, which shows that the hive argument is
  // honoured.
  EXPECT_EQ(system_.registryString(Hive::Machine32, kScratchKey, L"EBWebView"), std::nullopt);
}

TEST_F(Win32LoaderRegistry, ReadsTheMachineHivesThirtyTwoBitView) {
  // The two views are separate keys under one path. Different value names show which one was read:
  // the name written to the 64-bit view must stay invisible.
  writeText(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"EBWebView", L"32-bit view");
  writeText(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, L"EBWebView64", L"64-bit view");
  EXPECT_EQ(system_.registryString(Hive::Machine32, kScratchKey, L"EBWebView"), L"32-bit view");
  EXPECT_EQ(system_.registryString(Hive::Machine32, kScratchKey, L"EBWebView64"), std::nullopt);
}

TEST(Win32LoaderSystem, ProgramFileAndFiles) {
  Win32LoaderSystem system;
  const std::wstring exe = testExePath();
  EXPECT_EQ(system.exeFolder() + L"\\" + system.exeFileName(), exe);
  // The built program's name is fixed here, so renaming the test executable means changing this
  // line.
  EXPECT_EQ(system.exeFileName(), L"corvane_win32_tests.exe");
  EXPECT_EQ(exePath(), exe);

  EXPECT_TRUE(system.fileExists(exe));
  EXPECT_FALSE(system.fileExists(system.exeFolder()));  // a folder is not the DLL
  EXPECT_FALSE(system.fileExists(system.exeFolder() + L"\\no-such-file.dll"));
}

TEST(Win32LoaderSystem, ProductVersionFromTheVersionResource) {
  Win32LoaderSystem system;
  // The version comes from the resource linked into this test program, and the two must be changed
  // together.
  EXPECT_EQ(system.fileProductVersion(testExePath()), L"120.0.2210.91");
  EXPECT_EQ(system.fileProductVersion(system.exeFolder() + L"\\no-such-file.dll"), std::nullopt);
}

// Not packaged, so the id comes from the fallback: the one the process gave itself.
TEST(Win32LoaderSystem, AppUserModelIdTheProcessGaveItself) {
  ASSERT_EQ(SetCurrentProcessExplicitAppUserModelID(L"Kestrelworks.Corvane.Test"), S_OK);
  PWSTR stored = nullptr;
  // Reads the id back first to learn whether the system keeps it at all. The string is allocated
  // for the caller, who must free it; freeing null does nothing.
  const HRESULT hr = GetCurrentProcessExplicitAppUserModelID(&stored);
  CoTaskMemFree(stored);
  if (hr == E_NOTIMPL) GTEST_SKIP() << "this system does not keep a process's explicit id (Wine)";
  EXPECT_EQ(Win32LoaderSystem().appUserModelId(), L"Kestrelworks.Corvane.Test");
}

// Without a place for the version or a handler for the environment there is nowhere to deliver a
// result, so both calls refuse.
TEST(Wv2Loader, NullPointersAreRefused) {
  EXPECT_EQ(getAvailableBrowserVersionString(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(createEnvironmentWithOptions(nullptr, nullptr, nullptr, nullptr), E_POINTER);
}

TEST(Wv2Loader, FailuresAreSynchronousAndLeaveNothingBehind) {
  const std::wstring missing = L"C:\\corvane-loader-test\\no-runtime-here";
  const std::wstring stableEdge =
      L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\120.0.2210.91";
  // These are Win32 errors wrapped as HRESULTs: the low word 2 is ERROR_FILE_NOT_FOUND, and 0x32,
  // or 50, is ERROR_NOT_SUPPORTED.
  const std::pair<std::wstring, HRESULT> cases[] = {
      {missing, static_cast<HRESULT>(0x80070002)},
      {L"relative\\no-runtime-here", static_cast<HRESULT>(0x80070002)},
      {stableEdge, static_cast<HRESULT>(0x80070032)},
  };
  for (const auto& [folder, expected] : cases) {
    // Starts as a non-null value so that the check below proves the function cleared it.
    LPWSTR version = reinterpret_cast<LPWSTR>(1);
    EXPECT_EQ(getAvailableBrowserVersionString(folder.c_str(), &version), expected);
    EXPECT_EQ(version, nullptr);

    bool called = false;
    auto handler = makeHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [&](HRESULT, ICoreWebView2Environment*) { called = true; });
    // The error comes back as the return value, and the handler must then stay uncalled, so a
    // caller hears of a failure once.
    EXPECT_EQ(createEnvironmentWithOptions(folder.c_str(), nullptr, nullptr, handler.get()),
              expected);
    EXPECT_FALSE(called);
  }
}

}  // namespace
}  // namespace corvane::wv2
