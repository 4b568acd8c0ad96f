// How the headless front-end cuts standard input into lines: a carriage
// return goes only when a line feed follows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "hosts/plain/plain_console.h"

namespace korv {
namespace {

// The lines the headless console reads from the bytes, until input ends.
std::vector<std::string> LinesFrom(const std::string& bytes) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fds[1]);
  std::FILE* stream = std::fopen("/dev/null", "w");
  std::vector<std::string> lines;
  {
    PlainConsole console(fds[0], stream);
    std::string line;
    while (console.ReadLine(InputKind::kLine, line) == InputStatus::kReady) lines.push_back(line);
  }
  std::fclose(stream);
  ::close(fds[0]);
  return lines;
}

TEST(HeadlessInput, CarriageReturnRemovedOnlyBeforeALineFeed) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(LinesFrom("look\r\n"), Lines{"look"});
  EXPECT_EQ(LinesFrom("look\r\r\n"), Lines{"look\r"});
  EXPECT_EQ(LinesFrom("take\rlamp\n"), Lines{"take\rlamp"});
  // A last line without a line feed is taken as it stands.
  EXPECT_EQ(LinesFrom("look\ndrop\r"), (Lines{"look", "drop\r"}));
  EXPECT_EQ(LinesFrom("\r"), Lines{"\r"});
}

}  // namespace
}  // namespace korv
