// The built-in modules' commands as a page calls them: every granted command has a handler, and
// pictures, menus and the rest answer with their results and the bridge's argument texts.
#include "shell/modules/builtin_modules.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "links/opener_module.hpp"
#include "png_writer.hpp"
#include "shell/bridge/bridge_json.hpp"
#include "shell/modules/menu_host.hpp"
#include "stub_backend.hpp"

namespace corvane {
namespace {

using nlohmann::json;

class WindowedBackend final : public StubBackend {
 public:
  bool resizable = true;

  // The menu bar the seam keeps for "main", as its shortcuts see it.
  const std::optional<std::vector<MenuEntry>>& windowSnapshotOfBar() const {
    return findWindow<BackendWindow>("main")->menuBar;
  }

 protected:
  std::optional<WindowSnapshot> doWindowSnapshot(
      const std::shared_ptr<BackendWindow>&) const override {
    WindowSnapshot window;
    window.resizable = resizable;
    window.maximizable = true;
    return window;
  }
  std::vector<MonitorInfo> doMonitors() const override {
    return {MonitorInfo{"left", {1920, 1080}, {0, 0}, {1920, 1040}, {0, 40}, 1.0},
            MonitorInfo{"right", {2560, 1440}, {1920, -200}, {2560, 1400}, {1920, -200}, 1.5}};
  }
};

class BuiltInModules : public ::testing::Test {
 protected:
  explicit BuiltInModules(PictureBudget budget = {})
      : context_(*buildShellContext(compiledInAssetTable())),
        events_([this](const std::string& label, const std::string& script) {
          backend_.runScript(label, script);
        }),
        resources_(budget),
        menus_(backend_, events_),
        modules_(builtInModules({context_, backend_, events_, resources_, menus_})) {}

  const Command* find(const std::string& module, const std::string& command) const {
    for (const Module& m : modules_)
      if (m.name == module) {
        auto found = m.commands.find(command);
        return found == m.commands.end() ? nullptr : &found->second;
      }
    return nullptr;
  }

  // The command's answer as the page would see it: ["ok", result] or ["err", text].
  // Numbered with the document the window shows, as the shell numbers requests; or with an
  // older number, as for a call whose page has gone meanwhile.
  json call(const std::string& name, json args = json::object(), std::string window = "main",
            std::optional<DocumentNumber> document = std::nullopt) {
    const auto bar = name.find('|');
    const Command* command = find(name.substr(0, bar), name.substr(bar + 1));
    if (!command) return json{"missing", name};
    CommandCall call{name.substr(bar + 1),
                     std::move(args),
                     {},
                     std::nullopt,
                     window,
                     window,
                     {},
                     document.value_or(resources_.document(window))};
    CommandResult result = command->run(call);
    if (!result) return json{"err", result.error().message};
    // Through the answer's text, as the page reads it (pixels go as bytes until then).
    return json{"ok", json::parse(encodeBridgeAnswer(BridgeAnswer::resolve(*result))).at("value")};
  }
  json ok(const std::string& name, json args = json::object()) {
    json answer = call(name, std::move(args));
    EXPECT_EQ(answer[0], "ok") << name << ": " << answer.dump();
    return answer[1];
  }
  // The events delivered to the page, as (event, payload).
  std::vector<std::pair<std::string, json>> delivered() const {
    std::vector<std::pair<std::string, json>> events;
    const std::string prefix = "window.__CORVANE_INTERNALS__.deliverEvent(";
    for (const auto& [label, script] : backend_.calls.scripts) {
      const auto start = script.find(prefix);
      if (start == std::string::npos) continue;
      json parts = json::parse(
          "[" + script.substr(start + prefix.size(), script.rfind(')') - start - prefix.size()) +
          "]");
      events.emplace_back(parts[0], parts[1]);
    }
    return events;
  }

