#include "library/library_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_program.h"

namespace korv::testing {

namespace {

std::size_t FilesIn(const std::string& directory) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator(directory)) ++count;
  return count;
}

}  // namespace

// Names and directories with the characters that separate fields and
// lines come back as they went, and a game never played stays so.
TEST(LibraryIndex, TextRoundTripsAwkwardFields) {
  const std::vector<IndexEntry> entries = {
      {"/games/lighthouse", "LIGHTHOUSE", 1799999999},
      {"/games/tab\there", "A\\B", -1},
      {"/games/new\nline\r", "two\nlines", 0},
      {"/games/\x1b[2J", "ESC\x1b]0;title\x07\x7f", 5},
  };
  const std::string text = LibraryIndexText(entries);
  EXPECT_EQ(text.substr(0, text.find('\n')), kLibraryIndexHeader);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_NE(text.find("ESC\\x1b]0;title\\x07\\x7f\t/games/\\x1b[2J"), std::string::npos) << text;
  const LibraryIndex read = ParseLibraryIndex(text, "library.txt");
  EXPECT_TRUE(read.problems.empty());
  EXPECT_EQ(read.entries, entries);
}

// A damaged line is reported with its number and skipped; the lines around
// it are kept.
TEST(LibraryIndex, DamagedLinesAreReportedAndSkipped) {
  const struct {
    std::string line;
    std::string why;
  } cases[] = {
      {"12\tNAME", "not three fields"},
      {"12\tNAME\t/dir\textra", "more than three fields"},
      {"soon\tNAME\t/dir", "not a number"},
      {"-5\tNAME\t/dir", "not a number"},
      {"12\tNAME\tgames/relative", "not absolute"},
      {"12\tNA\\qME\t/dir", "unknown escape"},
      {"12\tNAME\t/dir\\", "unknown escape"},
      {"12\tNAME\t/dir\\x1", "unknown escape"},
      {"12\tNAME\t/dir\\xZZ", "unknown escape"},
  };
  for (const auto& c : cases) {
    const std::string text =
        "korv library 1\n1\tFIRST\t/first\n" + c.line + "\n# a note\n\n2\tLAST\t/last\n";
    const LibraryIndex read = ParseLibraryIndex(text, "/data/library.txt");
    ASSERT_EQ(read.entries.size(), 2u) << c.line;
    EXPECT_EQ(read.entries[0].directory, "/first");
    EXPECT_EQ(read.entries[1].directory, "/last");
    ASSERT_EQ(read.problems.size(), 1u) << c.line;
    EXPECT_EQ(read.problems[0].rfind("/data/library.txt:3: ", 0), 0u) << read.problems[0];
    EXPECT_NE(read.problems[0].find(c.why), std::string::npos) << read.problems[0];
  }
}

// A directory given twice keeps its later line, in the later place.
TEST(LibraryIndex, ADirectoryTwiceKeepsTheLaterLine) {
  const LibraryIndex read = ParseLibraryIndex("1\tOLD\t/a\n2\tB\t/b\n3\tNEW\t/a\n", "library.txt");
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[0].name, "B");
  EXPECT_EQ(read.entries[1].name, "NEW");
  EXPECT_EQ(read.entries[1].played, 3);
}

// Writing replaces the file whole, makes its directory, and leaves no
// temporary file; a directory that cannot be made is an error that keeps
// nothing half written.
TEST(LibraryIndex, WritingReplacesTheFileAtomically) {
  const std::string dir = ScratchDirectory("library-index");
  const std::string path = dir + "/korv/library.txt";
  const std::vector<IndexEntry> first = {{"/a", "A", 1}, {"/b", "B", -1}};
  ASSERT_TRUE(WriteLibraryIndex(path, first));
  const std::vector<IndexEntry> second = {{"/c", "C", 2}};
  ASSERT_TRUE(WriteLibraryIndex(path, second));
  const Result<LibraryIndex> read = ReadLibraryIndex(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value().entries, second);
  EXPECT_EQ(FilesIn(dir + "/korv"), 1u);

  std::ofstream(dir + "/file") << "in the way";
  const Result<void> refused = WriteLibraryIndex(dir + "/file/library.txt", second);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find(dir + "/file"), std::string::npos);

  const Result<LibraryIndex> none = ReadLibraryIndex(dir + "/nothing.txt");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none.value().entries.empty());
}

}  // namespace korv::testing
