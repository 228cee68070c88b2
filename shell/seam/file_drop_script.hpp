#pragma once
// The page side of file drops on engines whose own drop target the shell leaves in place (the
// Windows engine): a start-up script in every frame takes file drags from the page and reports
// them to the shell over web messages, in the forms of file_drop.hpp.

#include <string>
#include <string_view>

namespace corvane {

// In every frame, in the window's capture phase, before any page listener: a drag that carries
// files ("Files" among its types) and did not start in this document is cancelled (nothing opens)
// and no page listener sees it. The top-level document of `documentOrigin` reports enter, over
// (when the position changed), leave and drop, in physical pixels of the page area, the drop
// with the dropped File objects beside the message (postMessageWithAdditionalObjects; a runtime
// without it gets the drop without them). Every other drag is left to the engine and the page.
// Only what the user did counts: events a page makes itself (untrusted) are left alone and never
// reported. A drag counts as the page's own only from a start the page let happen until it
// ends or leaves the document; one that comes in from elsewhere is never taken for it.
// A drop the page's listeners do not take and no field can hold is refused, so the engine never
// opens a dropped link in the page's place (the Windows engine opens it in a window of its own).
// `keyHex` is the bridge's per-run key, only ever concatenated into the messages.
std::string fileDropScript(std::string_view keyHex, std::string_view documentOrigin);

}  // namespace corvane
