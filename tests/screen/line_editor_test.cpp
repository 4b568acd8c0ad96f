// Reading lines key by key: the cells of a line typed straight through, in
// place editing over wrapped and scrolled rows, the history, the cap, and
// what the keys' source reports.
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "screen/cell_console.h"
#include "screen/queued_keys.h"
#include "support/counted_allocations.h"
#include "support/test_host.h"

namespace korv {
namespace {

using korv::ScriptConsole;

// Keys written as text: characters stand for themselves, <Name> for a
// special key, <^X> for Ctrl+X, <Alt-x> for Alt with a character.
std::vector<Key> KeysOf(std::string_view text) {
  static const std::pair<std::string_view, Key> kNamed[] = {
      {"Left", SpecialKey(KeyCode::kLeft)},    {"Right", SpecialKey(KeyCode::kRight)},
      {"Up", SpecialKey(KeyCode::kUp)},        {"Down", SpecialKey(KeyCode::kDown)},
      {"Home", SpecialKey(KeyCode::kHome)},    {"End", SpecialKey(KeyCode::kEnd)},
      {"BS", SpecialKey(KeyCode::kBackspace)}, {"Del", SpecialKey(KeyCode::kDelete)},
      {"Tab", SpecialKey(KeyCode::kTab)},      {"F1", FunctionKey(1)},
      {"Enter", SpecialKey(KeyCode::kEnter)},  {"PgUp", SpecialKey(KeyCode::kPageUp)},
  };
  std::vector<Key> keys;
  while (!text.empty()) {
    if (text.front() != '<') {
      keys.push_back(CharacterKey(static_cast<std::uint8_t>(text.front())));
      text.remove_prefix(1);
      continue;
    }
    const std::size_t close = text.find('>');
    const std::string_view name = text.substr(1, close - 1);
    text.remove_prefix(close + 1);
    if (name.size() == 2 && name[0] == '^') {
      keys.push_back(CtrlKey(name[1]));
    } else if (name.starts_with("Alt-")) {
      Key key = CharacterKey(static_cast<std::uint8_t>(name[4]));
      key.modifiers = key_modifier::kAlt;
      keys.push_back(key);
    } else {
      bool found = false;
      for (const auto& [known, key] : kNamed)
        if (known == name) keys.push_back(key), found = true;
      EXPECT_TRUE(found) << name;
    }
  }
  return keys;
}

// A key-driven console at a given width with every row filled, so that
// scrolling and cells written in the wrong place show.
struct Keyed {
  explicit Keyed(int width) {
    console.SetWidth(width);
    Fill(console);
  }
  static void Fill(Console& screen) {
    for (int row = 1; row <= kLastTextRow; ++row) {
      screen.SetCursor(row, 1);
      for (int column = 1; column <= screen.Width(); ++column)
        screen.Write(static_cast<std::uint8_t>('A' + (row + column) % 26));
    }
  }
  // Types the keys (then Enter) at the cursor and reads the line.
  std::string Read(std::string_view typed, InputKind kind = InputKind::kLine) {
    for (const Key& key : KeysOf(typed)) keys.Push(key);
    keys.Push(SpecialKey(KeyCode::kEnter));
    std::string line;
    EXPECT_EQ(console.ReadLine(kind, line), InputStatus::kReady) << typed;
    return line;
  }
  QueuedKeys keys;
  CellConsole console{&keys};
};

std::string AllCells(const Console& console) {
  std::string cells;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= console.Width(); ++column)
      cells.push_back(static_cast<char>(console.Cell(row, column)));
    cells.push_back('\n');
  }
  cells += std::to_string(console.Row()) + "," + std::to_string(console.Column());
  return cells;
}

TEST(LineEditor, TypingStraightThroughLeavesTheCellsOfTheEcho) {
  struct Case {
    int width, row, column;
    std::string typed;
  };
  const Case cases[] = {
      {80, 1, 1, "look"},
      {80, 5, 30, ""},
      {40, 21, 15, "take the lamp and go north with the key"},  // wraps once
      {40, 24, 30, std::string(60, 'w')},                       // scrolls on the way
      {40, 24, 1, std::string(40, 'f')},    // fills row 24: scrolls, then Enter again
      {40, 24, 40, "ab"},                   // starts in the last column
      {40, 18, 20, std::string(300, 'c')},  // seven rows, cut at 255, scrolls
      {80, 24, 70, std::string(255, 'e')},
      {80, 23, 80, std::string(81, 'g')},
  };
  for (const Case& c : cases) {
    Keyed keyed(c.width);
    ScriptConsole echo;
    echo.SetWidth(c.width);
    Keyed::Fill(echo);
    keyed.console.SetCursor(c.row, c.column);
    echo.SetCursor(c.row, c.column);
    echo.lines.push_back(c.typed);
    std::string echoed;
    ASSERT_EQ(echo.ReadLine(InputKind::kLine, echoed), InputStatus::kReady);

    EXPECT_EQ(keyed.Read(c.typed), echoed);
    EXPECT_EQ(AllCells(keyed.console), AllCells(echo))
        << c.width << " columns, at " << c.row << "," << c.column;
  }
}

