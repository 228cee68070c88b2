#pragma once
// A page's request for something only the user may give it (notifications, the location, the
// camera, the microphone, reading the clipboard), as a backend hears it from its engine, and the
// question the shell has the backend put to the user. Who may ask, the question's words and the
// remembered answers live above the seam (shell/permissions); a backend only shows the question
// and hands the answer to its engine.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

enum class PermissionKind { Notifications, Location, Camera, Microphone, ClipboardRead };

struct PermissionRequest {
  // The address of the document that asks, as the engine reports it.
  std::string documentUrl;
  // What it asks for, at least one: a page may ask for the camera and the microphone at once.
  std::vector<PermissionKind> kinds;
};

// Called once with the shell's decision, which the backend hands to its engine.
using PermissionDecided = std::function<void(bool allowed)>;

// What the backend shows: a line that names the site, a line that says what the answer does, and
// two buttons; the allowing one is never the default, so a key pressed by chance blocks.
struct PermissionPrompt {
  std::string title;
  std::string question;
  std::string detail;
  std::string allowLabel;
  std::string blockLabel;
};

// The user's answer (true: allow), or nothing when the question went away unanswered (the window
// closed, or the shell withdrew it).
using PermissionAnswered = std::function<void(std::optional<bool> allowed)>;

// The answers the shell keeps, as the user sees them when taking one back: one line per answer
// ("corvane.example: notifications allowed"), each with a Forget button.
struct SitePermissionList {
  std::string title;
  std::string heading;
  std::string emptyText;  // shown instead of the lines when there are none
  std::vector<std::string> entries;
  std::string forgetLabel;
  std::string closeLabel;
};

// The user chose to forget the entry at this index.
using SitePermissionForgotten = std::function<void(std::size_t entry)>;

// What the engine may be told at start about the sites whose notifications the user has already
// allowed or blocked: origins as "scheme://host[:port]".
struct RememberedNotifications {
  std::vector<std::string> allowed;
  std::vector<std::string> blocked;
};

}  // namespace corvane
