#pragma once
// What the test wants the stand-in to feed the program, read once from the JSON file named by
// CORVANE_STANDIN_PLAN:
//
//   {"environmentError": "0x80004005",   // creation of the environment fails with this HRESULT
//    "controllerError": "0x80070005",    // creation of the controller fails with this HRESULT
//    "noFrames": true,                   // a runtime too old to report child frames
//    "engineTakesNoFocus": true,         // MoveFocus leaves the focus where it is
//    "noAdditionalObjects": true,        // a runtime whose messages carry no additional objects
//    "steps": [...]}                     // played after the program's first Navigate
//
// Steps, one key each (see player.cpp):
//   {"request": url, "context": n}     a request through the WebResourceRequested handlers
//   {"message": text, "source": url, "files": [path or null, ...]}
//                                      a web message; "{key}" in it stands for the bridge key,
//                                      "{doc}" for the token of the document shown now and
//                                      "{previousDoc}" for the one before (a late message);
//                                      "files" are the objects the page handed over beside it
//   {"document": url, "errorPage": b, "id": n}
//                                      the page moved to url: Source reports it from now on, and
//                                      ContentLoading is raised for the latest navigation (or
//                                      navigation n); "errorPage": the engine's error page
//   {"processFailed": kind}            a ProcessFailed event
//   {"wait": ms}                       a pause
//   {"waitForPosts": n, "timeout": ms} until the program has posted n messages in all
//   {"waitForNavigations": n, ...}     until the program has navigated n times in all
//   {"waitForScript": text, ...}       until the program has run a script containing text
//   {"waitForFile": path, ...}         until the file exists (the test made it: its cue)
//   {"close": true}                    WM_CLOSE to the controller's parent window
//   {"windowIcons": true}              that window's icons, as a "windowIcons" event
//   {"frame": name}                    a child frame is created (FrameCreated)
//   {"frameMessage": text, "frame": name, "source": url, "files": [...]}
//                                      a web message from that frame's document
//   {"frameDocument": name}            the frame loads another document (its ContentLoading)
//   {"frameDestroyed": name}           the frame goes away (its Destroyed)
//   {"navigationStarting": url, "id": n, "redirected": b}
//                                      the document starts to load from url: Source reports it,
//                                      NavigationStarting is raised for a new navigation (or for
//                                      navigation n, redirected)
//   {"navigationFailed": status, "httpStatus": n, "id": n}
//                                      NavigationCompleted without success, with the engine's
//                                      web error status and the server's answer (0: none), for the
//                                      latest navigation (or navigation n)
//   {"downloadStarting": url}          DownloadStarting; what the program sets on its arguments
//                                      is recorded ("downloadTouched")
//   {"basicAuthentication": url}       BasicAuthenticationRequested; what the program asks of its
//                                      arguments is recorded ("signInTouched")
//   {"fullScreen": bool}               the page's element enters or leaves fullscreen
//                                      (ContainsFullScreenElementChanged), then the window's
//                                      placement is recorded ("fullScreenChanged")
//   {"contextMenu": [{"name": n, "kind": k}, ...]}
//                                      the engine proposes a context menu of these items
//                                      (ContextMenuRequested); what is left is recorded
//                                      ("contextMenuShown")
//   {"windowPlacement": true}          the window's placement, styles and monitor, recorded
//   {"appsUseLightTheme": n}           the system's apps colour setting becomes n (null: no
//                                      value), announced with WM_SETTINGCHANGE "ImmersiveColorSet"
//   {"permissionRequested": kind, "uri": url}
//                                      a page asks for a permission (COREWEBVIEW2_PERMISSION_KIND):
//                                      PermissionRequested, then a "permissionDecided" event with
//                                      the state set once the program is done with it
// As the shell's script does, every new document (the first page, a "document" step, a frame made
// or given a document) introduces itself first ("<key> document <token>", an "introductionSent"
// event); the n-th document of the run has the token n in 32 hex digits. "{doc}" and
// "{previousDoc}" in a frame message are the frame's own.
// HRESULTs are numbers or "0x..." strings. No variable means an empty plan.

// <windows.h> must come first: the other system headers build on its types.
#include <windows.h>

#include <nlohmann/json.hpp>

namespace corvane::standin {

struct Plan {
  HRESULT environmentError = S_OK;
  HRESULT controllerError = S_OK;
  bool noFrames = false;  // the web view answers no version past the first: no frame events
  bool engineTakesNoFocus = false;   // keys typed then reach the program's window itself
  bool noAdditionalObjects = false;  // web messages answer only for their first version
  nlohmann::json steps = nlohmann::json::array();
};

// A plan that cannot be read is recorded as a "planError" event and played as an empty one.
const Plan& plan();

}  // namespace corvane::standin
