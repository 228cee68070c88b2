#include "context_thread.hpp"

namespace corvane {

std::string threadCreationFailure(const std::string& osError) {
  return "unable to create thread with 8MiB stack: " + osError;
}

std::string contextBuildFailure(const std::string& error) {
  return "the generated context failed while it was being created: " + error;
}

}  // namespace corvane