  WindowedBackend backend_;
  ShellContext context_;
  EventHub events_;
  ResourceTable resources_;
  MenuHost menus_;
  std::vector<Module> modules_;
};

TEST_F(BuiltInModules, EveryGrantedCommandHasAHandler) {
  const Module opener = openerModule();
  std::vector<std::string> missing;
  for (const auto& [fullName, grants] : corvaneAccessPolicy().grants) {
    auto name = parseCommandName(fullName);
    ASSERT_TRUE(name.has_value()) << fullName;
    const std::string module(name->module), command(name->command);
    // The shell is built without a tray: its commands meet "plugin tray not found".
    if (module == "tray") {
      EXPECT_EQ(find("tray", command), nullptr);
      continue;
    }
    const bool handled =
        module == "opener" ? opener.commands.contains(command) : find(module, command) != nullptr;
    if (!handled) missing.push_back(fullName);
  }
  EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST_F(BuiltInModules, ResourcesBelongToTheirWindowAndGoWhenClosed) {
  const ResourceId first = resources_.add("main", std::make_shared<ImageData>());
  const ResourceId second = resources_.add("main", std::make_shared<MenuNode>());
  const ResourceId elsewhere = resources_.add("other", std::make_shared<ImageData>());
  EXPECT_LT(first, second);
  EXPECT_LT(second, elsewhere);

  struct Case {
    const char* what;
    json answer;
    json expected;
  };
  const std::string other = std::to_string(elsewhere);
  const Case cases[] = {
      {"own picture", call("image|size", {{"rid", first}}),
       json{"ok", {{"width", 0}, {"height", 0}}}},
      {"another window's id", call("image|size", {{"rid", elsewhere}}),
       json{"err", "resource id " + other + " not found"}},
      {"closing another window's id", call("resources|close", {{"rid", elsewhere}}),
       json{"err", "resource id " + other + " not found"}},
      {"a menu where a picture belongs", call("image|rgba", {{"rid", second}}),
       json{"err", "resource id " + std::to_string(second) + " is not an image"}},
      {"no id", call("resources|close"),
       json{"err",
            "invalid args `rid` for command `close`: command close missing required key rid"}},
      {"an id that is not a number", call("resources|close", {{"rid", "1"}}),
       json{"err",
            "invalid args `rid` for command `close`: invalid type: string, expected an "
            "integer from 0 to 4294967295"}},
      {"a negative id", call("resources|close", {{"rid", -1}}),
       json{"err",
            "invalid args `rid` for command `close`: invalid type: number, expected an "
            "integer from 0 to 4294967295"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, c.expected) << c.what;

  EXPECT_EQ(call("resources|close", {{"rid", first}}), (json{"ok", nullptr}));
  EXPECT_EQ(call("resources|close", {{"rid", first}}),
            (json{"err", "resource id " + std::to_string(first) + " not found"}));
  EXPECT_EQ(resources_.count("other"), 1u);
  // A freed id is never handed out again.
  const ResourceId next = resources_.add("main", std::make_shared<ImageData>());
  EXPECT_GT(next, elsewhere);
  resources_.forgetWindow("main");
  EXPECT_EQ(resources_.count("main"), 0u);
  EXPECT_EQ(resources_.count("other"), 1u);
}

TEST_F(BuiltInModules, PicturesRoundTrip) {
  const json pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};
  const json rid = ok("image|new", {{"rgba", pixels}, {"width", 2}, {"height", 2}});
  EXPECT_EQ(ok("image|rgba", {{"rid", rid}}), pixels);
  EXPECT_EQ(ok("image|size", {{"rid", rid}}), (json{{"width", 2}, {"height", 2}}));

  const auto png = testing_png::png(2, 2, pixels.get<std::vector<std::uint8_t>>());
  const json decoded = ok("image|from_bytes", {{"bytes", png}});
  EXPECT_EQ(ok("image|rgba", {{"rid", decoded}}), pixels);

  ok("resources|close", {{"rid", rid}});
  EXPECT_EQ(call("image|rgba", {{"rid", rid}})[0], "err");
}

TEST_F(BuiltInModules, PictureErrors) {
  const std::string missing =
      (std::filesystem::temp_directory_path() / "corvane-no-such.png").string();
  const std::string folder = std::filesystem::temp_directory_path().string();
  struct Case {
    const char* command;
    json args;
    std::string error;
  };
  const Case cases[] = {
      {"image|new",
       {{"rgba", {1, 2, 3}}, {"width", 2}, {"height", 2}},
       "invalid args `rgba` for command `new`: image data is 3 bytes, a 2x2 RGBA image needs 16"},
      {"image|new",
       {{"rgba", json::array()}, {"width", 100000}, {"height", 100000}},
       "invalid args `height` for command `new`: image too large: 100000x100000 pixels, the limit "
       "is 33554432"},
      {"image|new",
       {{"rgba", {1, 2, 300, 4}}, {"width", 1}, {"height", 1}},
       "invalid args `rgba` for command `new`: expected bytes from 0 to 255"},
      {"image|new",
       {{"rgba", json::array()}, {"height", 1}},
       "invalid args `width` for command `new`: command new missing required key width"},
      {"image|from_bytes",
       {{"bytes", {1, 2, 3}}},
       "could not decode image: not a PNG or ICO picture"},
      {"image|from_bytes",
       {{"bytes", "iVBORw0KGgo="}},
       "invalid args `bytes` for command `from_bytes`: invalid type: string, expected bytes"},
      {"image|from_path",
       {{"path", missing}},
       "could not read " + missing + ": No such file or directory"},
      {"image|from_path", {{"path", folder}}, "could not read " + folder + ": it is a folder"},
      {"image|from_path", {{"path", std::string("a\0b", 3)}}, "the path contains a NUL character"},
      {"image|from_path", json::object(),
       "invalid args `path` for command `from_path`: command from_path missing required key path"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(call(c.command, c.args), (json{"err", c.error})) << c.command << " " << c.args;
}

std::string tooManyPictures(std::size_t limit) {
  return "too many pictures in this window: the limit is " + std::to_string(limit) +
         "; close some with resources.close";
}

std::string tooManyPictureBytes(std::uint64_t total, std::uint64_t limit) {
  return "too many picture bytes in this window: its pictures would hold " + std::to_string(total) +
         " bytes, the limit is " + std::to_string(limit) + "; close some with resources.close";
}

json pixels(std::uint32_t width, std::uint32_t height) {
  return json(std::vector<std::uint8_t>(std::size_t{width} * height * 4, 7));
}

TEST_F(BuiltInModules, AWindowHoldsAtMost64PicturesUntilItClosesSome) {
  const std::string picture =
      (std::filesystem::temp_directory_path() /
       ("corvane-budget-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
        ".png"))
          .string();
  {
    const auto png = testing_png::png(1, 1, {1, 2, 3, 4});
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  std::vector<json> rids;
  for (std::size_t i = 0; i < kMaxPicturesPerWindow; ++i)
    rids.push_back(ok("image|new", {{"rgba", pixels(1, 1)}, {"width", 1}, {"height", 1}}));
  EXPECT_EQ(resources_.pictureCount("main"), 64u);
  EXPECT_EQ(resources_.pictureBytes("main"), 64u * 4);

  // The 65th is refused however it is made, before its pixels are read, copied or decoded: the
  // missing file and the empty pixel list would otherwise be refused for themselves.
  struct Case {
    const char* command;
    json args;
  };
  const Case past[] = {
      {"image|new", {{"rgba", pixels(1, 1)}, {"width", 1}, {"height", 1}}},
      {"image|new", {{"rgba", json::array()}, {"width", 1}, {"height", 1}}},
      {"image|from_bytes", {{"bytes", testing_png::png(1, 1, {1, 2, 3, 4})}}},
      {"image|from_path", {{"path", picture}}},
      {"image|from_path", {{"path", picture + ".missing"}}},
  };
  for (const Case& c : past)
    EXPECT_EQ(call(c.command, c.args), (json{"err", tooManyPictures(64)})) << c.command << c.args;
  EXPECT_EQ(resources_.pictureCount("main"), 64u);

  // Menus are not pictures; another window has a budget of its own.
  ok("menu|new", {{"kind", "MenuItem"}});
  EXPECT_EQ(call("image|from_path", {{"path", picture}}, "other")[0], "ok");

  // Closing one makes room for exactly one.
  ok("resources|close", {{"rid", rids[10]}});
  EXPECT_EQ(resources_.pictureCount("main"), 63u);
  ok("image|from_path", {{"path", picture}});
  EXPECT_EQ(call("image|from_bytes", {{"bytes", testing_png::png(1, 1, {1, 2, 3, 4})}}),
            (json{"err", tooManyPictures(64)}));

  // A new document starts with all the room.
  resources_.forgetWindow("main");
  EXPECT_EQ(resources_.pictureCount("main"), 0u);
  EXPECT_EQ(resources_.pictureBytes("main"), 0u);
  EXPECT_EQ(resources_.pictureCount("other"), 1u);
  ok("image|from_path", {{"path", picture}});
  std::filesystem::remove(picture);
}

TEST_F(BuiltInModules, PicturesFinishedAfterTheirPageLeftAreFreed) {
  // A decode that ends after a reload or a hand-over: the page that asked has gone, and the
  // picture must neither reach the next page (which could read it by id) nor take its room.
  const DocumentNumber asked = resources_.document("main");
  ok("image|new", {{"rgba", pixels(1, 1)}, {"width", 1}, {"height", 1}});
  resources_.forgetWindow("main");
  const DocumentNumber shown = resources_.document("main");
  EXPECT_NE(shown, asked);
  const std::string replaced = "the page that asked for this picture has been replaced";
  const std::pair<const char*, json> late[] = {
      {"image|new", {{"rgba", pixels(2, 1)}, {"width", 2}, {"height", 1}}},
      {"image|from_bytes", {{"bytes", testing_png::png(1, 1, {1, 2, 3, 4})}}},
  };
  for (const auto& [name, args] : late)
    EXPECT_EQ(call(name, args, "main", asked), (json{"err", replaced})) << name;
  EXPECT_EQ(resources_.count("main"), 0u);
  EXPECT_EQ(resources_.pictureBytes("main"), 0u);
  // Another window's document is its own: its pictures are still kept.
  EXPECT_EQ(call("image|new", {{"rgba", pixels(1, 1)}, {"width", 1}, {"height", 1}}, "other",
                 resources_.document("other"))[0],
            "ok");
  // The page now shown keeps what it makes.
  const json rid = ok("image|new", {{"rgba", pixels(1, 1)}, {"width", 1}, {"height", 1}});
  EXPECT_EQ(ok("image|size", {{"rid", rid}}), (json{{"width", 1}, {"height", 1}}));
  EXPECT_EQ(resources_.document("main"), shown);
}

// Small numbers, so that the edges of the byte budget are cheap to reach.
class SmallPictureBudget : public BuiltInModules {
 protected:
  SmallPictureBudget() : BuiltInModules(PictureBudget{3, 64}) {}
};

TEST_F(SmallPictureBudget, BytesAndCountAtAndPastTheirLimits) {
  ok("image|new", {{"rgba", pixels(2, 2)}, {"width", 2}, {"height", 2}});
  const json second = ok("image|new", {{"rgba", pixels(4, 2)}, {"width", 4}, {"height", 2}});
  ASSERT_EQ(resources_.pictureBytes("main"), 48u);

  // 48 bytes held; a third picture of 16 fills the budget exactly. Each refusal past it comes
  // before the pixels are copied or decoded, which would otherwise be refused for themselves.
  const auto shortPng = testing_png::png(3, 2, {1, 2, 3, 4}, 1, 1);
  struct Case {
    const char* what;
    const char* command;
    json args;
    std::string error;
  };
  const Case cases[] = {
      {"exactly at the byte limit, then the pixels' own error",
       "image|new",
       {{"rgba", json::array()}, {"width", 2}, {"height", 2}},
       "invalid args `rgba` for command `new`: image data is 0 bytes, a 2x2 RGBA image needs 16"},
      {"past the byte limit, before the copy",
       "image|new",
       {{"rgba", json::array()}, {"width", 3}, {"height", 2}},
       tooManyPictureBytes(72, 64)},
      {"one pixel past",
       "image|new",
       {{"rgba", pixels(17, 1)}, {"width", 17}, {"height", 1}},
       tooManyPictureBytes(116, 64)},
      {"past the byte limit, from the header before decoding",
       "image|from_bytes",
       {{"bytes", shortPng}},
       tooManyPictureBytes(72, 64)},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.command, c.args), (json{"err", c.error})) << c.what;

  ok("image|from_bytes",
     {{"bytes", testing_png::png(2, 2, pixels(2, 2).get<std::vector<std::uint8_t>>())}});
  EXPECT_EQ(resources_.pictureCount("main"), 3u);
  EXPECT_EQ(resources_.pictureBytes("main"), 64u);
  // Full on both counts: the count is named first.
  EXPECT_EQ(call("image|new", {{"rgba", pixels(1, 1)}, {"width", 1}, {"height", 1}}),
            (json{"err", tooManyPictures(3)}));

  // A picture a menu shows as an icon still counts once the page closes it, in bytes if no
  // longer as a picture, until the icon lets go of it.
  const json icon = ok("menu|new", {{"kind", "Icon"}, {"options", {{"icon", second}}}});
  ok("resources|close", {{"rid", second}});
  EXPECT_EQ(resources_.pictureCount("main"), 2u);
  EXPECT_EQ(resources_.pictureBytes("main"), 64u);
  EXPECT_EQ((*resources_.menuNode("main", icon[0].get<ResourceId>()))->icon->width, 4u);
  EXPECT_EQ(call("image|new", {{"rgba", pixels(1, 1)}, {"width", 1}, {"height", 1}}),
            (json{"err", tooManyPictureBytes(68, 64)}));
  ok("resources|close", {{"rid", icon[0]}});
  EXPECT_EQ(resources_.pictureBytes("main"), 32u);
  ok("image|new", {{"rgba", pixels(4, 2)}, {"width", 4}, {"height", 2}});
  EXPECT_EQ(call("image|new", {{"rgba", pixels(1, 1)}, {"width", 1}, {"height", 1}}),
            (json{"err", tooManyPictures(3)}));
}

// An icon is fitted to the size the window's menus show it at when the page sets it, and only
// that copy stays: the picture's own bytes go when the page closes it. The copy counts in the
// window's bytes while a menu holds it, and may be refused for them.
TEST_F(SmallPictureBudget, IconsKeepOnlyTheirFittedCopy) {
  backend_.iconSize = 2;
  const json picture = ok("image|new", {{"rgba", pixels(4, 2)}, {"width", 4}, {"height", 2}});
  const json icon = ok("menu|new", {{"kind", "Icon"}, {"options", {{"icon", picture}}}})[0];
  const json later = ok("menu|new", {{"kind", "Icon"}})[0];
  ok("menu|set_icon", {{"rid", later}, {"icon", picture}});
  for (const json& rid : {icon, later}) {
    const auto shown = (*resources_.menuNode("main", rid.get<ResourceId>()))->icon;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 2u);
    EXPECT_EQ(shown->height, 1u);
  }
  EXPECT_EQ(resources_.pictureBytes("main"), 32u + 2 * 8);
  ok("resources|close", {{"rid", picture}});
  EXPECT_EQ(resources_.pictureBytes("main"), 16u);
  ok("menu|set_icon", {{"rid", later}, {"icon", nullptr}});
  EXPECT_EQ(resources_.pictureBytes("main"), 8u);

  // 8 + 48 held: a third copy of 8 fills the budget, a fourth is one copy too many.
  const json large = ok("image|new", {{"rgba", pixels(6, 2)}, {"width", 6}, {"height", 2}});
  ok("menu|set_icon", {{"rid", later}, {"icon", large}});
  EXPECT_EQ(resources_.pictureBytes("main"), 64u);
  EXPECT_EQ(
      call("menu|new", {{"kind", "Icon"}, {"options", {{"icon", large}}}}),
      (json{"err", "invalid args `options` for command `new`: " + tooManyPictureBytes(72, 64)}));
  EXPECT_EQ(
      call("menu|set_icon", {{"rid", icon}, {"icon", large}}),
      (json{"err", "invalid args `icon` for command `set_icon`: " + tooManyPictureBytes(72, 64)}));
}

TEST(PictureBudget, TheLargestPictureFitsTwiceAndNotOneByteMore) {
  const std::uint64_t largest = kMaxImagePixels * 4;
  ResourceTable table;
  struct Case {
    std::uint64_t bytes;
    std::string error;  // empty: room
  };
  const Case cases[] = {
      {0, ""},
      {largest, ""},
      {2 * largest, ""},
      {2 * largest + 1, tooManyPictureBytes(2 * largest + 1, 256ull << 20)},
      {~0ull, tooManyPictureBytes(~0ull, 256ull << 20)},
  };
  for (const Case& c : cases) {
    Result<void> room = table.checkPictureRoom("main", c.bytes);
    EXPECT_EQ(room.ok() ? "" : room.error().message, c.error) << c.bytes;
  }
  // Once something is held, the total named is what the window would hold, without wrapping.
  table.add("main", std::make_shared<ImageData>(ImageData{1, 1, {1, 2, 3, 4}}));
  EXPECT_EQ(table.checkPictureRoom("main", ~0ull).error().message,
            tooManyPictureBytes(~0ull, 256ull << 20));
  EXPECT_EQ(table.checkPictureRoom("main", 2 * largest - 3).error().message,
            tooManyPictureBytes(2 * largest + 1, 256ull << 20));
}

// Two workers that both saw room for one more picture: only one of them gets it in, at the count
// edge and at the byte edge alike.
TEST(PictureBudget, TwoWorkersAtTheEdgeCannotBothGetIn) {
  struct Case {
    const char* what;
    PictureBudget budget;
    std::size_t heldPictures;  // of 4 bytes each
    std::uint32_t addedWidth;  // of one row
  };
  const Case cases[] = {
      {"the last picture", {3, 1000}, 2, 1},
      {"the last bytes", {10, 16}, 2, 2},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 100; ++round) {
      ResourceTable table(c.budget);
      for (std::size_t i = 0; i < c.heldPictures; ++i)
        ASSERT_TRUE(
            table.addPicture("main", 0, std::make_shared<ImageData>(ImageData{1, 1, {0, 0, 0, 0}}))
                .ok());
      const std::uint64_t bytes = std::uint64_t{c.addedWidth} * 4;
      ASSERT_TRUE(table.checkPictureRoom("main", bytes).ok()) << c.what;
      std::atomic<int> ready{0};
      std::atomic<int> added{0};
      auto worker = [&] {
        auto image = std::make_shared<ImageData>(
            ImageData{c.addedWidth, 1, std::vector<std::uint8_t>(bytes, 9)});
        ++ready;
        while (ready.load() < 2) {
        }
        if (table.addPicture("main", 0, std::move(image)).ok()) ++added;
      };
      std::thread one(worker), two(worker);
      one.join();
      two.join();
      ASSERT_EQ(added.load(), 1) << c.what << " in round " << round;
      ASSERT_EQ(table.pictureCount("main"), c.heldPictures + 1) << c.what;
      ASSERT_EQ(table.pictureBytes("main"), c.heldPictures * 4 + bytes) << c.what;
    }
  }
}

TEST_F(BuiltInModules, AcceleratorsParseOrSayWhy) {
  struct Good {
    const char* text;
    unsigned modifiers;
    const char* key;
  };
  const Good good[] = {
      {"CmdOrCtrl+Shift+S", kModControl | kModShift, "S"},
      {"ctrl+alt+delete", kModControl | kModAlt, "Delete"},
      {"F5", 0, "F5"},
      {"Alt+F24", kModAlt, "F24"},
      {"Super+KeyK", kModSuper, "K"},
      {"Ctrl++", kModControl, "Plus"},
      {"Ctrl+ ArrowUp ", kModControl, "Up"},
      {"Shift+/", kModShift, "Slash"},
      {"Option+Digit3", kModAlt, "3"},
  };
  for (const Good& g : good) {
    auto parsed = parseAccelerator(g.text);
    ASSERT_TRUE(parsed.ok()) << g.text << ": " << parsed.error().message;
    EXPECT_EQ(*parsed, (Accelerator{g.modifiers, g.key})) << g.text;
  }
  EXPECT_EQ(parseAccelerator("CmdOrCtrl+Shift+S")->label(), "Ctrl+Shift+S");

  const std::pair<const char*, const char*> bad[] = {
      {"", "invalid accelerator ``: it is empty"},
      {"Ctrl+", "invalid accelerator `Ctrl+`: it has modifiers but no key"},
      {"Ctrl+Nope", "invalid accelerator `Ctrl+Nope`: unknown key `Nope`"},
      {"Hyper+A", "invalid accelerator `Hyper+A`: unknown modifier `Hyper`"},
      {"Ctrl+Control+A", "invalid accelerator `Ctrl+Control+A`: modifier `Control` appears twice"},
      {"A+B", "invalid accelerator `A+B`: unknown modifier `A`"},
      {"F25", "invalid accelerator `F25`: unknown key `F25`"},
      {"Ctrl+ +A", "invalid accelerator `Ctrl+ +A`: a part between \"+\" is empty"},
  };
  for (const auto& [text, error] : bad) {
    auto parsed = parseAccelerator(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_EQ(parsed.error().message, error);
  }
}

// A menu as a page builds it in one call, with one of each kind of item.
json sampleMenu() {
  return {
      {"kind", "Menu"},
      {"options",
       {{"id", "context"},
        {"items",
         {{{"kind", "MenuItem"}, {"id", "open"}, {"text", "Open"}, {"accelerator", "CmdOrCtrl+O"}},
          {{"kind", "Check"}, {"id", "wrap"}, {"text", "Wrap"}, {"checked", true}},
          {{"kind", "MenuItem"}, {"id", "off"}, {"text", "Off"}, {"enabled", false}},
          {{"kind", "Predefined"}, {"item", "Separator"}},
          {{"kind", "Submenu"},
           {"text", "Edit"},
           {"items", {{{"kind", "Predefined"}, {"item", "Copy"}}}}}}}}}};
}

TEST_F(BuiltInModules, APoppedUpMenuShowsItsItemsAndReportsActivations) {
  const json created = ok("menu|new", sampleMenu());
  ASSERT_TRUE(created.is_array());
  EXPECT_EQ(created[1], "context");
  const json items = ok("menu|items", {{"rid", created[0]}});
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0][1], "MenuItem");
  EXPECT_EQ(items[4][1], "Submenu");
  EXPECT_EQ(ok("menu|get", {{"rid", created[0]}, {"id", "wrap"}}), items[1]);
  EXPECT_EQ(ok("menu|get", {{"rid", created[0]}, {"id", "nothing"}}), nullptr);

  ok("menu|popup", {{"rid", created[0]}, {"at", {{"x", 10}, {"y", 20.5}}}});
  ASSERT_EQ(backend_.calls.popups.size(), 1u);
  const StubBackend::Popup popup = backend_.calls.popups[0];
  EXPECT_EQ(popup.window, "main");
  EXPECT_EQ(popup.at.x, 10.0);
  EXPECT_EQ(popup.at.y, 20.5);
  const std::vector<MenuEntry>& entries = popup.entries;
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].text, "Open");
  EXPECT_EQ(entries[0].accelerator->label(), "Ctrl+O");
  EXPECT_TRUE(entries[1].checked);
  EXPECT_FALSE(entries[2].enabled);
  EXPECT_TRUE(entries[3].separator);
  ASSERT_EQ(entries[4].items.size(), 1u);
  EXPECT_EQ(entries[4].items[0].text, "Copy");
  EXPECT_EQ(entries[4].items[0].accelerator->label(), "Ctrl+C");

