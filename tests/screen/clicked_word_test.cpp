// Words that can be clicked: the word found at a cell, the keys a click
// types into the line being read, and those keys read by the line editor.
#include "screen/clicked_word.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "screen/cell_console.h"
#include "screen/scrollback.h"
#include "support/test_host.h"

namespace korv {
namespace {

TEST(ClickedWord, FindsTheWordAtACell) {
  // 40 columns. Row 3 runs into its last column and on into row 4, as the
  // console wraps a word longer than the room left; row 5 ends in the
  // last column too, but row 6 begins with a blank.
  const std::string rows[] = {
      "*I'm at the garden gate. I see exits",
      "north, east and up.",
      std::string(30, ' ') + "Extraordin",
      "ary thing",
      std::string(35, ' ') + "HOUSE",
      " door",
      "Score 125 of 200",
  };
  const std::vector<std::string_view> views(std::begin(rows), std::end(rows));
  struct Case {
    int row, column;
    const char* word;
  };
  const Case cases[] = {
      {1, 15, "GARDEN"},
      {1, 13, "GARDEN"},
      {1, 18, "GARDEN"},  // middle, first, last
      {1, 1, ""},
      {1, 2, "I"},
      {1, 4, "M"},  // markup, "I'm"
      {1, 24, ""},
      {1, 19, ""},
      {1, 37, ""},  // '.', blank, past the text
      {2, 1, "NORTH"},
      {2, 6, ""},  // ','
      {3, 31, "EXTRAORDINARY"},
      {3, 40, "EXTRAORDINARY"},
      {4, 3, "EXTRAORDINARY"},
      {4, 4, ""},
      {5, 40, "HOUSE"},
      {6, 2, "DOOR"},
      {7, 8, "125"},
      {0, 1, ""},
      {8, 1, ""},
      {1, 41, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClickedWord(views, 40, c.row, c.column), c.word) << c.row << "," << c.column;
}

TEST(ClickedWord, FindsWordsOnTheScreenAndInTheRowsScrolledBack) {
  CellConsole console;
  console.SetWidth(40);
  Scrollback back;
  console.AddRowObserver(back);
  console.WriteText("You see a brass lamp.\r");
  for (int i = 0; i < 24; ++i) console.WriteText("\r");
  console.WriteText("Obvious exits: west.");
  console.ShowNotice("[undone: TAKE LAMP]");
  const ScreenText live = CaptureText(console);
  EXPECT_EQ(ClickedWord(live, 24, 17), "WEST");
  EXPECT_EQ(ClickedWord(live, 1, 1), "");
  EXPECT_EQ(ClickedWord(live, 25, 10), "") << "the program's notice is no game text";
  // Scrolled back as far as the lamp's row: it is the view's top row.
  ASSERT_GE(back.Size(), 1u);
  std::size_t lamp = 0;
  while (lamp < back.Size() && back.Row(lamp) != "You see a brass lamp.") ++lamp;
  ASSERT_LT(lamp, back.Size());
  const ScreenText view = back.View(live, back.Size() - lamp);
  EXPECT_EQ(ClickedWord(view, 1, 17), "LAMP");
  console.RemoveRowObserver(back);
}

std::string Typed(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys)
    text += key.code == KeyCode::kEnter ? std::string("<Enter>")
                                        : std::string(1, static_cast<char>(key.character));
  return text;
}

TEST(ClickKeys, TypeTheWordWithTheBlanksItNeedsAndEnterOnlyForADirection) {
  using Line = LineEditor::TypedLine;
  const std::string long_line = std::string(250, 'x') + " ";
  struct Case {
    const char* word;
    int clicks;
    std::optional<Line> typed;
    const char* keys;
  };
  const Case cases[] = {
      {"LAMP", 1, Line{"", 0}, "LAMP"},
      {"LAMP", 1, Line{"GET", 3}, " LAMP"},
      {"LAMP", 1, Line{"GET ", 4}, "LAMP"},
      {"LAMP", 1, Line{"GET DOOR", 3}, " LAMP"},  // at a blank: none after
      {"LAMP", 1, Line{"TAKEDOOR", 4}, " LAMP "},
      {"LAMP", 1, Line{"TAKE DOOR", 5}, "LAMP "},
      {"LAMP", 1, std::nullopt, ""},  // no line read: a key wait, the game running
      {"", 1, Line{"GO", 2}, ""},
      {"LAMP", 1, Line{long_line, long_line.size()}, "LAMP"},  // 255 exactly
      {"LAMPS", 1, Line{long_line, long_line.size()}, ""},     // half a word never
      {"NORTH", 2, Line{"NORTH", 5}, "<Enter>"},
      {"U", 2, Line{"U", 1}, "<Enter>"},
      {"LAMP", 2, Line{"LAMP", 4}, ""},
      {"NORTHERN", 2, Line{"NORTHERN", 8}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Typed(ClickKeys(c.word, c.clicks, c.typed)), c.keys)
        << c.word << " " << c.clicks << " " << (c.typed ? c.typed->text : "(none)");
}

// Keys with clicks among them, queued ahead as a front-end queues a batch
// of events: a click finds its word on the screen when it comes, and types
// it when the keys before it have been read (PendingClicks).
class ClickingKeys : public KeySource {
 public:
  explicit ClickingKeys(const CellConsole& console) : console_(console) {}
  void Type(std::string_view text) {
    for (char c : text) keys_.push_back(CharacterKey(static_cast<std::uint8_t>(c)));
  }
  void Press(Key key) { keys_.push_back(key); }
  void ClickAt(int row, int column, int clicks = 1) {
    pending_.Add(ClickedWord(CaptureText(console_), row, column), clicks, keys_.size());
  }

  KeyEvent NextKey(int) override {
    while (pending_.Due()) {
      const std::vector<Key> typed = pending_.TakeDue(console_.LineBeingTyped());
      keys_.insert(keys_.begin(), typed.begin(), typed.end());
    }
    if (keys_.empty()) return {KeyStatus::kEnded, {}};
    const Key key = keys_.front();
    keys_.pop_front();
    pending_.KeyTaken();
    return {KeyStatus::kKey, key};
  }
  bool KeyWaiting() override { return !keys_.empty(); }

 private:
  const CellConsole& console_;
  std::deque<Key> keys_;
  PendingClicks pending_;
};

struct Clicked {
  Clicked() {
    console.SetWidth(40);
    console.WriteText("You see a lamp. Exits: north.\r\r> ");
  }
  std::string Read(InputKind kind = InputKind::kLine) {
    std::string line;
    EXPECT_EQ(console.ReadLine(kind, line), InputStatus::kReady);
    return line;
  }
  CellConsole console{&keys};
  ClickingKeys keys{console};
};

TEST(ClickKeys, GoIntoTheLineAtTheCursorAsTypingWould) {
  Clicked clicked;
  clicked.keys.Type("take door");
  for (int i = 0; i < 4; ++i) clicked.keys.Press(SpecialKey(KeyCode::kLeft));
  clicked.keys.ClickAt(1, 12);  // "lamp"
  clicked.keys.Press(SpecialKey(KeyCode::kEnter));
  EXPECT_EQ(clicked.Read(), "take LAMP door");
  // The cells are those of the same line typed.
  testing::TestHost typed;
  typed.console.SetWidth(40);
  typed.console.WriteText("You see a lamp. Exits: north.\r\r> ");
  typed.console.lines.push_back("take LAMP door");
  std::string line;
  ASSERT_EQ(typed.console.ReadLine(InputKind::kLine, line), InputStatus::kReady);
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_EQ(clicked.console.RowText(row), typed.console.RowText(row)) << row;
  EXPECT_EQ(clicked.console.Row(), typed.console.Row());
}

TEST(ClickKeys, ADoubleClickOnADirectionEntersIt) {
  Clicked clicked;
  clicked.keys.ClickAt(1, 26);
  clicked.keys.ClickAt(1, 26, 2);
  // Typed ahead: the next line's, after the Enter of the double click.
  clicked.keys.Type("go");
  clicked.keys.ClickAt(1, 12);
  EXPECT_EQ(clicked.Read(), "NORTH");
  clicked.keys.Press(SpecialKey(KeyCode::kEnter));
  EXPECT_EQ(clicked.Read(), "go LAMP");
  // On another word the second click adds nothing, and Enter is the player's.
  clicked.keys.ClickAt(1, 12);
  clicked.keys.ClickAt(1, 12, 2);
  clicked.keys.Press(SpecialKey(KeyCode::kEnter));
  EXPECT_EQ(clicked.Read(), "LAMP");
  // A key wait takes no click: the key after it ends the wait.
  clicked.keys.ClickAt(1, 12);
  clicked.keys.Type("y");
  EXPECT_EQ(clicked.console.WaitKey(), InputStatus::kReady);
  EXPECT_FALSE(clicked.keys.KeyWaiting());
}

}  // namespace
}  // namespace korv