TEST(LineEditor, EditsInPlace) {
  const std::pair<const char*, const char*> cases[] = {
      {"ab<Left>c", "acb"},
      {"abc<Home>x", "xabc"},
      {"abc<^A>x<^E>y", "xabcy"},
      {"abc<BS>", "ab"},
      {"abc<Left><BS>", "ac"},
      {"abc<Home><Del>", "bc"},
      {"abc<Left><Del>", "ab"},
      {"take the lamp<^W>", "take the "},
      {"take the lamp  <^W>", "take the "},
      {"take the lamp<Left><Left><Left><Left><^K>", "take the "},
      {"take the lamp<Left><Left><Left><Left><^U>", "lamp"},
      {"<BS><Del><Left>ab<Right><Right>c", "abc"},  // nothing to do at the edges
      {"a<F1><Tab><PgUp><Alt-b><^Q>b", "ab"},       // keys the editor does not use
      {"look<Home><End>!", "look!"},
  };
  for (const auto& [typed, expected] : cases) {
    Keyed keyed(80);
    keyed.console.Clear();
    keyed.console.SetCursor(3, 1);
    keyed.console.Write('>');
    keyed.console.Write(' ');
    EXPECT_EQ(keyed.Read(typed), expected) << typed;
    std::string shown = std::string("> ") + expected;
    while (shown.back() == ' ') shown.pop_back();
    EXPECT_EQ(keyed.console.RowText(3), shown) << typed << ": the characters taken out are blanked";
    EXPECT_EQ(keyed.console.Row(), 4) << typed;
    EXPECT_EQ(keyed.console.Column(), 1) << typed;
  }
}

TEST(LineEditor, FollowsItsRowsThroughWrappingAndScrolling) {
  const std::string w49(49, 'w');
  const std::string six_deletes = "<Home><Del><Del><Del><Del><Del><Del>";
  {
    // Inserting at the start of a line that ends next to the last column
    // of row 24 pushes it over the edge: the screen scrolls and the editor
    // follows; Enter scrolls once more.
    Keyed keyed(40);
    keyed.console.SetCursor(24, 31);
    EXPECT_EQ(keyed.Read(w49 + "<Home>X<End>Y"), "X" + w49 + "Y");
    EXPECT_EQ(keyed.console.RowText(21).substr(30), "X" + w49.substr(0, 9));
    EXPECT_EQ(keyed.console.RowText(22), w49.substr(9));
    EXPECT_EQ(keyed.console.RowText(23), "Y");
    EXPECT_EQ(keyed.console.RowText(24), "");
    EXPECT_EQ(keyed.console.Row(), 24);
    EXPECT_EQ(keyed.console.Column(), 1);
  }
  {
    // Taking characters out over a row boundary blanks the row left behind;
    // Enter then goes to the row after the line's end, which on the
    // scrolled screen needs no scrolling.
    Keyed keyed(40);
    keyed.console.SetCursor(24, 1);
    EXPECT_EQ(keyed.Read(std::string(45, 'a') + six_deletes), std::string(39, 'a'));
    EXPECT_EQ(keyed.console.RowText(23), std::string(39, 'a'));
    EXPECT_EQ(keyed.console.RowText(24), "");
    EXPECT_EQ(keyed.console.Row(), 24);
    EXPECT_EQ(keyed.console.Column(), 1);
  }
  {
    Keyed keyed(40);
    keyed.console.SetCursor(10, 1);
    EXPECT_EQ(keyed.Read(std::string(45, 'b') + six_deletes), std::string(39, 'b'));
    EXPECT_EQ(keyed.console.RowText(10), std::string(39, 'b'));
    EXPECT_EQ(keyed.console.RowText(11).substr(0, 6), "     S");
    EXPECT_EQ(keyed.console.Row(), 11);
    EXPECT_EQ(keyed.console.Column(), 1);
  }
  {
    // Moving over a row boundary and editing there.
    Keyed keyed(40);
    keyed.console.SetCursor(5, 35);
    std::string lefts;
    for (int i = 0; i < 8; ++i) lefts += "<Left>";
    EXPECT_EQ(keyed.Read("0123456789" + lefts + "<BS>-"), "0-23456789");
    EXPECT_EQ(keyed.console.RowText(5).substr(34), "0-2345");
    EXPECT_EQ(keyed.console.RowText(6).substr(0, 4), "6789");
  }
}

TEST(LineEditor, CutsTheLineAt255Characters) {
  Keyed keyed(80);
  keyed.console.Clear();
  EXPECT_EQ(keyed.Read(std::string(254, 'a') + "<Home>bc"), "b" + std::string(254, 'a'));
}

