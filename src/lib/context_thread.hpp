#pragma once

#include "context/shell_context.hpp"

namespace corvane {

inline constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;

// Builds the context on a named thread of its own with an 8 MiB reserved stack and moves the
// result to the caller, which waits. The error is the complete report for standard error: either
// the thread could not be created, or the context failed while it was built on it.
Result<ShellContext> buildContextOnOwnThread(EmbeddedAssetTable assets);

std::string threadCreationFailure(const std::string& osError);
std::string contextBuildFailure(const std::string& error);

}  // namespace corvane
