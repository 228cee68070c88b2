#pragma once
// The program's own WebView2 loader: the two loader entry points the program needs, with the
// loader DLL's contracts. A WebView2Loader.dll in the program's own folder (never one found
// through the current folder or PATH) takes over both calls; otherwise the built-in rules
// (windows_rules/loader_rules.hpp) choose a runtime and its DLL is loaded directly.
//
// The program never sets, clears or reads a WEBVIEW2_* variable; only the loader reads them.

#include "platform/win32/wv2_runtime/wv2_api.hpp"

namespace corvane::wv2 {

// A runtime is available <=> SUCCEEDED(hr) && *versionInfo && **versionInfo. *versionInfo is the
// caller's to CoTaskMemFree, and NULL on every failure. NULL versionInfo: E_POINTER. Nothing
// found: 0x80070002.
HRESULT getAvailableBrowserVersionString(PCWSTR browserExecutableFolder, LPWSTR* versionInfo);

// Starts creating an environment; the handler receives it later on this (STA) thread. When no
// runtime is found this returns 0x80070002 at once and the handler is never called; a folder
// naming stable Edge gives 0x80070032. NULL handler: E_POINTER. `options` may be NULL; its
// ICoreWebView2EnvironmentOptions7 (channel search kind, release channels) is honoured when
// implemented.
HRESULT createEnvironmentWithOptions(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace corvane::wv2
