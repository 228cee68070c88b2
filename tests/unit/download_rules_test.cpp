/*
 * Fixes, mostly through tables of inputs and exact results, the rules a download passes through:
 * whether it may start, which folder and name it gets, whether it arrived whole, and what text
 * reports it. Each rule is called as a plain function of its arguments, so the cases share no
 * state and their order does not matter. Names go through cleaning, numbering and a temporary
 * form, and the three tests for these use the same kinds of names. The byte limit on names, the
 * origin comparison and the rounding of sizes are each tested on both sides of their edge.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "shell/seam/downloads/download_folder.hpp"
#include "shell/seam/downloads/download_length.hpp"
#include "shell/seam/downloads/download_name.hpp"
#include "shell/seam/downloads/download_source.hpp"
#include "shell/seam/downloads/download_status.hpp"

namespace corvane {
namespace {

// The results follow from replacing separators and control characters with "_", folding each run
// of dots into one, then dropping dots and spaces at the ends. So "../../x" becomes ".._.._x",
// then "._._x", then "_._x". A name with nothing left, such as "..", falls back to "download".
TEST(PlainDownloadName, KeepsOnlyAPlainVisibleName) {
  // Longer than a whole name may be. With ".csv" the stem is cut to 146 bytes, so the name is 150
  // bytes; "a." with 148 letters is 150 bytes as well, because a 300-byte ending is not kept as an
  // extension.
  const std::string longStem(300, 'a');
  const struct {
    const char* what;
    // A std::string rather than a C string, because one case holds a NUL: its explicit length of
    // 12 counts 4 letters, the NUL and the 7 characters of ".sh.txt". Built from a plain literal,
    // it would end at "evil".
    std::string suggested;
    std::string expected;
  } cases[] = {
      {"plain", "report.csv", "report.csv"},
      {"spaces inside stay", "Q1 report 2026.csv", "Q1 report 2026.csv"},
      {"non-ASCII stays", "Übersicht – März.pdf", "Übersicht – März.pdf"},
      {"parent folders", "../../x", "_._x"},
      {"absolute path", "/etc/passwd", "_etc_passwd"},
      {"separator", "a/b", "a_b"},
      {"backslash", "..\\..\\win.ini", "_._win.ini"},
      {"hidden file", ".bashrc", "bashrc"},
      {"dots only", "..", "download"},
      {"dot runs inside", "a...b..csv", "a.b.csv"},
      {"empty", "", "download"},
      {"spaces only", "   ", "download"},
      {"trailing dots and spaces", "invoice.pdf. . ", "invoice.pdf"},
      {"control characters",
       std::string("a\nb\tc\rd\x01"
                   "e\x7f.txt"),
       "a_b_c_d_e_.txt"},
      {"NUL inside", std::string("evil\0.sh.txt", 12), "evil_.sh.txt"},
      {"C1 control",
       "a\xC2\x85"
       "b.txt",
       "a_b.txt"},
      {"direction override", "invoice\u202Efdp.exe", "invoice_fdp.exe"},
      {"invalid UTF-8", "bad\xFF.txt", "bad\uFFFD.txt"},
      {"desktop file look-alike", "invoice-2026.pdf.desktop", "invoice-2026.pdf.desktop"},
      {"long name keeps its extension", longStem + ".csv", std::string(146, 'a') + ".csv"},
      {"long extension is part of the stem", "a." + longStem, "a." + std::string(148, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = plainDownloadName(c.suggested);
    EXPECT_EQ(name, c.expected);
    // The limit counts bytes, not characters, and applies to the finished name. Cleaning can
    // lengthen a name: the single byte 0xFF becomes U+FFFD, which takes three bytes.
    EXPECT_LE(name.size(), kDownloadNameBytes);
  }
}

TEST(PlainDownloadName, ShortensOnlyBetweenCharacters) {
  // 100 three-byte signs: the bound (146 bytes before ".txt") falls inside the 49th.
  std::string stem;
  for (int i = 0; i < 100; ++i) stem += "€";
  // 48 signs take 144 bytes and a 49th would need 147, so the cut backs off to 144. The result is
  // 148 bytes long, since two spare bytes are better than a broken character.
  EXPECT_EQ(plainDownloadName(stem + ".txt"), stem.substr(0, 144) + ".txt");
  // A cut that leaves spaces at the stem's end drops them.
  EXPECT_EQ(plainDownloadName("a" + std::string(200, ' ') + ".txt"), "a.txt");
}

// Only the last dot starts the extension, so "archive.tar.gz" becomes "archive.tar (1).gz". A name
// without a dot gets the number at its end.
TEST(NumberedDownloadName, NumbersBeforeTheExtension) {
  const struct {
    const char* name;
    // Zero means no number at all and gives the name back unchanged.
    unsigned number;
    const char* expected;
  } cases[] = {
      {"report.csv", 0, "report.csv"},     {"report.csv", 1, "report (1).csv"},
      {"report.csv", 2, "report (2).csv"}, {"report.csv", 12, "report (12).csv"},
      {"README", 1, "README (1)"},         {"archive.tar.gz", 1, "archive.tar (1).gz"},
      {"download", 3, "download (3)"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberedDownloadName(c.name, c.number), c.expected);
}

// The leading dot is what hides the file on Unix-like systems. Cleaned names lose their leading
// dots, so a finished download does not look like one still in progress.
TEST(TemporaryDownloadName, IsHiddenBesideTheFile) {
  EXPECT_EQ(temporaryDownloadName("report (1).csv", "0a1b"), ".report (1).csv.0a1b.part");
}

// The top document may fetch a file from any site. A frame may do so only if scheme, host and port
// of the file's address all equal those of the top document; a blob: address counts with the
// origin written inside it. An address without an origin, such as about:blank, matches nothing on
// either side.
TEST(DownloadMayStart, FromTheTopDocumentOrAFrameOfItsOrigin) {
  // The path and query play no part in the comparison: a frame's /export/a.csv passes although the
  // top document is at /app/.
  const std::string top = "https://app.example/app/?cvn_lang=en";
  const struct {
    const char* what;
    // In order: whether the top document itself asks, the address of the file, and the address of
    // the top document.
    DownloadSource source;
    bool allowed;
  } cases[] = {
      {"top document, own file", {true, "https://app.example/files/a.csv", top}, true},
      {"top document, file of another site", {true, "https://cdn.example/a.pdf", top}, true},
      {"frame of the same origin", {false, "https://app.example/export/a.csv", top}, true},
      {"blob of the same origin", {false, "blob:https://app.example/4c1d-77", top}, true},
      {"frame of another site", {false, "https://ads.example/invoice.pdf", top}, false},
      {"frame of another port", {false, "https://app.example:8443/a.csv", top}, false},
      {"frame of another scheme", {false, "http://app.example/a.csv", top}, false},
      {"blob of another site", {false, "blob:https://ads.example/4c1d-77", top}, false},
      {"frame with no origin", {false, "about:blank", top}, false},
      {"frame, top has no origin", {false, "https://app.example/a.csv", "about:blank"}, false},
      {"local origin frame", {false, "corvane://localhost/a.csv", "corvane://localhost/"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(downloadMayStart(c.source), c.allowed);
  }
}

// The XDG folder counts only if it is an absolute path and not the home folder itself, which is
// how xdg-user-dirs marks a folder as switched off. Trailing slashes go before that comparison, so
// "/home/ana/" equals "/home/ana" and the result is "/home/ana/Downloads".
TEST(ChooseDownloadFolder, TheXdgFolderOrDownloadsInHome) {
  using Path = std::optional<std::string>;
  const struct {
    const char* what;
    // Unset, empty and relative values all lead to the fallback in the home folder.
    Path xdg;
    // Needed only for the fallback, and then it must be absolute. The join adds no second slash:
    // "/" gives "/Downloads".
    Path home;
    // No value means that no folder could be chosen, which is different from an empty path.
    Path expected;
  } cases[] = {
      {"xdg folder set", "/home/ana/Téléchargements", "/home/ana", "/home/ana/Téléchargements"},
      {"xdg folder with a trailing slash", "/data/dl/", "/home/ana", "/data/dl"},
      {"none set", std::nullopt, "/home/ana", "/home/ana/Downloads"},
      {"empty", "", "/home/ana/", "/home/ana/Downloads"},
      {"relative", "Downloads", "/home/ana", "/home/ana/Downloads"},
      {"switched off: the home folder", "/home/ana/", "/home/ana", "/home/ana/Downloads"},
      {"home is the root", std::nullopt, "/", "/Downloads"},
      {"no home, xdg set", "/data/dl", std::nullopt, "/data/dl"},
      {"no home at all", std::nullopt, std::nullopt, std::nullopt},
      {"relative home", std::nullopt, "home/ana", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(chooseDownloadFolder(c.xdg, c.home), c.expected);
  }
}

TEST(DownloadCutShort, WhenLessCameThanTheServerAnnounced) {
  const struct {
    const char* what;
    std::uint64_t received;
    // No value and zero differ: 0 of 0 bytes is a complete empty file, while without an announced
    // length nothing can be called missing.
    std::optional<std::uint64_t> announced;
    // With a content coding the announced length counts encoded bytes but the received count is of
    // decoded ones. The two cannot be compared, so even 800 of 900 is not taken as cut short.
    bool coded;
    bool cut;
  } cases[] = {
      {"all of it", 1048576, 1048576, false, false},
      {"ended early", 4096, 1048576, false, true},
      {"nothing of it", 0, 10, false, true},
      {"empty file", 0, 0, false, false},
      {"no length announced", 4096, std::nullopt, false, false},
      {"coded: decoded bytes are more", 4096, 900, true, false},
      {"coded: decoded bytes may be fewer", 800, 900, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(downloadCutShort(c.received, c.announced, c.coded), c.cut);
  }
}

TEST(DownloadStatusText, SaysWhatBecameOfTheFile) {
  // The defaults let each status name only what matters to it. Running and saved ones therefore
  // also carry a Network failure, which must not show in their text.
  const auto status = [](DownloadState state, const char* name, std::uint64_t received = 0,
                         std::optional<std::uint64_t> total = std::nullopt,
                         DownloadFailure failure = DownloadFailure::Network,
                         const char* detail = "") {
    DownloadStatus made;
    made.state = state;
    made.name = name;
    made.received = received;
    made.total = total;
    made.failure = failure;
    made.detail = detail;
    return made;
  };
  const auto running = status(DownloadState::Running, "report.csv", 1234567, 3400000);
  const auto unknownSize = status(DownloadState::Running, "a.bin", 999);
  const auto saved = status(DownloadState::Saved, "report (1).csv");
  // The 10 of 20 bytes received do not appear in the text of a failed download; only the reason
  // does.
  const auto cut = status(DownloadState::Failed, "big.zip", 10, 20, DownloadFailure::Network);
  const auto cancelled =
      status(DownloadState::Failed, "big.zip", 10, 20, DownloadFailure::Cancelled);
  // The detail follows the reason after a colon; the two failures above leave it empty and get no
  // colon.
  const auto disk = status(DownloadState::Failed, "a.txt", 0, std::nullopt, DownloadFailure::Disk,
                           "No space left on device");
  EXPECT_EQ(downloadStatusText(running), "report.csv: 1.2 MB of 3.4 MB");
  EXPECT_EQ(downloadStatusText(unknownSize), "a.bin: 999 bytes");
  EXPECT_EQ(downloadStatusText(saved), "report (1).csv: saved");
  EXPECT_EQ(downloadStatusText(cut), "big.zip: not saved (the connection was cut off)");
  EXPECT_EQ(downloadStatusText(cancelled), "big.zip: not saved (cancelled)");
  EXPECT_EQ(downloadStatusText(disk),
            "a.txt: not saved (the file could not be written: No space left on device)");
}

// Units step by 1000, not 1024, and everything above plain bytes has one decimal.
TEST(DownloadSizeText, RoundsToTheNextUnitAtItsEdge) {
  EXPECT_EQ(downloadSizeText(0), "0 bytes");
  EXPECT_EQ(downloadSizeText(1), "1 byte");
  EXPECT_EQ(downloadSizeText(999), "999 bytes");
  EXPECT_EQ(downloadSizeText(1000), "1.0 KB");
  EXPECT_EQ(downloadSizeText(999949), "999.9 KB");
  // 999.95 KB would round to "1000.0 KB", so the unit changes here, 50 bytes before a full
  // million.
  EXPECT_EQ(downloadSizeText(999950), "1.0 MB");
  EXPECT_EQ(downloadSizeText(2500000000ULL), "2.5 GB");
}

}  // namespace
}  // namespace corvane
