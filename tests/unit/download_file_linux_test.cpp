/*
 * Runs the life of a download's files against a real temporary folder. reserveDownloadFiles claims
 * a final name and a temporary one beside it, the test writes the content to the temporary file,
 * and then either placeDownloadFile puts it under a final name or discardDownloadFiles gives both
 * up. Several tests change the folder between these steps, as another program might.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "os/download_file.hpp"

namespace corvane {
namespace {

// A throwaway folder with files of its own, read back by name.
class DownloadFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/corvane-download-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  // rmdir removes only an empty folder, so the files go first. unlink does not remove folders, so
  // a test must not leave one in here.
  void TearDown() override {
    for (const std::string& name : names()) unlink(path(name).c_str());
    rmdir(folder_.c_str());
  }

  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  // Opening truncates a file that exists and keeps it the same file. A test that plays another
  // program therefore unlinks the held name first, or it would only fill the held file.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Hidden names are included, so a leftover ".part" file shows up, and the set makes comparisons
  // independent of readdir's order.
  std::set<std::string> names() const {
    std::set<std::string> found;
    if (DIR* dir = opendir(folder_.c_str())) {
      while (dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
          found.insert(entry->d_name);
      closedir(dir);
    }
    return found;
  }
  // The number is 0 for the plain name and counts up from there: "report" gives "report.csv", then
  // "report (1).csv", then "report (2).csv".
  Result<DownloadFiles> reserve(const std::string& stem) const {
    return reserveDownloadFiles(
        folder_,
        [stem](unsigned n) {
          return n ? stem + " (" + std::to_string(n) + ").csv" : stem + ".csv";
        },
        [](const std::string& name) { return "." + name + ".part"; });
  }

  std::string folder_;
};

TEST_F(DownloadFolder, HoldsTheFirstFreeNameAndWritesBesideIt) {
  write("report.csv", "the user's own");
  write("report (1).csv", "an earlier download");
  auto files = reserve("report");
  ASSERT_TRUE(files) << files.error().message;
  EXPECT_EQ(files->name, "report (2).csv");
  EXPECT_EQ(files->temporary, ".report (2).csv.part");
  // Both reserved names are already on disk before any content is written. That is what makes the
  // second reservation below pass over "report (2).csv" and take 3.
  EXPECT_EQ(names(), (std::set<std::string>{"report.csv", "report (1).csv", "report (2).csv",
                                            ".report (2).csv.part"}));
  // A second download of the same name while the first runs takes the next name.
  auto second = reserve("report");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->name, "report (3).csv");

  write(files->temporary, "a,b\n1,2\n");
  auto placed = placeDownloadFile(*files);
  ASSERT_TRUE(placed) << placed.error().message;
  EXPECT_EQ(*placed, "report (2).csv");
  EXPECT_EQ(read("report (2).csv"), "a,b\n1,2\n");
  EXPECT_EQ(read("report.csv"), "the user's own");
  EXPECT_EQ(read("report (1).csv"), "an earlier download");
  EXPECT_FALSE(names().count(".report (2).csv.part"));
}

TEST_F(DownloadFolder, ANameTakenMeanwhileIsNeverReplaced) {
  auto files = reserve("report");
  ASSERT_TRUE(files);
  // Another program replaces the held empty file with one of its own, and takes the next name.
  unlink(path("report.csv").c_str());
  write("report.csv", "written meanwhile");
  write("report (1).csv", "also meanwhile");
  write(files->temporary, "downloaded");
  auto placed = placeDownloadFile(*files);
  ASSERT_TRUE(placed) << placed.error().message;
  // The held name was number 0, but another file is there now and number 1 is taken, so the
  // content lands under number 2. The final name can differ from files->name, so a caller has to
  // use the returned one.
  EXPECT_EQ(*placed, "report (2).csv");
  EXPECT_EQ(read("report.csv"), "written meanwhile");
  EXPECT_EQ(read("report (1).csv"), "also meanwhile");
  EXPECT_EQ(read("report (2).csv"), "downloaded");
}

TEST_F(DownloadFolder, ADiscardedDownloadLeavesNothing) {
  write("report.csv", "the user's own");
  auto files = reserve("report");
  ASSERT_TRUE(files);
  write(files->temporary, "half a fi");
  // The reservation took "report (1).csv" because "report.csv" existed, so both the held file and
  // the half-written temporary must go while the user's file stays.
  discardDownloadFiles(*files);
  EXPECT_EQ(names(), std::set<std::string>{"report.csv"});
  EXPECT_EQ(read("report.csv"), "the user's own");
}

TEST_F(DownloadFolder, DiscardingKeepsWhatAnotherProgramPutUnderTheName) {
  auto files = reserve("notes");
  ASSERT_TRUE(files);
  unlink(path("notes.csv").c_str());
  write("notes.csv", "not the download's");
  // The name still matches the reservation but the file behind it does not, so a discard that went
  // by name alone would delete another program's data.
  discardDownloadFiles(*files);
  EXPECT_EQ(names(), std::set<std::string>{"notes.csv"});
  EXPECT_EQ(read("notes.csv"), "not the download's");
}

TEST_F(DownloadFolder, TheFileIsNeverExecutable) {
  auto files = reserve("tool");
  ASSERT_TRUE(files);
  write(files->temporary, "#!/bin/sh\n");
  // Set after the reservation, so the execute bits have to be gone by the end of placing; creating
  // the temporary file without them is not enough. The mask 0111 below covers owner, group and
  // others.
  chmod(path(files->temporary).c_str(), 0755);
  auto placed = placeDownloadFile(*files);
  ASSERT_TRUE(placed);
  struct stat status;
  ASSERT_EQ(stat(path(*placed).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0111, 0u);
}

TEST_F(DownloadFolder, AMissingFolderIsAnError) {
  // The name ignores the attempt number, so trying further numbers could not help: a missing
  // folder has to end the search with an error and not be taken for a name in use.
  auto files = reserveDownloadFiles(
      folder_ + "/missing", [](unsigned) { return std::string("a.csv"); },
      [](const std::string& name) { return "." + name; });
  ASSERT_FALSE(files);
  EXPECT_NE(files.error().message.find("missing/a.csv"), std::string::npos);
}

}  // namespace
}  // namespace corvane
