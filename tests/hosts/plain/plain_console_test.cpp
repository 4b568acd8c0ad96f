// Lines read from standard input by the headless front-end: a carriage
// return goes only when a line feed follows it.
#include "hosts/plain/plain_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace korv {
namespace {

using Lines = std::vector<std::string>;

// The lines the headless console reads from the given input at waits of the
// kind, up to its end.
Lines LinesRead(const std::string& input, InputKind kind) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(fds[1]);
  std::FILE* out = std::tmpfile();
  Lines lines;
  {
    PlainConsole console(fds[0], out);
    std::string line;
    while (console.ReadLine(kind, line) == InputStatus::kReady) lines.push_back(line);
  }
  std::fclose(out);
  ::close(fds[0]);
  return lines;
}

TEST(PlainConsoleInput, OnlyACarriageReturnBeforeALineFeedIsRemoved) {
  const std::pair<std::string, Lines> cases[] = {
      {"a\r\nb\n", {"a", "b"}},
      {"a\r\r\n", {"a\r"}},
      {"a\rb\n", {"a\rb"}},
      {"last", {"last"}},
      {"last\r", {"last\r"}},  // a last line without a line feed stands
                               // as it is
      {"a\n\r", {"a", "\r"}},
  };
  for (const auto& [input, lines] : cases)
    EXPECT_EQ(LinesRead(input, InputKind::kAnswer), lines) << input;
}

TEST(PlainConsoleInput, CarriageReturnRemovedOnlyBeforeALineFeed) {
  const auto lines_from = [](const std::string& bytes) {
    return LinesRead(bytes, InputKind::kLine);
  };
  EXPECT_EQ(lines_from("look\r\n"), Lines{"look"});
  EXPECT_EQ(lines_from("look\r\r\n"), Lines{"look\r"});
  EXPECT_EQ(lines_from("take\rlamp\n"), Lines{"take\rlamp"});
  // A last line without a line feed is taken as it stands.
  EXPECT_EQ(lines_from("look\ndrop\r"), (Lines{"look", "drop\r"}));
  EXPECT_EQ(lines_from("\r"), Lines{"\r"});
}

// What the headless console writes for the text written to it, up to the
// program's end.
std::string Shown(const std::string& text) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  ::close(fds[1]);
  std::FILE* out = std::tmpfile();
  {
    PlainConsole console(fds[0], out);
    console.SetWidth(80);
    console.WriteText(text);
    console.Finish();
  }
  std::string shown(4096, '\0');
  std::rewind(out);
  shown.resize(std::fread(shown.data(), 1, shown.size(), out));
  std::fclose(out);
  ::close(fds[0]);
  return shown;
}

TEST(PlainConsoleOutput, AByteThatIsNoPrintableAsciiShowsAsItsGlyphWhereverItStands) {
  const std::string glyph(Cp437Utf8(1).View());
  for (std::size_t at = 0; at < 20; ++at) {
    std::string text(20, 'a');
    text[at] = '\x01';
    EXPECT_EQ(Shown(text), std::string(at, 'a') + glyph + std::string(19 - at, 'a') + "\n") << at;
  }
}

}  // namespace
}  // namespace korv
