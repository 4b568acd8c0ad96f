// The parts of the browser front-end that need no browser: the keys from
// the page's events, and the text the screen sends to the page's log and
// transcript.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/game_state.h"
#include "hosts/web/web_keys.h"
#include "hosts/web/web_screen.h"
#include "hosts/web/web_words.h"
#include "screen/queued_keys.h"

namespace korv::web {
namespace {

TEST(WebKeys, DomKeysBecomeTheProgramsKeys) {
  struct Case {
    const char* dom_key;
    std::uint8_t modifiers;
    std::optional<Key> expected;
  };
  const Case cases[] = {
      {"Enter", 0, SpecialKey(KeyCode::kEnter)},
      {"ArrowLeft", key_modifier::kShift, SpecialKey(KeyCode::kLeft, key_modifier::kShift)},
      {"Home", 0, SpecialKey(KeyCode::kHome)},
      {"F5", 0, FunctionKey(5)},
      {"F12", 0, FunctionKey(12)},
      {"F13", 0, std::nullopt},
      {"Fx", 0, std::nullopt},
      {"a", 0, std::nullopt},  // text comes through the input events
      {"a", key_modifier::kCtrl, CtrlKey('a')},
      {"W", key_modifier::kCtrl | key_modifier::kShift, CtrlKey('w')},
      {"a", key_modifier::kCtrl | key_modifier::kAlt, std::nullopt},  // AltGr types
      {"Unidentified", 0, std::nullopt},
      {"", 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyFromDom(c.dom_key, c.modifiers), c.expected) << c.dom_key;
}

TEST(WebKeys, TypedTextBecomesCodePage437Characters) {
  EXPECT_EQ(KeyFromText(U'a'), CharacterKey('a'));
  EXPECT_EQ(KeyFromText(U'\u00e9'), CharacterKey(0x82));  // e acute
  EXPECT_EQ(KeyFromText(U'\n'), SpecialKey(KeyCode::kEnter));
  EXPECT_EQ(KeyFromText(U'\u0007'), std::nullopt);      // a control character
  EXPECT_EQ(KeyFromText(U'\U0001F600'), std::nullopt);  // no such glyph
}

struct RecordingSink : TextSink {
  std::string game_text;
  std::vector<std::string> typed;
  std::vector<std::string> notices;
  std::vector<InputKind> waits;
  void GameText(std::string_view text) override { game_text += text; }
  void TypedLine(std::string_view line) override { typed.emplace_back(line); }
  void Notice(std::string_view text) override { notices.emplace_back(text); }
  void Waiting(InputKind kind) override { waits.push_back(kind); }
  void Beep() override {}
};

void WriteText(Console& console, std::string_view text) {
  for (char c : text) console.Write(static_cast<std::uint8_t>(c));
}

// A screen of 40 columns that sends to a recording sink.
struct WebScreenTest : ::testing::Test {
  WebScreenTest() { screen.SetWidth(40); }
  QueuedKeys keys;
  RecordingSink sink;
  WebScreen screen{keys, sink};
};

TEST_F(WebScreenTest, SendsEachRowOnceThePromptAndTheTypedLineApart) {
  WriteText(screen, "A storm.\rWHAT NOW? ");
  keys.Type("look\n");
  std::string line;
  ASSERT_EQ(screen.ReadLine(InputKind::kLine, line), InputStatus::kReady);
  EXPECT_EQ(line, "look");
  WriteText(screen, "It is dark.\r");
  EXPECT_EQ(sink.game_text, "A storm.\nWHAT NOW? It is dark.\n");
  EXPECT_EQ(sink.typed, std::vector<std::string>{"look"});
  EXPECT_EQ(sink.waits, std::vector<InputKind>{InputKind::kLine});
}

TEST_F(WebScreenTest, TextWrittenOverSentTextIsSentAgain) {
  // The text window is blanked for its next page and written again from
  // its first column: the new row goes out whole.
  screen.SetCursor(21, 1);
  WriteText(screen, "You stand on a windswept rock at the");
  keys.Push(CharacterKey(' '));
  ASSERT_EQ(screen.WaitKey(), InputStatus::kReady);
  screen.SetCursor(21, 1);
  WriteText(screen, std::string(40, ' '));
  screen.SetCursor(21, 1);
  WriteText(screen, "foot of an old lighthouse.\r");
  EXPECT_EQ(sink.game_text, "You stand on a windswept rock at the\nfoot of an old lighthouse.\n");
}

TEST_F(WebScreenTest, AScreenPutBackIsNotSentAgainButItsNoticeIs) {
  // An undo (or a resume) puts an earlier screen back, here one from before
  // the screen was cleared: the log has read it already, so only the
  // notice and what follows go out.
  screen.SetCursor(20, 1);
  WriteText(screen, "A storm.\rWHAT NOW? ");
  ScreenCells before;
  screen.CopyCells(before);
  keys.Type("look\n");
  std::string line;
  ASSERT_EQ(screen.ReadLine(InputKind::kLine, line), InputStatus::kReady);
  screen.Clear();
  WriteText(screen, "It is dark.\rWHAT NOW? ");
  sink.game_text.clear();
  screen.RestoreCells(before);
  screen.ShowNotice("[undone: look]");
  keys.Type("wait\n");
  ASSERT_EQ(screen.ReadLine(InputKind::kLine, line), InputStatus::kReady);
  WriteText(screen, "Time passes.\r");
  EXPECT_EQ(sink.notices, std::vector<std::string>{"[undone: look]"});
  EXPECT_EQ(sink.game_text, "Time passes.\n");
}

TEST(WebHelp, TheDesktopsHelpWithThePagesKeysWithoutItsTitleAndAnyKeyRow) {
  const std::string help = PageHelpText();
  for (const char* words : {"Keys", "Up Down", "earlier command lines", "Tab", "Ctrl+C, Stop",
                            "Commands the game takes", "PON POFF", "\\undo", "none given",
                            "Configuration file: none: the page keeps its settings"})
    EXPECT_NE(help.find(words), std::string::npos) << words;
  EXPECT_EQ(help.find("Any key"), std::string::npos);
  EXPECT_EQ(help.find(" \n"), std::string::npos) << "trailing blanks";
  EXPECT_NE(help.back(), '\n');
  // The overlay's title row is the panel's heading; its first row of keys
  // leads.
  EXPECT_EQ(help.substr(0, help.find('\n')), "");
  EXPECT_EQ(help.substr(1, help.find('\n', 1) - 1).substr(0, 5), " Keys");
}

TEST(WebWords, EachVerbIsOneLineOfItsWords) {
  GameState state;
  state.VerbTable[0] = ",AUTO,";  // the automatic scan's number is no verb
  state.VerbTable[1] = ",NORTH,N,";
  state.VerbTable[2] = ",";             // no word: left out
  state.VerbTable[3] = ",*WIND,TURN,";  // the adventure's mark is no part of a word
  state.VerbTable[4] = ",CAF\x82,";     // code page 437 e acute
  state.VerbTable[5] = ",BEYOND,";      // past the highest verb
  state.HighestVerb = 4;
  EXPECT_EQ(VerbLines(state), "NORTH,N\nWIND,TURN\nCAF\u00e9\n");
  state.HighestVerb = -1;
  EXPECT_EQ(VerbLines(state), "");
}

}  // namespace
}  // namespace korv::web
