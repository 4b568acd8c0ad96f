// Source files on the disk: what the compiler may read, and includes known
// by the file rather than the path that names it.

#include "language/source_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "language/compiler.h"
#include "support/run_program.h"

namespace korv::authoring {
namespace {

namespace fs = std::filesystem;

class SourceFilesOnDisk : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::ScratchDirectory("source-files"); }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // The reports of compiling the file, with the scratch directory left out
  // of the paths.
  std::string Reports(const std::string& main) {
    DiskFileReader disk;
    std::string report = Compile(main, disk).diagnostics.Format();
    const std::string prefix = dir_.string() + "/";
    for (std::size_t at = report.find(prefix); at != std::string::npos; at = report.find(prefix))
      report.erase(at, prefix.size());
    return report;
  }

  fs::path dir_;
};

constexpr const char* kWorld = "game \"T\"\nstart hall\nroom hall \"hall\"\n";

// The same file through "./", ".//", a directory and back, or a link is one
// file: including it from itself is an error naming the chain, and nothing
// runs for ever or nests until the depth limit.
TEST_F(SourceFilesOnDisk, AFileIncludingItselfByAnyPathIsACycle) {
  Write("x.kvs", std::string(kWorld) + "include \"./x.kvs\"\n");
  Write("y.kvs", std::string(kWorld) + "include \"sub/.././/y.kvs\"\n");
  fs::create_directories(dir_ / "sub");
  Write("a.kvs", std::string(kWorld) + "include \"sub/b.kvs\"\n");
  Write("sub/b.kvs", "include \"link.kvs\"\n");
  fs::create_symlink(dir_ / "a.kvs", dir_ / "sub/link.kvs");
  struct Case {
    const char* main;
    std::string first_line;
  };
  const Case cases[] = {
      {"x.kvs", "x.kvs:4:9: error: './x.kvs' includes itself: x.kvs includes ./x.kvs"},
      {"y.kvs",
       "y.kvs:4:9: error: 'sub/.././/y.kvs' includes itself: y.kvs includes sub/.././/y.kvs"},
      {"a.kvs",
       "sub/b.kvs:1:9: error: 'sub/link.kvs' includes itself: a.kvs includes sub/b.kvs "
       "includes sub/link.kvs"},
  };
  for (const Case& c : cases) {
    const std::string report = Reports((dir_ / c.main).string());
    EXPECT_EQ(report.substr(0, report.find('\n')), c.first_line) << report;
    EXPECT_EQ(report.find("already"), std::string::npos) << report;
  }
}

// Only regular files are read: a directory, a device that never ends, a
// FIFO nobody writes (which would hold the open for ever) and a file beyond
// the size bound are errors at the include, and the main file the same.
TEST_F(SourceFilesOnDisk, OnlyRegularFilesOfBoundedSizeAreRead) {
  fs::create_directories(dir_ / "somedir");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  std::ofstream(dir_ / "huge.kvs").close();
  fs::resize_file(dir_ / "huge.kvs", kLargestSourceBytes + 1);
  struct Case {
    const char* name;
    const char* why;
  };
  const Case cases[] = {{"somedir", "is a directory"},
                        {"/dev/zero", "is not a regular file"},
                        {"fifo", "is not a regular file"},
                        {"huge.kvs", "is larger than 16 MB"},
                        {"missing.kvs", "No such file or directory"}};
  for (const Case& c : cases) {
    const std::string main =
        Write("main.kvs", std::string(kWorld) + "include \"" + c.name + "\"\n");
    EXPECT_EQ(Reports(main).substr(0, Reports(main).find('\n')),
              "main.kvs:4:9: error: cannot read the file '" + std::string(c.name) + "': " + c.why);
  }
  EXPECT_EQ(Reports((dir_ / "somedir").string()),
            "korv: error: cannot read the file 'somedir': is a directory\n");
  EXPECT_EQ(Reports((dir_ / "fifo").string()),
            "korv: error: cannot read the file 'fifo': is not a regular file\n");
}

}  // namespace
}  // namespace korv::authoring
