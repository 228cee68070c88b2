#pragma once

#include "context/shell_context.hpp"

namespace corvane {

inline constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;
// Short enough for Linux, which keeps 15 characters of a thread name.
inline constexpr const char* kContextThreadName = "context-create";

using ContextBuilder = Result<ShellContext> (*)(EmbeddedAssetTable assets);

// Builds the context with `build` on a named thread of its own with an 8 MiB reserved stack and
// moves the result to the caller, which waits. The error is the complete report for standard
// error: either the thread could not be created, or the context failed while it was built on it,
// by an error or by any exception (an allocation failure among them).
Result<ShellContext> buildContextOnOwnThread(EmbeddedAssetTable assets,
                                             ContextBuilder build = buildShellContext);

// What the context thread runs: `build`, with every exception turned into the error it reports.
Result<ShellContext> buildContextCatching(ContextBuilder build, EmbeddedAssetTable assets);

std::string threadCreationFailure(const std::string& osError);
std::string contextBuildFailure(const std::string& error);

}  // namespace corvane