  // Nothing reaches a page that does not listen; then one event per activation of a plain or
  // check item, none for a disabled or predefined one. A pop-up reports one choice, so each is
  // made in the menu popped up again.
  const auto choose = [&](ResourceId rid) {
    ok("menu|popup", {{"rid", created[0]}});
    backend_.calls.popups.back().activated(rid);
  };
  popup.activated(entries[0].rid);
  EXPECT_TRUE(delivered().empty());
  events_.listen("main", kMenuEvent, 1);
  choose(entries[0].rid);
  choose(entries[1].rid);
  choose(entries[2].rid);
  choose(entries[4].items[0].rid);
  choose(9999);
  using Events = std::vector<std::pair<std::string, json>>;
  EXPECT_EQ(delivered(), (Events{{kMenuEvent, {{"id", "open"}, {"rid", entries[0].rid}}},
                                 {kMenuEvent, {{"id", "wrap"}, {"rid", entries[1].rid}}}}));
  // The check item flipped; the predefined item did its own thing.
  EXPECT_EQ(ok("menu|is_checked", {{"rid", entries[1].rid}}), false);
  using Editing = std::vector<std::pair<std::string, EditingCommand>>;
  EXPECT_EQ(backend_.calls.editing, (Editing{{"main", EditingCommand::Copy}}));
}

TEST_F(BuiltInModules, MenuItemsChangeAndAWindowMenuFollows) {
  const json menu = ok("menu|new", {{"kind", "Menu"}});
  const json item = ok("menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "First"}}}});
  const json quit = ok("menu|new", {{"kind", "Predefined"}, {"options", {{"item", "Quit"}}}});
  EXPECT_EQ(item[1], std::to_string(item[0].get<ResourceId>()));  // an id when the page gives none
  ok("menu|append", {{"rid", menu[0]}, {"items", {item[0]}}});
  ok("menu|prepend", {{"rid", menu[0]}, {"items", quit[0]}});
  ok("menu|insert",
     {{"rid", menu[0]}, {"items", {{{"kind", "Check"}, {"text", "Middle"}}}}, {"position", 1}});

  EXPECT_EQ(ok("menu|set_as_window_menu", {{"rid", menu[0]}}), nullptr);
  ASSERT_EQ(backend_.calls.windowMenus.size(), 1u);
  // The bar as the window shows it, changed in place since it was set.
  const auto shownTexts = [&] {
    std::vector<std::string> texts;
    for (const MenuEntry& entry : *backend_.windowSnapshotOfBar()) texts.push_back(entry.text);
    return texts;
  };
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Quit", "Middle", "First"}));

  ok("menu|set_text", {{"rid", item[0]}, {"text", "Renamed"}});
  EXPECT_EQ(ok("menu|text", {{"rid", item[0]}}), "Renamed");
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Quit", "Middle", "Renamed"}));
  ok("menu|set_enabled", {{"rid", item[0]}, {"enabled", false}});
  EXPECT_EQ(ok("menu|is_enabled", {{"rid", item[0]}}), false);
  ok("menu|set_accelerator", {{"rid", item[0]}, {"accelerator", "Alt+R"}});
  ASSERT_TRUE(backend_.windowSnapshotOfBar()->back().accelerator);
  EXPECT_EQ(backend_.windowSnapshotOfBar()->back().accelerator->label(), "Alt+R");
  ok("menu|remove", {{"rid", menu[0]}, {"item", item[0]}});
  EXPECT_EQ(ok("menu|remove_at", {{"rid", menu[0]}, {"position", 0}}),
            (json{quit[0], "Predefined"}));
  EXPECT_EQ(ok("menu|remove_at", {{"rid", menu[0]}, {"position", 5}}), nullptr);
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Middle"}));

  // Quit from the menu bar ends the program.
  ok("menu|append", {{"rid", menu[0]}, {"items", quit[0]}});
  backend_.calls.windowMenuActivated(quit[0].get<ResourceId>());
  EXPECT_EQ(backend_.calls.endedWith, 0);

  // Replacing the bar answers the old menu; a new document takes the bar away.
  const json other = ok("menu|create_default");
  EXPECT_EQ(ok("menu|set_as_window_menu", {{"rid", other[0]}}), (json{menu[0], "Menu"}));
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"File", "Edit", "Window"}));
  menus_.forgetWindow("main");
  EXPECT_FALSE(backend_.calls.windowMenus.back().second.has_value());
}

