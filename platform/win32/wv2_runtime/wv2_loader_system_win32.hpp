#pragma once
// The loader rules' view of this machine: environment, registry, files, the program's own file,
// its application user model id, DLL version resources.

#include "windows_rules/loader_system.hpp"

namespace corvane::wv2 {

class Win32LoaderSystem final : public LoaderSystem {
 public:
  std::optional<std::wstring> environment(std::wstring_view name) const override;
  std::optional<std::wstring> registryString(Hive hive, std::wstring_view subKey,
                                             std::wstring_view valueName) const override;
  bool fileExists(const std::wstring& path) const override;
  std::wstring exeFolder() const override;
  std::wstring exeFileName() const override;
  std::optional<std::wstring> appUserModelId() const override;
  std::optional<std::wstring> fileProductVersion(const std::wstring& dllPath) const override;
  std::wstring architecture() const override;
  bool elevated() const override;
};

// GetModuleFileNameW(NULL), whatever its length.
std::wstring exePath();

}  // namespace corvane::wv2
