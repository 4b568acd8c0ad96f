// The parts of the browser front-end that need no browser: the keys from
// the page's events, the text the screen sends to the page's log and
// transcript, and the autosave's format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/save.h"
#include "hosts/web/autosave.h"
#include "hosts/web/web_keys.h"
#include "hosts/web/web_screen.h"
#include "platform/queued_keys.h"
#include "support/small_world.h"
#include "support/test_host.h"

namespace korv::web {
namespace {

using korv::testing::SetUpSmallWorld;
using korv::testing::TestHost;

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
  std::vector<InputKind> waits;
  void GameText(std::string_view text) override { game_text += text; }
  void TypedLine(std::string_view line) override { typed.emplace_back(line); }
  void Waiting(InputKind kind) override { waits.push_back(kind); }
  void Beep() override {}
};

void WriteText(Console& console, std::string_view text) {
  for (char c : text) console.Write(static_cast<std::uint8_t>(c));
}

TEST(WebScreen, SendsEachRowOnceThePromptAndTheTypedLineApart) {
  QueuedKeys keys;
  RecordingSink sink;
  WebScreen screen(keys, sink);
  screen.SetWidth(40);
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

TEST(WebScreen, TextWrittenOverSentTextIsSentAgain) {
  // The text window is blanked for its next page and written again from
  // its first column: the new row goes out whole.
  QueuedKeys keys;
  RecordingSink sink;
  WebScreen screen(keys, sink);
  screen.SetWidth(40);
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

TEST(WebAutosave, RoundTripsAndPutsTheScreenBack) {
  TestHost host;
  SetUpSmallWorld(*host.game);
  host.game->settings.ScreenWidth = 40;
  host.game->settings.ColourMode = true;
  host.console.SwitchToGraphics();
  host.console.SetBackground(9);
  host.console.SetPalette(0);
  host.console.Video()[100] = 0xE4;
  host.console.SetCursor(22, 1);
  WriteText(host.console, "KEEPER, I WANT YOU TO ");
  host.game->state.SetCounter(counter::kPlayerRoom, 2);

  const Autosave taken = TakeAutosave(*host.game, host.console, host.console);
  Result<Autosave> parsed = ParseAutosave(AutosaveBytes(taken));
  ASSERT_TRUE(parsed) << parsed.error().message;
  const Autosave& back = parsed.value();
  EXPECT_EQ(back.cells, taken.cells);
  EXPECT_EQ(back.video, taken.video);
  EXPECT_EQ(back.save_file, SaveFileText(host.game->state));
  EXPECT_EQ(std::tie(back.screen_width, back.colour_mode, back.graphics, back.background,
                     back.palette, back.cursor_row, back.cursor_column),
            std::tie(taken.screen_width, taken.colour_mode, taken.graphics, taken.background,
                     taken.palette, taken.cursor_row, taken.cursor_column));

  TestHost fresh;
  fresh.console.SwitchToGraphics();
  RestoreScreen(back, fresh.console);
  EXPECT_EQ(fresh.Row(22), "KEEPER, I WANT YOU TO");
  EXPECT_EQ(fresh.console.Video(), host.console.Video());
  EXPECT_EQ(fresh.console.Background(), 9);
  EXPECT_EQ(std::pair(fresh.console.Row(), fresh.console.Column()), std::pair(22, 23));
}

TEST(WebAutosave, RefusesWhatIsNotAWholeUsableAutosave) {
  TestHost host;
  SetUpSmallWorld(*host.game);
  const std::string good = AutosaveBytes(TakeAutosave(*host.game, host.console, host.console));
  std::string wide = good;
  wide.replace(wide.find('\n') + 1, 2, "50");
  const std::string cases[] = {
      "",
      "KORV AUTOSAVE 2\n" + good.substr(16),
      good.substr(0, 40),                   // the screen cut short
      good.substr(0, good.find('\n') + 5),  // the settings cut short
      wide,                                 // a width of 50 columns
  };
  for (const std::string& bytes : cases) EXPECT_FALSE(ParseAutosave(bytes)) << bytes.size();
}

}  // namespace
}  // namespace korv::web