TEST(LineEditor, CallsBackCommandLinesButNotAnswers) {
  Keyed keyed(80);
  keyed.console.Clear();
  keyed.Read("look");
  keyed.Read("take lamp");
  keyed.Read("take lamp");  // the same line twice is kept once
  keyed.Read("yes", InputKind::kAnswer);
  keyed.Read("");
  EXPECT_EQ(keyed.Read("<Up>"), "take lamp");
  EXPECT_EQ(keyed.Read("<Up><Up>"), "look");
  EXPECT_EQ(keyed.Read("<Up><Up><Up><Up><Up>"), "look");
  EXPECT_EQ(keyed.Read("dr<Up><Up><Down><Down>op"), "drop");    // the draft comes back
  EXPECT_EQ(keyed.Read("<Up><Up><Up><Down> now"), "look now");  // called-back lines are kept again
  EXPECT_EQ(keyed.Read("<Up>", InputKind::kAnswer), "");
  // A short line called back over a long one blanks the rest.
  keyed.console.Clear();
  EXPECT_EQ(keyed.Read("<Up><Up>"), "drop");
  EXPECT_EQ(keyed.console.RowText(1), "drop");

  LineEditor editor;
  QueuedKeys keys;
  CellConsole console;
  for (int i = 0; i < 150; ++i) keys.Type("line " + std::to_string(i) + "\n");
  std::string line;
  while (editor.ReadLine(console, keys, InputKind::kLine, line) == InputStatus::kReady) {
  }
  ASSERT_EQ(editor.History().size(), LineEditor::kHistoryLines);
  EXPECT_EQ(editor.History().front(), "line 50");
  EXPECT_EQ(editor.History().back(), "line 149");
}

// Keys with nothing in between them: every wait times out once first.
class SlowKeys : public KeySource {
 public:
  std::deque<KeyEvent> events;
  KeyEvent NextKey(int) override {
    if ((waited_ = !waited_)) return {KeyStatus::kTimedOut, {}};
    if (events.empty()) return {KeyStatus::kEnded, {}};
    const KeyEvent event = events.front();
    events.pop_front();
    return event;
  }
  bool KeyWaiting() override { return !waited_ && !events.empty(); }

 private:
  bool waited_ = false;
};

TEST(LineEditor, ReportsTheEndAndTheInterruptOfItsKeys) {
  std::string line;
  {
    // Time-outs are waited through; the end after typed text ends the line
    // as Enter would, and the next read meets the end.
    SlowKeys keys;
    for (char c : std::string("ab")) keys.events.push_back({KeyStatus::kKey, CharacterKey(c)});
    CellConsole console(&keys);
    EXPECT_EQ(console.ReadLine(InputKind::kLine, line), InputStatus::kReady);
    EXPECT_EQ(line, "ab");
    EXPECT_EQ(console.Row(), 2);
    EXPECT_EQ(console.ReadLine(InputKind::kLine, line), InputStatus::kEnded);
  }
  {
    QueuedKeys keys;
    keys.Type("ab");
    keys.Interrupt();
    CellConsole console(&keys);
    EXPECT_EQ(console.ReadLine(InputKind::kAnswer, line), InputStatus::kInterrupted);
    EXPECT_EQ(console.WaitKey(), InputStatus::kInterrupted);
  }
  {
    // Key waits and key tests go to the keys too.
    QueuedKeys keys;
    CellConsole console(&keys);
    EXPECT_FALSE(console.KeyPressed());
    keys.Push(CharacterKey('x'));
    EXPECT_TRUE(console.KeyPressed());
    EXPECT_EQ(console.WaitKey(), InputStatus::kReady);
    EXPECT_EQ(console.WaitKey(), InputStatus::kEnded);
  }
}

TEST(LineEditor, KeysCostNoAllocationBeyondTheLine) {
  Keyed keyed(40);
  keyed.console.SetCursor(20, 10);
  std::string line;
  // The first line may size the buffers.
  keyed.keys.Type("look\n");
  ASSERT_EQ(keyed.console.ReadLine(InputKind::kLine, line), InputStatus::kReady);
  const std::pair<InputKind, const char*> reads[] = {
      {InputKind::kAnswer,
       "take the lamp<Home><Del>T<^E><^W>key kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
       "kkkkkkkkkkkkkkkkkkkkkkkkkk<^U>and go<Left><Left><BS>"},
      {InputKind::kLine, "go<Up><Up><Down><Down> north"},
  };
  for (const auto& [kind, typed] : reads) {
    for (const Key& key : KeysOf(typed)) keyed.keys.Push(key);
    keyed.keys.Push(SpecialKey(KeyCode::kEnter));
    const long before = testing::allocations;
    EXPECT_EQ(keyed.console.ReadLine(kind, line), InputStatus::kReady);
    // A command line is kept in the history: one copy.
    EXPECT_EQ(testing::allocations - before, kind == InputKind::kLine ? 1 : 0) << typed;
  }
  EXPECT_EQ(line, "go north");
}

}  // namespace
}  // namespace korv
