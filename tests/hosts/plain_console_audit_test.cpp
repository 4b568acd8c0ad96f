// Lines read from standard input by the headless front-end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "hosts/plain/plain_console.h"

namespace korv {
namespace {

// The lines the headless console reads from the given input, up to its end.
std::vector<std::string> LinesRead(const std::string& input) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(fds[1]);
  std::FILE* out = std::tmpfile();
  std::vector<std::string> lines;
  {
    PlainConsole console(fds[0], out);
    std::string line;
    while (console.ReadLine(InputKind::kAnswer, line) == InputStatus::kReady) lines.push_back(line);
  }
  std::fclose(out);
  ::close(fds[0]);
  return lines;
}

TEST(PlainConsoleInput, OnlyACarriageReturnBeforeALineFeedIsRemoved) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"a\r\nb\n", {"a", "b"}},
      {"a\r\r\n", {"a\r"}},
      {"a\rb\n", {"a\rb"}},
      {"last", {"last"}},
      {"last\r", {"last\r"}},  // a last line without a line feed stands
                               // as it is
      {"a\n\r", {"a", "\r"}},
  };
  for (const auto& [input, lines] : cases) EXPECT_EQ(LinesRead(input), lines) << input;
}

}  // namespace
}  // namespace korv
