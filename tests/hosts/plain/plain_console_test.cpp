// Lines read from standard input by the headless front-end: a carriage
// return goes only when a line feed follows it.
#include "hosts/plain/plain_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "screen/cp437.h"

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

TEST(PlainConsoleInput, LongLinesKeepTheirFirst255CharactersAcrossReads) {
  const std::string x255(255, 'x');
  const std::pair<std::string, Lines> cases[] = {
      {std::string(300, 'x') + "\nb\n", {x255, "b"}},
      {x255 + "\r\n", {x255}},
      {std::string(254, 'x') + "\r\n", {std::string(254, 'x')}},
      // Lines that go on past what one read of the input takes.
      {std::string(5000, 'x') + "\n" + std::string(3000, 'y') + "z\n",
       {x255, std::string(255, 'y')}},
      {std::string(4094, 'x') + "\n" + "ab\r\ncd\n", {x255, "ab", "cd"}},
  };
  for (const auto& [input, lines] : cases)
    EXPECT_EQ(LinesRead(input, InputKind::kLine), lines) << input.size();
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

// What the headless console writes for what `write` does to it at 80
// columns, up to the program's end.
template <typename Writes>
std::string ShownFor(Writes write) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  ::close(fds[1]);
  std::FILE* out = std::tmpfile();
  {
    PlainConsole console(fds[0], out);
    console.SetWidth(80);
    write(console);
    console.Finish();
  }
  std::string shown(4096, '\0');
  std::rewind(out);
  shown.resize(std::fread(shown.data(), 1, shown.size(), out));
  std::fclose(out);
  ::close(fds[0]);
  return shown;
}

// What the headless console writes for the text written to it.
std::string Shown(const std::string& text) {
  return ShownFor([&](PlainConsole& console) { console.WriteText(text); });
}

TEST(PlainConsoleOutput, AByteThatIsNoPrintableAsciiShowsAsItsGlyphWhereverItStands) {
  const std::string glyph(Cp437Utf8(1).View());
  for (std::size_t at = 0; at < 20; ++at) {
    std::string text(20, 'a');
    text[at] = '\x01';
    EXPECT_EQ(Shown(text), std::string(at, 'a') + glyph + std::string(19 - at, 'a') + "\n") << at;
  }
}

// One write on row 1 (column and text), or a key wait (column 0).
struct RowWrite {
  int column;
  std::string text;
};

// What the headless console writes for a row 1 that shows a text, goes out
// with a line break, and is then written over in place by the writes.
std::string ShownAfterRewrites(const std::vector<RowWrite>& writes) {
  return ShownFor([&](PlainConsole& console) {
    console.WriteText("0123456789abcdefghij\r");
    for (const RowWrite& write : writes) {
      if (write.column == 0) {
        console.WaitKey();
        continue;
      }
      console.SetCursor(1, write.column);
      console.WriteText(write.text);
    }
  });
}

TEST(PlainConsoleOutput, OldCellsShowAsBlanksWhateverTheOrderOfTheWrites) {
  const std::string old_row = "0123456789abcdefghij\n";
  const std::pair<std::vector<RowWrite>, std::string> cases[] = {
      {{{1, "AB"}, {3, "CD"}}, "ABCD"},
      {{{3, "CD"}, {1, "AB"}}, "ABCD"},
      {{{1, "ABCD"}, {2, "x"}}, "AxCD"},
      {{{1, "AB"}, {10, "CD"}}, "AB       CD"},
      {{{5, "xy"}, {1, "AB"}}, "AB  xy"},
      {{{1, "AB"}, {10, "CD"}, {5, "e"}}, "AB  e    CD"},
      {{{10, "CD"}, {1, "AB"}, {3, "zzzzzzz"}}, "ABzzzzzzzCD"},
      {{{3, "C"}, {8, "H"}, {1, "AB"}, {4, "DEFG"}}, "ABCDEFGH"},
      // A key wait shows what the row has so far; the rest follows it on
      // the same line, and a write over what it showed starts a new one.
      {{{1, "AB"}, {0, ""}, {10, "CD"}}, "AB       CD"},
      {{{10, "CD"}, {0, ""}, {1, "AB"}}, "         CD\nAB       CD"},
  };
  for (const auto& [writes, row] : cases)
    EXPECT_EQ(ShownAfterRewrites(writes), old_row + row + "\n") << row;
}

}  // namespace
}  // namespace korv
