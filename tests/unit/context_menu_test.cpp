// Which context-menu items both systems offer, and the Windows engine's items by their names.
#include <gtest/gtest.h>

#include <vector>

#include "shell/seam/context_menu.hpp"
#include "windows_rules/context_menu_names.hpp"

namespace corvane {
namespace {

using enum ContextItem;

TEST(ContextMenu, TheGroupsBothSystemsOffer) {
  // With no flag set, both OpenLinkInNewWindow and Inspect fall in the withheld list below.
  // Unknown is offered while Other is not: an item nobody recognised stays in the menu, one
  // recognised but not wanted goes.
  const ContextMenuRule release{};
  for (ContextItem offered :
       {Cut,           Copy,     Paste,       PasteAsPlainText, Delete,         SelectAll,
        Undo,          Redo,     InsertEmoji, SpellingGuess,    IgnoreSpelling, LearnSpelling,
        SpellingGroup, CopyLink, CopyImage,   CopyImageAddress, SaveLink,       SaveImage,
        Back,          Forward,  Reload,      Unknown})
    EXPECT_TRUE(contextItemOffered(offered, release)) << static_cast<int>(offered);
  for (ContextItem withheld : {NoGuessesFound, Stop, Other, OpenLinkInNewWindow, Inspect})
    EXPECT_FALSE(contextItemOffered(withheld, release)) << static_cast<int>(withheld);
}

TEST(ContextMenu, NewWindowsAndTheInspectorOnlyWhereTheyWork) {
  // Each flag opens its own item and leaves the other one closed, so the two must not be merged
  // into one switch.
  EXPECT_TRUE(contextItemOffered(OpenLinkInNewWindow, {.newWindows = true}));
  EXPECT_FALSE(contextItemOffered(Inspect, {.newWindows = true}));
  EXPECT_TRUE(contextItemOffered(Inspect, {.inspector = true}));
  EXPECT_FALSE(contextItemOffered(OpenLinkInNewWindow, {.inspector = true}));
}

TEST(ContextMenu, SeparatorsOnlyBetweenItemsThatStay) {
  struct Case {
    const char* what;
    std::vector<ContextItem> proposed;
    // One flag for each proposed item at the same position, separators included, so both lists
    // have the same length.
    std::vector<bool> expected;
  };
  // A separator stays when a kept item stands before it and another follows, and of several
  // between the same two kept items the first stays. In the second case Copy is kept, so the
  // separator after it is held for Reload; both Other items go, and the next separator goes too
  // because nothing kept lies between the two.
  const Case cases[] = {
      // The engine's menu for a link on a page with history.
      {"a link's menu",
       {OpenLinkInNewWindow, Other, CopyLink, Separator, Back, Forward, Stop, Reload},
       {false, false, true, true, true, true, false, true}},
      {"a group that goes entirely takes one separator with it",
       {Cut, Copy, Separator, Other, Other, Separator, Reload},
       {true, true, true, false, false, false, true}},
      {"none first", {Separator, Other, Separator, Copy}, {false, false, false, true}},
      {"none last", {Copy, Separator, Other, Separator}, {true, false, false, false}},
      {"one of two in a row", {Copy, Separator, Separator, Paste}, {true, true, false, true}},
      {"nothing left", {Other, Separator, Stop, Inspect}, {false, false, false, false}},
      {"an empty menu", {}, {}},
  };
  for (const Case& test : cases) {
    // Names the case in a failure, since the compared lists of flags would not tell which menu
    // they came from.
    SCOPED_TRACE(test.what);
    EXPECT_EQ(keptContextItems(test.proposed, {}), test.expected);
  }
}

TEST(ContextMenu, WindowsEngineNames) {
  // The choice between Other and Unknown decides whether an item is shown: "print" maps to Other
  // and is withheld, while "somethingNew" maps to Unknown and stays. A misspelt name in the table
  // would therefore leave its item in the menu instead of removing it.
  const std::pair<const char*, ContextItem> cases[] = {
      {"back", Back},
      {"forward", Forward},
      {"reload", Reload},
      {"cut", Cut},
      {"copy", Copy},
      {"paste", Paste},
      {"copyImage", CopyImage},
      {"spellCheck", SpellingGroup},
      {"openLinkInNewWindow", OpenLinkInNewWindow},
      {"inspectElement", Inspect},
      {"saveAs", Other},
      {"saveLinkAs", SaveLink},
      {"saveImageAs", SaveImage},
      {"print", Other},
      // Names are compared exactly, as the engine gives them; others stay as they are.
      {"Back", Unknown},
      {"somethingNew", Unknown},
      {"", Unknown},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(contextItemOfEngineName(name), expected) << name;
}

}  // namespace
}  // namespace corvane