TEST_F(BuiltInModules, MenuCommandsRefuseWhatTheyCannotDo) {
  const json menu = ok("menu|new", {{"kind", "Menu"}});
  const json sub = ok("menu|new", {{"kind", "Submenu"}, {"options", {{"text", "Sub"}}}});
  const json item = ok("menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "Item"}}}});
  ok("menu|append", {{"rid", menu[0]}, {"items", sub[0]}});
  const ResourceId elsewhere = resources_.add("other", std::make_shared<MenuNode>());
  const std::string rid = std::to_string(item[0].get<ResourceId>());
  struct Case {
    const char* command;
    json args;
    std::string error;
  };
  const Case cases[] = {
      {"menu|new", json::object(),
       "invalid args `kind` for command `new`: command new missing required key kind"},
      {"menu|new",
       {{"kind", "Tray"}},
       "invalid args `kind` for command `new`: unknown kind `Tray`, expected Menu, Submenu, "
       "MenuItem, Check, Icon or Predefined"},
      {"menu|new",
       {{"kind", "MenuItem"}, {"options", {{"accelerator", "Ctrl+Nope"}}}},
       "invalid args `options` for command `new`: invalid accelerator `Ctrl+Nope`: unknown key "
       "`Nope`"},
      {"menu|new",
       {{"kind", "Predefined"}, {"options", {{"item", "About"}}}},
       "invalid args `options` for command `new`: `item` must name a predefined item: Separator, "
       "Copy, Cut, Paste, SelectAll, Undo, Redo, Minimize, Maximize, CloseWindow or Quit"},
      {"menu|new",
       {{"kind", "Icon"}, {"options", {{"icon", item[0]}}}},
       "invalid args `options` for command `new`: resource id " + rid + " is not an image"},
      {"menu|append",
       {{"rid", sub[0]}, {"items", menu[0]}},
       "invalid args `items` for command `append`: a Menu cannot go into another menu; use a "
       "Submenu"},
      {"menu|append",
       {{"rid", sub[0]}, {"items", sub[0]}},
       "invalid args `items` for command `append`: a menu cannot go into itself"},
      {"menu|append",
       {{"rid", item[0]}, {"items", sub[0]}},
       "invalid args `rid` for command `append`: a MenuItem is not a menu or submenu"},
      {"menu|append",
       {{"rid", menu[0]}, {"items", elsewhere}},
       "invalid args `items` for command `append`: resource id " + std::to_string(elsewhere) +
           " not found"},
      {"menu|text",
       {{"rid", elsewhere}},
       "invalid args `rid` for command `text`: resource id " + std::to_string(elsewhere) +
           " not found"},
      {"menu|text",
       {{"rid", menu[0]}},
       "invalid args `rid` for command `text`: a Menu has no text"},
      {"menu|is_checked",
       {{"rid", item[0]}},
       "invalid args `rid` for command `is_checked`: a MenuItem has no checked state"},
      {"menu|set_checked",
       {{"rid", item[0]}, {"checked", "yes"}},
       "invalid args `checked` for command `set_checked`: invalid type: string, expected a "
       "boolean"},
      {"menu|set_accelerator",
       {{"rid", item[0]}, {"accelerator", "Shift"}},
       "invalid args `accelerator` for command `set_accelerator`: invalid accelerator `Shift`: "
       "it has modifiers but no key"},
      {"menu|remove",
       {{"rid", sub[0]}, {"item", item[0]}},
       "invalid args `item` for command `remove`: the item is not in this menu"},
      {"menu|popup", json::object(),
       "invalid args `rid` for command `popup`: command popup missing required key rid"},
      {"menu|popup",
       {{"rid", menu[0]}, {"at", {{"x", "1"}}}},
       "invalid args `at` for command `popup`: expected an object {x, y} of numbers"},
      {"menu|popup",
       {{"rid", menu[0]}, {"window", "other"}},
       "invalid args `window` for command `popup`: a menu pops up only over its own window"},
      {"menu|set_as_window_menu",
       {{"rid", sub[0]}},
       "invalid args `rid` for command `set_as_window_menu`: only a Menu can be a window's menu "
       "bar"},
      {"menu|set_as_app_menu",
       {{"rid", menu[0]}},
       "set_as_app_menu is not supported on this platform"},
      {"menu|set_as_help_menu_for_nsapp",
       {{"rid", sub[0]}},
       "set_as_help_menu_for_nsapp is not supported on this platform"},
      {"menu|set_as_windows_menu_for_nsapp",
       {{"rid", sub[0]}},
       "set_as_windows_menu_for_nsapp is not supported on this platform"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(call(c.command, c.args), (json{"err", c.error})) << c.command << " " << c.args;
  // A failed call changed nothing.
  EXPECT_EQ(ok("menu|items", {{"rid", sub[0]}}), json::array());
  EXPECT_TRUE(backend_.calls.popups.empty());
}

TEST_F(BuiltInModules, AnItemAppearsInAMenuTreeOnlyOnce) {
  auto make = [&](const char* kind, json options = json::object()) {
    return ok("menu|new", {{"kind", kind}, {"options", std::move(options)}})[0];
  };
  // bar: [file: [open], edit]; loose: [shared], a tree of its own.
  const json open = make("MenuItem", {{"text", "Open"}});
  const json file = make("Submenu", {{"text", "File"}, {"items", {open}}});
  const json edit = make("Submenu", {{"text", "Edit"}});
  const json bar = make("Menu", {{"items", {file, edit}}});
  const json shared = make("MenuItem", {{"text", "Shared"}});
  const json loose = make("Submenu", {{"text", "Loose"}, {"items", {shared}}});
  const json fresh = make("MenuItem", {{"text", "Fresh"}});
  const json inner = make("MenuItem", {{"text", "Inner"}});
  const json other = make("Submenu", {{"text", "Other"}, {"items", {inner}}});
  // The same item in two separate trees is no repetition.
  ok("menu|append", {{"rid", edit}, {"items", shared}});

  const std::string already = "the item is already in this menu";
  const std::string holds = "the submenu holds an item that is already in this menu";
  struct Case {
    const char* what;
    const char* command;
    json args;
    std::string why;  // after "invalid args `<key>` for command `<command>`: "
  };
  const Case cases[] = {
      {"directly, again", "menu|append", {{"rid", file}, {"items", open}}, already},
      {"prepended", "menu|prepend", {{"rid", file}, {"items", open}}, already},
      {"inserted", "menu|insert", {{"rid", file}, {"items", open}, {"position", 0}}, already},
      {"into the menu above the one holding it",
       "menu|append",
       {{"rid", bar}, {"items", open}},
       already},
      {"into a sibling submenu", "menu|append", {{"rid", edit}, {"items", open}}, already},
      {"a submenu into its own menu again",
       "menu|append",
       {{"rid", bar}, {"items", edit}},
       already},
      {"twice in one call", "menu|append", {{"rid", edit}, {"items", {fresh, fresh}}}, already},
      {"a submenu and its own item in one call",
       "menu|append",
       {{"rid", edit}, {"items", {other, inner}}},
       already},
      {"an item and a submenu holding it in one call",
       "menu|append",
       {{"rid", file}, {"items", {fresh, inner, other}}},
       holds},
      {"a submenu sharing an item with the tree",
       "menu|append",
       {{"rid", bar}, {"items", loose}},
       holds},
      {"a submenu sharing an item, nested",
       "menu|append",
       {{"rid", file}, {"items", loose}},
       holds},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.command).substr(5);
    EXPECT_EQ(call(c.command, c.args),
              (json{"err", "invalid args `items` for command `" + name + "`: " + c.why}))
        << c.what;
  }
  // At creation, the items given are held to the same rule.
  EXPECT_EQ(call("menu|new", {{"kind", "Submenu"}, {"options", {{"items", {fresh, fresh}}}}}),
            (json{"err", "invalid args `options` for command `new`: " + already}));
  EXPECT_EQ(call("menu|new", {{"kind", "Menu"}, {"options", {{"items", {other, inner}}}}}),
            (json{"err", "invalid args `options` for command `new`: " + already}));
  EXPECT_EQ(call("menu|new", {{"kind", "Menu"}, {"options", {{"items", {inner, other}}}}}),
            (json{"err", "invalid args `options` for command `new`: " + holds}));
  // A refused call changed nothing.
  const auto listed = [&](const json& rid) { return ok("menu|items", {{"rid", rid}}); };
  EXPECT_EQ(listed(bar), (json{{file, "Submenu"}, {edit, "Submenu"}}));
  EXPECT_EQ(listed(file), (json{{open, "MenuItem"}}));
  EXPECT_EQ(listed(edit), (json{{shared, "MenuItem"}}));
  EXPECT_EQ(listed(loose), (json{{shared, "MenuItem"}}));
  EXPECT_EQ(listed(other), (json{{inner, "MenuItem"}}));

  // Taken out, an item may go in elsewhere in the tree, and back.
  ok("menu|remove", {{"rid", file}, {"item", open}});
  ok("menu|append", {{"rid", edit}, {"items", open}});
  EXPECT_EQ(ok("menu|remove_at", {{"rid", edit}, {"position", 1}}), (json{open, "MenuItem"}));
  ok("menu|prepend", {{"rid", bar}, {"items", open}});
  ok("menu|remove", {{"rid", edit}, {"item", shared}});
  ok("menu|append", {{"rid", bar}, {"items", loose}});
  EXPECT_EQ(listed(bar),
            (json{{open, "MenuItem"}, {file, "Submenu"}, {edit, "Submenu"}, {loose, "Submenu"}}));
}

// Listing one node twice at every level would make a tree of 2^d entries from d + 2 requests.
// The second listing is refused at every level, whichever way the page tries it, and the menu
// shown holds one entry per node built.
TEST_F(BuiltInModules, DoublingAMenuLevelByLevelIsRefusedAtTheSecondListing) {
  constexpr int kDepth = 16;
  const std::string already = "the item is already in this menu";
  json below = ok("menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "Leaf"}}}})[0];
  for (int level = 0; level < kDepth; ++level) {
    // Twice in one call, and at creation.
    EXPECT_EQ(call("menu|new", {{"kind", "Submenu"}, {"options", {{"items", {below, below}}}}}),
              (json{"err", "invalid args `options` for command `new`: " + already}));
    const json level1 = ok("menu|new", {{"kind", "Submenu"}})[0];
    ok("menu|append", {{"rid", level1}, {"items", below}});
    // Twice in two calls.
    EXPECT_EQ(call("menu|append", {{"rid", level1}, {"items", below}}),
              (json{"err", "invalid args `items` for command `append`: " + already}));
    // Through a second submenu already in the level: the node is in the tree above it.
    const json side = ok("menu|new", {{"kind", "Submenu"}})[0];
    ok("menu|append", {{"rid", level1}, {"items", side}});
    EXPECT_EQ(call("menu|append", {{"rid", side}, {"items", below}}),
              (json{"err", "invalid args `items` for command `append`: " + already}));
    // Through a second submenu that holds it, put in afterwards.
    const json holder = ok("menu|new", {{"kind", "Submenu"}})[0];
    ok("menu|append", {{"rid", holder}, {"items", below}});
    EXPECT_EQ(call("menu|append", {{"rid", level1}, {"items", holder}}),
              (json{"err",
                    "invalid args `items` for command `append`: the submenu holds an item that "
                    "is already in this menu"}));
    ok("resources|close", {{"rid", holder}});
    below = level1;
  }
  const json bar = ok("menu|new", {{"kind", "Menu"}, {"options", {{"items", {below}}}}})[0];
  ok("menu|set_as_window_menu", {{"rid", bar}});
  ASSERT_FALSE(backend_.calls.windowMenus.empty());
  std::function<std::size_t(const std::vector<MenuEntry>&)> entries =
      [&](const std::vector<MenuEntry>& items) {
        std::size_t total = items.size();
        for (const MenuEntry& entry : items) total += entries(entry.items);
        return total;
      };
  // Per level: the submenu and its side submenu; and the leaf.
  EXPECT_EQ(entries(*backend_.calls.windowMenus.back().second), std::size_t{2 * kDepth + 1});
}

// Each module's argument refusals name the argument that is wrong, in the bridge's words.
TEST_F(BuiltInModules, ArgumentRefusalsNameTheWrongKey) {
  const json item = ok("menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "A"}}}})[0];
  const json menu = ok("menu|new", {{"kind", "Menu"}})[0];
  const json picture = ok("image|new", {{"rgba", pixels(1, 1)}, {"width", 1}, {"height", 1}});
  struct Case {
    const char* command;
    json args;
    const char* key;  // the argument the refusal must name
  };
  const Case cases[] = {
      {"event|listen", {{"event", 5}, {"handler", 1}}, "event"},
      {"event|listen", {{"event", "a"}, {"handler", "x"}}, "handler"},
      {"event|emit_to", {{"event", "a"}, {"target", 5}}, "target"},
      {"window|monitor_from_point", {{"x", "left"}, {"y", 0}}, "x"},
      {"path|join", {{"paths", "a"}}, "paths"},
      {"path|resolve_directory", {{"directory", 99}}, "directory"},
      {"resources|close", {{"rid", -1}}, "rid"},
      {"image|new", {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}}, "rgba"},
      {"image|new", {{"rgba", json::array()}, {"width", 0}, {"height", 1}}, "width"},
      {"image|new", {{"rgba", json::array()}, {"width", 1}, {"height", 0}}, "height"},
      {"image|new", {{"rgba", json::array()}, {"width", 8192}, {"height", 8192}}, "height"},
      {"image|rgba", {{"rid", "one"}}, "rid"},
      {"image|from_bytes", {{"bytes", {1, 256}}}, "bytes"},
      {"menu|new", {{"kind", "Window"}}, "kind"},
      {"menu|new",
       {{"kind", "Submenu"}, {"options", {{"items", {{{"kind", "Window"}}}}}}},
       "options"},
      {"menu|new", {{"kind", "MenuItem"}, {"options", {{"text", 5}}}}, "options"},
      {"menu|append", {{"rid", menu}, {"items", "x"}}, "items"},
      {"menu|append", {{"rid", item}, {"items", json::array()}}, "rid"},
      {"menu|insert", {{"rid", menu}, {"items", json::array()}, {"position", -2}}, "position"},
      {"menu|remove", {{"rid", menu}, {"item", item}}, "item"},
      {"menu|popup", {{"rid", menu}, {"at", {{"x", "left"}}}}, "at"},
      {"menu|set_text", {{"rid", item}, {"text", 5}}, "text"},
      {"menu|set_checked", {{"rid", item}, {"checked", "yes"}}, "checked"},
      {"menu|set_accelerator", {{"rid", item}, {"accelerator", "Ctrl+Nothing"}}, "accelerator"},
      {"menu|set_icon", {{"rid", item}, {"icon", picture}}, "rid"},
  };
  for (const Case& c : cases) {
    const json answer = call(c.command, c.args);
    const std::string command = std::string(c.command).substr(std::string(c.command).find('|') + 1);
    const std::string prefix =
        std::string("invalid args `") + c.key + "` for command `" + command + "`: ";
    ASSERT_EQ(answer[0], "err") << c.command << " " << c.args;
    EXPECT_TRUE(answer[1].get<std::string>().starts_with(prefix))
        << c.command << " " << c.args << ": " << answer[1];
  }
  EXPECT_EQ(call("menu|new", {{"kind", "Window"}}),
            (json{"err",
                  "invalid args `kind` for command `new`: unknown kind `Window`, expected Menu, "
                  "Submenu, MenuItem, Check, Icon or Predefined"}));
}

// A chain of submenus one request at a time would otherwise grow without end, and showing,
// matching or freeing it goes down level by level.
TEST_F(BuiltInModules, MenuTreesAreAtMost32LevelsDeep) {
  const std::string deeper = "the menu would be more than 32 levels deep";
  // A leaf under 30 submenus is 31 levels; under a Menu, 32.
  const json leaf = ok("menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "Leaf"}}}})[0];
  json tall = leaf, deepest;
  for (int level = 0; level < 30; ++level) {
    tall = ok("menu|new", {{"kind", "Submenu"}, {"options", {{"items", {tall}}}}})[0];
    if (level == 0) deepest = tall;
  }
  ok("menu|new", {{"kind", "Menu"}, {"options", {{"items", {tall}}}}});
  // At the bottom: an item beside the leaf still fits; a submenu holding one does not.
  ok("menu|append", {{"rid", deepest}, {"items", ok("menu|new", {{"kind", "MenuItem"}})[0]}});
  const json pair = ok("menu|new", {{"kind", "Submenu"}, {"options", {{"items", {leaf}}}}})[0];
  EXPECT_EQ(call("menu|append", {{"rid", deepest}, {"items", pair}}),
            (json{"err", "invalid args `items` for command `append`: " + deeper}));
  // At the top: the same 31 levels under a second submenu fit, that submenu under a Menu not.
  const json above = ok("menu|new", {{"kind", "Submenu"}, {"options", {{"items", {tall}}}}})[0];
  EXPECT_EQ(call("menu|new", {{"kind", "Menu"}, {"options", {{"items", {above}}}}}),
            (json{"err", "invalid args `options` for command `new`: " + deeper}));
  const json bar = ok("menu|new", {{"kind", "Menu"}})[0];
  EXPECT_EQ(call("menu|append", {{"rid", bar}, {"items", above}}),
            (json{"err", "invalid args `items` for command `append`: " + deeper}));
}

// Every tree a node is in counts what goes in under it, however deep, and refuses the item past
// its 1,000th; what goes out makes room again.
TEST_F(BuiltInModules, MenuTreesHoldAtMost1000Items) {
  const std::string fuller = "the menu would hold more than 1000 items";
  const auto items = [](std::size_t count) {
    json list = json::array();
    for (std::size_t i = 0; i < count; ++i) list.push_back({{"kind", "MenuItem"}});
    return list;
  };
  // bar: [wide: 2 items and 6 submenus of 165]: 999 items in all. other: [wide] too. A menu shows
  // at most 200 items at once, so a tree this large is spread over submenus.
  json wideItems = items(2);
  for (int i = 0; i < 6; ++i) wideItems.push_back({{"kind", "Submenu"}, {"items", items(165)}});
  const json wide = ok("menu|new", {{"kind", "Submenu"}, {"options", {{"items", wideItems}}}})[0];
  const json bar = ok("menu|new", {{"kind", "Menu"}, {"options", {{"items", {wide}}}}})[0];
  const json other = ok("menu|new", {{"kind", "Menu"}, {"options", {{"items", {wide}}}}})[0];
  json tooMany = json::array();
  for (int i = 0; i < 5; ++i) tooMany.push_back({{"kind", "Submenu"}, {"items", items(200)}});
  EXPECT_EQ(call("menu|new", {{"kind", "Menu"}, {"options", {{"items", tooMany}}}}),
            (json{"err", "invalid args `options` for command `new`: " + fuller}));
  const json last = ok("menu|new", {{"kind", "MenuItem"}})[0];
  struct Case {
    const char* what;
    const char* command;
    json args;
  };
  ok("menu|append", {{"rid", bar}, {"items", last}});  // the 1,000th
  const Case past[] = {
      {"into the full tree's topmost menu", "menu|append", {{"rid", bar}, {"items", items(1)}}},
      {"into a submenu of it, by way of another tree",
       "menu|prepend",
       {{"rid", wide}, {"items", items(1)}}},
      {"a submenu holding one item, into the other tree that had room for one",
       "menu|append",
       {{"rid", other}, {"items", {{{"kind", "Submenu"}, {"items", items(1)}}}}}},
  };
  for (const Case& c : past)
    EXPECT_EQ(call(c.command, c.args),
              (json{"err", "invalid args `items` for command `" + std::string(c.command).substr(5) +
                               "`: " + fuller}))
        << c.what;
  EXPECT_EQ(ok("menu|items", {{"rid", other}}).size(), 1u);
  ok("menu|remove", {{"rid", bar}, {"item", last}});
  ok("menu|append", {{"rid", wide}, {"items", items(1)}});
  ok("menu|remove_at", {{"rid", wide}, {"position", 0}});
  ok("menu|append", {{"rid", other}, {"items", last}});
}

// The shown entries' texts, submenus' items in brackets: "File[Open Wrap] Quit".
std::string describeEntries(const std::vector<MenuEntry>& entries) {
  std::string text;
  for (const MenuEntry& shown : entries) {
    if (!text.empty()) text += ' ';
    text += shown.text;
    if (shown.kind == MenuKind::Check && shown.checked) text += "(x)";
    if (shown.kind == MenuKind::Submenu) text += "[" + describeEntries(shown.items) + "]";
  }
  return text;
}

// After each command, the bar changes only where its tree changed: the one entry, or the items
// that went in or out, named by their way down from the bar. The native bar is never built again,
// and what it shows stays the menu's own.
TEST_F(BuiltInModules, TheMenuBarChangesOnlyWhereItsTreeChanged) {
  auto make = [&](const char* kind, json options = json::object()) {
    return ok("menu|new", {{"kind", kind}, {"options", std::move(options)}})[0];
  };
  const json open = make("MenuItem", {{"text", "Open"}});
  const json wrap = make("Check", {{"text", "Wrap"}});
  const json file = make("Submenu", {{"text", "File"}, {"items", {open, wrap}}});
  const json quit = make("MenuItem", {{"text", "Quit"}});
  const json bar = make("Menu", {{"items", {file, quit}}});
  const json inner = make("MenuItem", {{"text", "Inner"}});
  const json loose = make("Submenu", {{"text", "Loose"}, {"items", {inner}}});
  ok("menu|set_as_window_menu", {{"rid", bar}});
  events_.listen("main", kMenuEvent, 1);

  using Kind = MenuBarUpdate::Kind;
  using Path = std::vector<std::size_t>;
  struct Case {
    const char* what;
    const char* command;
    json args;
    std::optional<Kind> kind;  // nothing: the bar is left alone
    Path menu;
    std::size_t position;
    std::string entries;  // the entries shown, as describeEntries writes them
    std::string bar;      // the whole bar afterwards
  };
  const Case cases[] = {
      {"an item's text",
       "menu|set_text",
       {{"rid", open}, {"text", "Open..."}},
       Kind::Change,
       {0},
       0,
       "Open...",
       "File[Open... Wrap] Quit"},
      {"a check's state",
       "menu|set_checked",
       {{"rid", wrap}, {"checked", true}},
       Kind::Change,
       {0},
       1,
       "Wrap(x)",
       "File[Open... Wrap(x)] Quit"},
      {"a submenu's text, without its items",
       "menu|set_text",
       {{"rid", file}, {"text", "Files"}},
       Kind::Change,
       {},
       0,
       "Files[]",
       "Files[Open... Wrap(x)] Quit"},
      {"a node outside the bar",
       "menu|set_text",
       {{"rid", inner}, {"text", "In"}},
       std::nullopt,
       {},
       0,
       "",
       "Files[Open... Wrap(x)] Quit"},
      {"items into a menu outside the bar",
       "menu|append",
       {{"rid", loose}, {"items", {{{"kind", "MenuItem"}, {"text", "Out"}}}}},
       std::nullopt,
       {},
       0,
       "",
       "Files[Open... Wrap(x)] Quit"},
      {"a new item past a submenu's end goes at its end",
       "menu|insert",
       {{"rid", file}, {"items", {{{"kind", "MenuItem"}, {"text", "Save"}}}}, {"position", 9}},
       Kind::Insert,
       {0},
       2,
       "Save",
       "Files[Open... Wrap(x) Save] Quit"},
      {"a submenu from outside, with its items",
       "menu|prepend",
       {{"rid", bar}, {"items", loose}},
       Kind::Insert,
       {},
       0,
       "Loose[In Out]",
       "Loose[In Out] Files[Open... Wrap(x) Save] Quit"},
      {"inside it now",
       "menu|set_text",
       {{"rid", inner}, {"text", "Inner"}},
       Kind::Change,
       {0},
       0,
       "Inner",
       "Loose[Inner Out] Files[Open... Wrap(x) Save] Quit"},
      {"an item out of a submenu",
       "menu|remove",
       {{"rid", file}, {"item", open}},
       Kind::Remove,
       {1},
       0,
       "",
       "Loose[Inner Out] Files[Wrap(x) Save] Quit"},
      {"an item out of the bar",
       "menu|remove_at",
       {{"rid", bar}, {"position", 2}},
       Kind::Remove,
       {},
       2,
       "",
       "Loose[Inner Out] Files[Wrap(x) Save]"},
      {"nothing at that position",
       "menu|remove_at",
       {{"rid", bar}, {"position", 7}},
       std::nullopt,
       {},
       0,
       "",
       "Loose[Inner Out] Files[Wrap(x) Save]"},
      {"a refused command",
       "menu|set_text",
       {{"rid", bar}, {"text", "x"}},
       std::nullopt,
       {},
       0,
       "",
       "Loose[Inner Out] Files[Wrap(x) Save]"},
      {"a getter",
       "menu|text",
       {{"rid", inner}},
       std::nullopt,
       {},
       0,
       "",
       "Loose[Inner Out] Files[Wrap(x) Save]"},
  };
  for (const Case& c : cases) {
    const std::size_t before = backend_.calls.menuUpdates.size();
    call(c.command, c.args);
    const auto& updates = backend_.calls.menuUpdates;
    if (!c.kind) {
      EXPECT_EQ(updates.size(), before) << c.what;
    } else {
      ASSERT_EQ(updates.size(), before + 1) << c.what;
      const MenuBarUpdate& update = updates.back().second;
      EXPECT_EQ(update.kind, *c.kind) << c.what;
      EXPECT_EQ(update.menu, c.menu) << c.what;
      EXPECT_EQ(update.position, c.position) << c.what;
      EXPECT_EQ(describeEntries(update.entries), c.entries) << c.what;
    }
    EXPECT_EQ(describeEntries(*backend_.windowSnapshotOfBar()), c.bar) << c.what;
  }
  EXPECT_EQ(backend_.calls.windowMenus.size(), 1u);

  // The bar reports the items it gained and not those it lost; a check chosen on it shows its
  // new state there.
  const auto choose = [&](const json& rid) {
    backend_.calls.windowMenuActivated(rid.get<ResourceId>());
  };
  choose(inner);
  choose(open);
  choose(wrap);
  using Events = std::vector<std::pair<std::string, json>>;
  EXPECT_EQ(delivered(),
            (Events{{kMenuEvent, {{"id", std::to_string(inner.get<int>())}, {"rid", inner}}},
                    {kMenuEvent, {{"id", std::to_string(wrap.get<int>())}, {"rid", wrap}}}}));
  EXPECT_EQ(backend_.calls.menuUpdates.back().second.kind, Kind::Change);
  EXPECT_EQ(describeEntries(*backend_.windowSnapshotOfBar()), "Loose[Inner Out] Files[Wrap Save]");
}

// A native bar that cannot take an update is built again whole from the bar's snapshot, which
// has the change.
TEST_F(BuiltInModules, ABarThatRefusesAnUpdateIsBuiltAgain) {
  const json item = ok("menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "One"}}}})[0];
  const json bar = ok("menu|new", {{"kind", "Menu"}, {"options", {{"items", {item}}}}})[0];
  ok("menu|set_as_window_menu", {{"rid", bar}});
  backend_.updatesFail = true;
  ok("menu|set_text", {{"rid", item}, {"text", "Two"}});
  ASSERT_EQ(backend_.calls.windowMenus.size(), 2u);
  EXPECT_EQ(describeEntries(*backend_.calls.windowMenus.back().second), "Two");
  // A window without a bar has nothing to change.
  menus_.forgetWindow("main");
  EXPECT_EQ(backend_.updateWindowMenu("main", MenuBarUpdate{}).error().message,
            "the window has no menu bar");
}

TEST_F(BuiltInModules, WindowAndWebviewCommands) {
  EXPECT_EQ(ok("window|monitor_from_point", {{"x", 2000}, {"y", -100.5}})["name"], "right");
  EXPECT_EQ(ok("window|monitor_from_point", {{"x", 0}, {"y", 0}})["name"], "left");
  EXPECT_EQ(ok("window|monitor_from_point", {{"x", 1920}, {"y", 1300}}), nullptr);
  EXPECT_EQ(call("window|monitor_from_point", {{"x", 1}}),
            (json{"err",
                  "invalid args `y` for command `monitor_from_point`: command "
                  "monitor_from_point missing required key y"}));
  EXPECT_EQ(call("window|cursor_position"), (json{"err", "the pointer's position is unknown"}));
  EXPECT_EQ(ok("window|activity_name"), nullptr);
  EXPECT_EQ(ok("window|scene_identifier"), nullptr);

  ok("window|internal_toggle_maximize");
  backend_.resizable = false;
  ok("window|internal_toggle_maximize");  // a fixed-size window stays as it is
  using Actions = std::vector<std::pair<std::string, WindowAction>>;
  EXPECT_EQ(backend_.calls.windowActions, (Actions{{"main", WindowAction::ToggleMaximize}}));
  EXPECT_EQ(call("window|internal_toggle_maximize", {{"label", "nope"}}),
            (json{"err", "window not found: nope"}));

  ok("webview|internal_toggle_devtools");
  EXPECT_EQ(backend_.calls.devtools, std::vector<std::string>{"main"});
}

TEST_F(BuiltInModules, AppListenersHearTheApplicationsEventsOnly) {
  ok("app|register_listener", {{"event", "back-button"}, {"handler", 4}});
  events_.emit("back-button", 1);  // a page's own event of that name
  events_.emit("app:back-button", 2);
  ok("app|remove_listener", {{"event", "back-button"}, {"handler", 4}});
  events_.emit("app:back-button", 3);
  using Events = std::vector<std::pair<std::string, json>>;
  EXPECT_EQ(delivered(), (Events{{"app:back-button", 2}}));
  EXPECT_EQ(call("app|register_listener", {{"event", "a b"}, {"handler", 1}})[1],
            "invalid args `event` for command `register_listener`: Event name must include only "
            "alphanumeric characters, `-`, `/`, `:` and `_`.");
}

// A payload is bounded as each listening page is sent it: ASCII-only JSON, so a character beyond
// ASCII counts six bytes. The refusal delivers nothing.
TEST_F(BuiltInModules, EventPayloadsAreBoundedAsTheyAreDelivered) {
  ok("event|listen", {{"event", "big"}, {"handler", 1}});
  const std::size_t limit = kMaxEventPayloadBytes;
  const std::string largest(limit - 2, 'a');  // with its quotes, the limit exactly
  struct Case {
    const char* command;
    json payload;
    std::size_t bytes;  // 0: delivered
  };
  // The letter e with an acute accent: two bytes of UTF-8, written as six.
  const std::string accent = "\xc3\xa9";
  std::string accents;
  for (std::size_t i = 0; i < (limit - 2) / 6; ++i) accents += accent;
  const Case table[] = {
      {"event|emit", largest, 0},
      {"event|emit_to", largest, 0},
      {"event|emit", largest + "a", limit + 1},
      {"event|emit_to", json::array({largest}), limit + 2},
      {"event|emit", accents, 0},
      {"event|emit", accents + accent, (limit - 2) / 6 * 6 + 8},
  };
  for (const Case& c : table) {
    const std::size_t before = delivered().size();
    json args = {{"event", "big"}, {"payload", c.payload}};
    if (std::string(c.command) == "event|emit_to") args["target"] = "main";
    const json answer = call(c.command, args);
    if (c.bytes == 0) {
      EXPECT_EQ(answer[0], "ok") << c.command << " " << answer[1];
      EXPECT_EQ(delivered().size(), before + 1);
      continue;
    }
    const std::string command = std::string(c.command).substr(6);
    EXPECT_EQ(answer,
              (json{"err", "invalid args `payload` for command `" + command + "`: the payload is " +
                               std::to_string(c.bytes) + " bytes as JSON, over the limit of " +
                               std::to_string(limit) + " bytes"}));
    EXPECT_EQ(delivered().size(), before);
  }
}

// A text a menu keeps is at most 1,024 bytes, and the texts of one tree at most 64 KiB together,
// checked wherever a text comes in or a tree grows.
TEST_F(BuiltInModules, MenuTextsAreBoundedAloneAndInTheirTree) {
  const std::string full(kMaxMenuTextBytes, 'x');
  const std::string over = full + "x";
  const std::string tooLong = "is 1025 bytes, over the limit of 1024 bytes";
  const std::string fuller = "the menu's text would be more than 65536 bytes";
  const auto items = [&](std::size_t count, const std::string& text) {
    json list = json::array();
    for (std::size_t i = 0; i < count; ++i) list.push_back({{"kind", "MenuItem"}, {"text", text}});
    return list;
  };
  // 64 items of the longest text, 16 in each of four submenus (as many as one menu shows at
  // once): the tree's limit exactly.
  json submenus = json::array();
  for (int i = 0; i < 4; ++i)
    submenus.push_back({{"kind", "Submenu"}, {"items", items(i < 3 ? 16 : 15, full)}});
  const json bar = ok("menu|new", {{"kind", "Menu"}, {"options", {{"items", submenus}}}})[0];
  const json fourth = ok("menu|items", {{"rid", bar}})[3][0];
  const json last = ok("menu|new", {{"kind", "MenuItem"}, {"options", {{"text", full}}}})[0];
  ok("menu|append", {{"rid", fourth}, {"items", last}});
  const json empty = ok("menu|new", {{"kind", "MenuItem"}})[0];
  ok("menu|append", {{"rid", bar}, {"items", empty}});  // adds no text
  struct Case {
    const char* command;
    json args;
    std::string refusal;  // after "invalid args `<key>` for command `<command>`: "
    const char* key;
  };
  const Case cases[] = {
      {"menu|new",
       {{"kind", "MenuItem"}, {"options", {{"text", over}}}},
       "`text` " + tooLong,
       "options"},
      {"menu|new", {{"kind", "Check"}, {"options", {{"id", over}}}}, "`id` " + tooLong, "options"},
      {"menu|new",
       {{"kind", "Submenu"}, {"options", {{"items", {{{"kind", "MenuItem"}, {"text", over}}}}}}},
       "`text` " + tooLong,
       "options"},
      {"menu|set_text", {{"rid", empty}, {"text", over}}, "the text " + tooLong, "text"},
      {"menu|set_text", {{"rid", empty}, {"text", "a"}}, fuller, "text"},
      {"menu|set_text", {{"rid", last}, {"text", full + ""}}, "", "text"},
      {"menu|append", {{"rid", bar}, {"items", items(1, "a")}}, fuller, "items"},
      {"menu|prepend",
       {{"rid", bar}, {"items", {{{"kind", "Submenu"}, {"text", "a"}, {"items", json::array()}}}}},
       fuller,
       "items"},
  };
  for (const Case& c : cases) {
    const json answer = call(c.command, c.args);
    if (c.refusal.empty()) {
      EXPECT_EQ(answer[0], "ok") << c.command << ": " << answer[1];
      continue;
    }
    const std::string command = std::string(c.command).substr(5);
    EXPECT_EQ(answer, (json{"err", std::string("invalid args `") + c.key + "` for command `" +
                                       command + "`: " + c.refusal}))
        << c.command;
  }
  // A shorter text makes room in the tree, for another text or a longer one elsewhere.
  ok("menu|set_text", {{"rid", last}, {"text", full.substr(2)}});
  ok("menu|set_text", {{"rid", empty}, {"text", "a"}});
  ok("menu|append", {{"rid", bar}, {"items", items(1, "b")}});
  EXPECT_EQ(call("menu|set_text", {{"rid", empty}, {"text", "ab"}})[1],
            "invalid args `text` for command `set_text`: " + fuller);
  // An item in two trees is held to the fuller: taken out of the full one, it has room again.
  const json other = ok("menu|new", {{"kind", "Menu"}, {"options", {{"items", {empty}}}}})[0];
  EXPECT_EQ(call("menu|set_text", {{"rid", empty}, {"text", "ab"}})[0], "err");
  ok("menu|remove", {{"rid", bar}, {"item", empty}});
  ok("menu|set_text", {{"rid", empty}, {"text", full}});
  EXPECT_EQ(ok("menu|text", {{"rid", empty}}), full);
  ok("menu|set_as_window_menu", {{"rid", other}});
  ASSERT_FALSE(backend_.calls.windowMenus.empty());
  EXPECT_EQ((*backend_.calls.windowMenus.back().second)[0].text, full);
}

// One menu's own items are what a toolkit lays out at once: at most 200 of them, with at most
// 16 KiB of text, in a pop-up, a bar or a submenu alike.
TEST_F(BuiltInModules, AMenuShowsAtMost200ItemsAndTheirTextAtOnce) {
  const std::string many = "the menu would show more than 200 items at once";
  const std::string wordy = "the menu's own items would show more than 16384 bytes of text at once";
  const auto items = [](std::size_t count, std::size_t length) {
    json list = json::array();
    for (std::size_t i = 0; i < count; ++i)
      list.push_back({{"kind", "MenuItem"}, {"text", std::string(length, 'x')}});
    return list;
  };
  const json full = ok("menu|new", {{"kind", "Menu"}, {"options", {{"items", items(200, 1)}}}})[0];
  // 16,383 bytes of text, and one more: the level's limit exactly.
  json wordy15 = items(15, 1024);
  wordy15.push_back(items(1, 1023)[0]);
  const json wordiest = ok("menu|new", {{"kind", "Submenu"}, {"options", {{"items", wordy15}}}})[0];
  const json item = ok("menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "a"}}}})[0];
  ok("menu|append", {{"rid", wordiest}, {"items", item}});
  struct Case {
    const char* command;
    json args;
    std::string refusal;  // after "invalid args `<key>` for command `<command>`: "
    const char* key;
  };
  const Case cases[] = {
      {"menu|new", {{"kind", "Menu"}, {"options", {{"items", items(201, 0)}}}}, many, "options"},
      {"menu|new",
       {{"kind", "Menu"},
        {"options", {{"items", {{{"kind", "Submenu"}, {"items", items(201, 0)}}}}}}},
       many,
       "options"},
      {"menu|append", {{"rid", full}, {"items", items(1, 0)}}, many, "items"},
      {"menu|new", {{"kind", "Menu"}, {"options", {{"items", items(17, 1000)}}}}, wordy, "options"},
      {"menu|set_text", {{"rid", item}, {"text", "ab"}}, wordy, "text"},
  };
  for (const Case& c : cases) {
    const std::string command = std::string(c.command).substr(5);
    EXPECT_EQ(call(c.command, c.args),
              (json{"err", std::string("invalid args `") + c.key + "` for command `" + command +
                               "`: " + c.refusal}))
        << c.command;
  }
  // Out of the wordy submenu, the item's text may grow; and a full menu takes one after one went.
  ok("menu|remove", {{"rid", wordiest}, {"item", item}});
  ok("menu|set_text", {{"rid", item}, {"text", "ab"}});
  ok("menu|remove_at", {{"rid", full}, {"position", 0}});
  ok("menu|append", {{"rid", full}, {"items", item}});
}

// Setting the bar a window already has builds nothing again: every change to it is shown as it
// comes.
TEST_F(BuiltInModules, SettingTheSameMenuBarAgainBuildsNothing) {
  const json bar =
      ok("menu|new", {{"kind", "Menu"}, {"options", {{"items", {{{"kind", "MenuItem"}}}}}}})[0];
  EXPECT_EQ(ok("menu|set_as_window_menu", {{"rid", bar}}), nullptr);
  const std::size_t built = backend_.calls.windowMenus.size();
  for (int i = 0; i < 400; ++i) EXPECT_EQ(ok("menu|set_as_window_menu", {{"rid", bar}})[0], bar);
  EXPECT_EQ(backend_.calls.windowMenus.size(), built);
  ok("menu|append", {{"rid", bar}, {"items", {{{"kind", "MenuItem"}, {"text", "Later"}}}}});
  ASSERT_EQ(backend_.calls.menuUpdates.size(), 1u);
  EXPECT_EQ(backend_.windowSnapshotOfBar()->size(), 2u);
}

// Small numbers, so that the edges of the menu budget are cheap to reach: room for three nodes
// and 10 bytes of their texts.
class SmallMenuBudget : public BuiltInModules {
 protected:
  SmallMenuBudget() : BuiltInModules(PictureBudget{3, 64, 3 * kMenuNodeBytes + 10}) {}
};

// A window's menus count their nodes and texts (the page's ids too) until the last holder lets
// go, as pictures count their pixels.
TEST_F(SmallMenuBudget, NodesAndTextsCountUntilTheLastHolderLetsGo) {
  const std::string refusal =
      "too many menu bytes in this window: its menus would hold {} bytes, the limit is " +
      std::to_string(3 * kMenuNodeBytes + 10) + "; close some with resources.close";
  const auto refused = [&](const std::string& command, std::uint64_t bytes, const char* key) {
    std::string text = refusal;
    text.replace(text.find("{}"), 2, std::to_string(bytes));
    return json{"err",
                "invalid args `" + std::string(key) + "` for command `" + command + "`: " + text};
  };
  // Every node here has an id of its own, whose bytes count with its text.
  const json item =
      ok("menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "1234"}, {"id", "i"}}}})[0];
  const json menu =
      ok("menu|new", {{"kind", "Menu"}, {"options", {{"id", "m"}, {"items", {item}}}}})[0];
  EXPECT_EQ(resources_.menuBytes("main"), 2 * kMenuNodeBytes + 6);
  // The third node may bring 4 bytes of text and id at most.
  EXPECT_EQ(
      call("menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "abc"}, {"id", "defg"}}}}),
      refused("new", 3 * kMenuNodeBytes + 13, "options"));
  // A menu that fits, with an item that does not: neither is kept.
  EXPECT_EQ(call("menu|new",
                 {{"kind", "Menu"},
                  {"options", {{"id", "x"}, {"items", {{{"kind", "MenuItem"}, {"id", "y"}}}}}}}),
            refused("new", 4 * kMenuNodeBytes + 8, "options"));
  EXPECT_EQ(resources_.menuBytes("main"), 2 * kMenuNodeBytes + 6);
  const json third = ok("menu|new", {{"kind", "MenuItem"}, {"options", {{"id", "abcd"}}}})[0];
  EXPECT_EQ(call("menu|set_text", {{"rid", item}, {"text", "12345"}}),
            refused("set_text", 3 * kMenuNodeBytes + 11, "text"));
  ok("menu|set_text", {{"rid", item}, {"text", ""}});
  EXPECT_EQ(resources_.menuBytes("main"), 3 * kMenuNodeBytes + 6);
  // A closed item still in a menu counts; once its menu goes too, its bytes are free.
  ok("resources|close", {{"rid", item}});
  ok("resources|close", {{"rid", third}});
  EXPECT_EQ(resources_.menuBytes("main"), 2 * kMenuNodeBytes + 2);
  ok("resources|close", {{"rid", menu}});
  EXPECT_EQ(resources_.menuBytes("main"), 0u);
  // Each window has its own budget.
  ok("menu|new", {{"kind", "MenuItem"}, {"options", {{"text", "0123456789"}}}});
  EXPECT_EQ(call("menu|new", {{"kind", "MenuItem"}}, "other")[0], "ok");
}

}  // namespace
}  // namespace corvane
