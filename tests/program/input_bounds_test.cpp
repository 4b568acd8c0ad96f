// Bounds on what the program takes in, through the real executable: a
// database of any size is read with bounded memory, and binary bytes on
// standard input are harmless.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "database/game_state.h"
#include "support/adventure_builder.h"
#include "support/child_process.h"
#include "support/run_program.h"

namespace korv {
namespace {

using testing::AdventureBuilder;
using testing::ChildProcess;
using testing::ScratchDirectory;

constexpr int kRunTimeoutMs = 60000;
// What a run may use beyond a run of the small adventure, whatever the size
// of the files it reads.
constexpr long kMemoryAllowanceKb = 16 * 1024;
constexpr std::size_t kLargeFileBytes = 32u << 20;

struct BoundedRun {
  testing::ChildExit exit;
  std::string out;
  std::string err;
  std::string log;
};

// Writes the database with the function and runs korv on it. The files are
// written piece by piece and never held in this process, whose memory the
// child's peak includes (it is a fork of this process).
// A picture file may be written the same way, under the name given.
using FileWriter = std::function<void(std::ofstream&)>;
BoundedRun RunWithDatabase(const std::string& name, const FileWriter& write_file,
                           const std::string& typed, const std::string& picture_name = "",
                           const FileWriter& write_picture = nullptr) {
  const std::string dir = ScratchDirectory(name);
  {
    std::ofstream file(dir + "/KRV01.DAT", std::ios::binary);
    write_file(file);
  }
  if (write_picture) {
    std::ofstream file(dir + "/" + picture_name, std::ios::binary);
    write_picture(file);
  }
  ChildProcess child({"--screen-log", dir + "/log", dir}, dir + "/out", dir + "/err");
  child.Write(typed);
  child.CloseInput();
  BoundedRun run{child.Wait(kRunTimeoutMs), testing::ReadFileText(dir + "/out"),
                 testing::ReadFileText(dir + "/err"), testing::ReadFileText(dir + "/log")};
  std::filesystem::remove_all(dir);
  return run;
}

BoundedRun RunWithDatabase(const std::string& name, const std::string& database,
                           const std::string& typed) {
  return RunWithDatabase(
      name, [&database](std::ofstream& file) { file << database; }, typed);
}

// Writes count bytes of the byte.
// The block is allocated once: this process's memory must not grow while
// the files are written (under AddressSanitizer freed blocks stay resident).
void WriteFiller(std::ofstream& file, std::size_t count, char byte) {
  static std::array<char, 64 * 1024> block;
  block.fill(byte);
  for (std::size_t done = 0; done < count; done += block.size())
    file.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), count - done)));
}

// A header that fills every table to its capacity, then fields of 255
// characters: quoted texts, and numbers of 254 zeros and a 1.
void WriteFullTables(std::ofstream& f) {
  const int highest[18] = {kItemCapacity - 1,
                           kActionCapacity - 1,
                           kNounCapacity - 1,
                           kVerbCapacity - 1,
                           kRoomCapacity - 1,
                           4,
                           1,
                           kMessageCapacity - 1,
                           0,
                           210,
                           kPrepositionCapacity - 1,
                           kAdverbCapacity - 1,
                           0,
                           0,
                           kSubstitutionCapacity - 1,
                           0,
                           kOverlayCapacity - 1,
                           kSpareCapacity - 1};
  f << "\"" << std::string(255, 'I') << "\"\r\n";
  for (int value : highest) f << value << "\r\n";
  const std::string number = std::string(254, '0') + "1\r\n";
  const std::string quoted = "\"" + std::string(255, 'w') + "\"\r\n";
  for (int block = 0; block < 4000; ++block) f << number << quoted;
}

AdventureBuilder Adventure() {
  AdventureBuilder b;
  b.messages = {"WANDERER", "*a cave"};
  return b;
}

