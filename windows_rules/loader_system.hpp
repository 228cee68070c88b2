#pragma once
// What the runtime loader reads from the machine, behind an interface so that its rules run and
// are tested without Windows.

#include <optional>
#include <string>
#include <string_view>

namespace corvane::wv2 {

enum class Hive {
  Machine32,  // HKEY_LOCAL_MACHINE, 32-bit view (where Edge Update writes on 64-bit Windows)
  User,       // HKEY_CURRENT_USER
};

class LoaderSystem {
 public:
  virtual ~LoaderSystem() = default;

  // A variable that is set but empty is present, as "".
  virtual std::optional<std::wstring> environment(std::wstring_view name) const = 0;
  // A REG_SZ value; nullopt when the key or value is missing or of another type.
  virtual std::optional<std::wstring> registryString(Hive hive, std::wstring_view subKey,
                                                     std::wstring_view valueName) const = 0;
  virtual bool fileExists(const std::wstring& path) const = 0;
  // The running program's folder (no trailing separator) and file name, e.g. "corvane.exe".
  virtual std::wstring exeFolder() const = 0;
  virtual std::wstring exeFileName() const = 0;
  virtual std::optional<std::wstring> appUserModelId() const = 0;
  // The "ProductVersion" text of a DLL's version resource.
  virtual std::optional<std::wstring> fileProductVersion(const std::wstring& dllPath) const = 0;
  // The folder name the runtime uses for this process's architecture: "x64", "x86" or "arm64".
  virtual std::wstring architecture() const = 0;
  // Whether the process runs elevated: its token's elevation flag is set, or its integrity level
  // is High or above. An elevated process reads no override that a process of the user's could
  // have written (the environment, the user's policy).
  virtual bool elevated() const = 0;
};

}  // namespace corvane::wv2
