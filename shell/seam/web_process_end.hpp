#pragma once

namespace corvane {

// Why the engine says a web view's content process ended.
enum class WebProcessEnd {
  Crashed,      // it died on its own or was killed; the engines cannot tell these apart
  OutOfMemory,  // the engine stopped it for going over its memory limit
  Requested,    // it was ended through the engine's interface
};

}  // namespace corvane