TEST(InputBounds, LargeDatabasesAreReadWithBoundedMemory) {
  const std::string text = Adventure().Text();
  const BoundedRun small = RunWithDatabase("small", text, "80\nLOOK\n");
  ASSERT_TRUE(small.exit.exited && small.exit.status == 0) << small.err;

  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  // The database with the filler after every line end.
  auto padded = [&text, lines](char filler) {
    return [&text, lines, filler](std::ofstream& f) {
      for (char c : text) {
        f.put(c);
        if (c == '\n') WriteFiller(f, kLargeFileBytes / lines, filler);
      }
    };
  };
  struct Case {
    const char* name;
    FileWriter write;
    bool plays;  // loads and reaches the prompt
  };
  const Case cases[] = {
      // Zero bytes after every line end are ignored, and so are blanks
      // before a field: the adventure plays.
      {"zeros", padded('\0'), true},
      {"blanks", padded(' '), true},
      // Whatever follows the last table is never read.
      {"trailing", [&](std::ofstream& f) { f << text, WriteFiller(f, kLargeFileBytes, 'x'); },
       true},
      // Every table at its capacity, every field 255 characters long.
      {"full", WriteFullTables, false},
      {"number", [](std::ofstream& f) { f << "\"X\",", WriteFiller(f, kLargeFileBytes, '7'); },
       false},
      {"quoted", [](std::ofstream& f) { f << "\"", WriteFiller(f, kLargeFileBytes, 'y'); }, false},
      {"commas", [](std::ofstream& f) { WriteFiller(f, kLargeFileBytes, ','); }, false},
      {"line-ends", [](std::ofstream& f) { WriteFiller(f, kLargeFileBytes, '\r'); }, false},
  };
  for (const Case& c : cases) {
    const BoundedRun run = RunWithDatabase(c.name, c.write, "80\nLOOK\n");
    ASSERT_TRUE(run.exit.exited) << c.name << " signal " << run.exit.signal;
    EXPECT_LT(run.exit.peak_rss_kb, small.exit.peak_rss_kb + kMemoryAllowanceKb) << c.name;
    if (c.plays) {
      EXPECT_EQ(run.exit.status, 0) << c.name << "\n" << run.err;
      EXPECT_NE(run.log.find("WANDERER, I WANT YOU TO LOOK"), std::string::npos) << c.name;
    } else {
      // Loaded, or refused with a report that names the file.
      EXPECT_TRUE(run.exit.status == 0 || run.exit.status == 1) << c.name << "\n" << run.err;
      if (run.exit.status == 1) {
        EXPECT_NE(run.err.find("KRV01.DAT"), std::string::npos) << c.name << "\n" << run.err;
      }
    }
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << c.name << "\n" << run.err;
  }
}

TEST(InputBounds, LargePictureFilesAreReadWithBoundedMemory) {
  // The title picture, shown at start-up in 40 columns: a header that asks
  // for the whole 10,002-byte buffer, then far more bytes than that.
  const std::string text = Adventure().Text();
  const BoundedRun small = RunWithDatabase("small-picture", text, "40\nLOOK\n");
  ASSERT_TRUE(small.exit.exited && small.exit.status == 0) << small.err;
  auto first_video_line = [](const std::string& log) {
    const std::size_t at = log.find("@@ video ");
    return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
  };
  const FileWriter cases[] = {
      // Drawn: the picture plane differs from the one without a title picture.
      [](std::ofstream& f) {
        f.write("\xFD\0\0\0\0\x12\x27", 7);
        WriteFiller(f, kLargeFileBytes, '\x81');
      },
      // Refused (its data length is beyond the buffer).
      [](std::ofstream& f) { WriteFiller(f, kLargeFileBytes, '\xFD'); },
  };
  for (const FileWriter& picture : cases) {
    const bool drawn = &picture == &cases[0];
    const BoundedRun run = RunWithDatabase(
        "picture", [&text](std::ofstream& f) { f << text; }, "40\nLOOK\n", "S000.PAK", picture);
    ASSERT_TRUE(run.exit.exited) << "signal " << run.exit.signal;
    EXPECT_EQ(run.exit.status, 0) << run.err;
    EXPECT_LT(run.exit.peak_rss_kb, small.exit.peak_rss_kb + kMemoryAllowanceKb);
    EXPECT_NE(run.log.find("WANDERER, I WANT YOU TO LOOK"), std::string::npos);
    EXPECT_EQ(first_video_line(run.log) != first_video_line(small.log), drawn);
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
  }
}

// Every block of the screen log is its header and 24 rows, and in colour
// mode (every block after the columns question) the picture-plane line:
// typed bytes never break a row apart.
void ExpectWellFormedLog(const std::string& log, bool colour) {
  std::size_t at = 0;
  int blocks = 0;
  int video_lines = 0;
  auto next_line = [&log, &at] {
    const std::size_t end = log.find('\n', at);
    const std::string line = log.substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? log.size() : end + 1;
    return line;
  };
  while (at < log.size()) {
    const std::string header = next_line();
    ASSERT_EQ(header.rfind("@@ ", 0), 0u) << "block " << blocks + 1;
    ASSERT_NE(header.rfind("@@ video", 0), 0u) << "block " << blocks + 1;
    for (int r = 0; r < 24; ++r) {
      ASSERT_LT(at, log.size());
      next_line();
    }
    if (log.compare(at, 9, "@@ video ") == 0) {
      next_line();
      ++video_lines;
    }
    ++blocks;
  }
  EXPECT_GT(blocks, 10);
  EXPECT_EQ(video_lines, colour ? blocks - 1 : 0);
}

TEST(InputBounds, BinaryStandardInputIsHarmless) {
  std::mt19937 random(7);
  for (const char* width : {"80", "40"}) {
    std::string typed = std::string(width) + "\n";
    for (int line = 0; line < 400; ++line) {
      const int length = static_cast<int>(random() % 600);
      for (int i = 0; i < length; ++i) {
        char c = static_cast<char>(random() % 256);
        if (c == '\n') c = '\r';
        typed.push_back(c);
      }
      typed.push_back('\n');
    }
    const BoundedRun run =
        RunWithDatabase(std::string("binary") + width, Adventure().Text(), typed);
    ASSERT_TRUE(run.exit.exited) << width << " signal " << run.exit.signal;
    EXPECT_EQ(run.exit.status, 0) << width << "\n" << run.err;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    ExpectWellFormedLog(run.log, std::string(width) == "40");
  }
}

}  // namespace
}  // namespace korv
