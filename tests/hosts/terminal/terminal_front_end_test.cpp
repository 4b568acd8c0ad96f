// The terminal front-end in a real terminal: the sample adventure runs in a
// tmux pane of known size, keys are typed with send-keys and the screen is
// read back with capture-pane. The screen must equal the screen log's block
// at every input wait of a whole playthrough in 80 and in 40 columns.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game/startup.h"
#include "hosts/terminal/picture_image.h"
#include "platform/cga_colours.h"
#include "screen/cp437.h"
#include "support/lighthouse_walkthrough.h"
#include "support/run_program.h"
#include "support/test_host.h"
#include "tmux_session.h"

namespace korv::testing {
namespace {

constexpr int kPaneColumns = 80;
constexpr int kPaneRows = 25;

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A scratch copy of the sample adventure (saves are written into it).
std::string AdventureCopy(const std::string& name) {
  const std::string dir = ScratchDirectory(name);
  const std::filesystem::path examples = std::string(KORV_SOURCE_DIR) + "/examples/lighthouse";
  std::filesystem::create_directories(dir + "/game");
  for (const auto& file : std::filesystem::directory_iterator(examples))
    if (file.is_regular_file())
      std::filesystem::copy_file(file.path(), dir + "/game/" + file.path().filename().string());
  return dir;
}

// The command that runs korv in the terminal front-end on the copy.
std::string KorvCommand(const std::string& dir, const std::string& options = "") {
  return std::string(KORV_EXECUTABLE) + " --ui terminal --no-pause --seed 1 --screen-log " +
         ShellQuoted(dir + "/screen.log") + " " + options + " " + ShellQuoted(dir + "/game");
}

struct Block {
  std::string kind;
  int row = 0;
  int column = 0;
  std::vector<std::string> rows;
  bool video = false;  // a video line followed
};

// The whole blocks of a screen log (a block still being written is left
// out: its rows, or its video line in colour mode, are missing).
std::vector<Block> ParseLog(const std::string& log, bool colour) {
  std::vector<Block> blocks;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("@@ video", 0) == 0) {
      if (!blocks.empty()) blocks.back().video = true;
      continue;
    }
    if (line.rfind("@@ ", 0) != 0) continue;
    std::istringstream header(line.substr(3));
    std::string number, position;
    Block block;
    header >> number >> block.kind >> position;
    block.row = std::stoi(position.substr(0, position.find(',')));
    block.column = std::stoi(position.substr(position.find(',') + 1));
    for (int row = 0; row < 24 && std::getline(in, line); ++row) block.rows.push_back(line);
    if (block.rows.size() < 24) break;
    blocks.push_back(block);
  }
  if (colour && !blocks.empty() && !blocks.back().video) blocks.pop_back();
  return blocks;
}

std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> points;
  for (std::size_t at = 0; at < text.size();) points.push_back(DecodeUtf8(text, at).value_or(0));
  return points;
}

bool IsHalfBlockGlyph(char32_t point) {
  return point == U' ' || point == U'\u2580' || point == U'\u2584' || point == U'\u2588';
}

// Where the screen's top left cell is in the pane, counted from 0.
int LeftOf(int width, int pane_columns = kPaneColumns) {
  return (pane_columns - width) / 2;
}

// What differs between the pane and the block; empty when they agree. In
// colour mode a blank cell of the picture area may show the picture.
std::string ScreenMismatch(TmuxSession& session, const Block& block, int width, bool colour) {
  const std::vector<std::string> pane = session.Capture();
  if (pane.size() < static_cast<std::size_t>(kPaneRows)) return "short capture";
  const int left = LeftOf(width);
  for (int row = 1; row <= kPaneRows; ++row) {
    const std::vector<char32_t> shown = CodePoints(pane[static_cast<std::size_t>(row - 1)]);
    const std::string logged = row <= 24 ? block.rows[static_cast<std::size_t>(row - 1)] : "";
    for (int column = 0; column < kPaneColumns; ++column) {
      const char32_t on_pane = static_cast<std::size_t>(column) < shown.size()
                                   ? shown[static_cast<std::size_t>(column)]
                                   : U' ';
      const int cell = column - left;  // 0-based column of the screen
      char32_t expected = U' ';
      if (cell >= 0 && cell < width && static_cast<std::size_t>(cell) < logged.size())
        expected =
            Cp437CodePoint(static_cast<std::uint8_t>(logged[static_cast<std::size_t>(cell)]));
      const bool picture_cell = colour && row <= kPictureAreaRows && cell >= 0 &&
                                cell < kPictureAreaColumns && expected == U' ';
      if (picture_cell ? IsHalfBlockGlyph(on_pane) : on_pane == expected) continue;
      return "row " + std::to_string(row) + " column " + std::to_string(column + 1) + ": pane \"" +
             pane[static_cast<std::size_t>(row - 1)] + "\", log \"" + logged + "\"";
    }
  }
  const std::string cursor = session.Format("#{cursor_flag} #{cursor_y} #{cursor_x}");
  const std::string wanted =
      "1 " + std::to_string(block.row - 1) + " " + std::to_string(left + block.column - 1);
  if (cursor != wanted) return "cursor " + cursor + ", wanted " + wanted;
  return "";
}

class TerminalPlaythrough : public ::testing::TestWithParam<int> {};

TEST_P(TerminalPlaythrough, ThePaneShowsTheScreenLogAtEveryWait) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const int chosen_width = GetParam();
  const std::string dir = AdventureCopy("terminal-play-" + std::to_string(chosen_width));
  std::vector<std::string> typed;
  for (const Step& step : kWalkthrough) typed.push_back(step.typed);
  typed.front() = std::to_string(chosen_width);

  TmuxSession session(dir, kPaneColumns, kPaneRows, KorvCommand(dir));
  std::size_t next_typed = 0;
  int width = 40;  // the start-up question is asked on the 40 columns
  bool colour = false;
  for (std::size_t wait = 1;; ++wait) {
    Block block;
    bool ended = false;
    ASSERT_TRUE(WaitUntil([&] {
      const std::vector<Block> blocks = ParseLog(ReadWhole(dir + "/screen.log"), colour);
      if (blocks.size() >= wait) {
        block = blocks[wait - 1];
        return true;
      }
      ended = session.Status() >= 0;
      return ended;
    })) << "no wait "
        << wait;
    if (ended) break;
    std::string mismatch;
    EXPECT_TRUE(WaitUntil([&] {
      mismatch = ScreenMismatch(session, block, width, colour);
      return mismatch.empty();
    })) << "wait "
        << wait << " (" << block.kind << "): " << mismatch;
    if (!mismatch.empty()) break;
    if (block.kind == "key") {
      session.Keys("Space");
      continue;
    }
    ASSERT_LT(next_typed, typed.size()) << "more waits than typed lines";
    session.Type(typed[next_typed]);
    session.Keys("Enter");
    if (next_typed++ == 0) {
      width = chosen_width;
      colour = chosen_width == 40;
    }
  }
  EXPECT_EQ(next_typed, typed.size());
  EXPECT_EQ(session.Status(), 0);
  // The terminal was left as it was found.
  EXPECT_EQ(session.Format("#{alternate_on} #{cursor_flag} #{wrap_flag}"), "0 1 1");
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(BothWidths, TerminalPlaythrough, ::testing::Values(80, 40),
                         [](const auto& info) { return std::to_string(info.param) + "Columns"; });

// Waits until some row of the pane holds the text.
bool PaneShows(TmuxSession& session, const std::string& text) {
  return WaitUntil([&] {
    for (const std::string& row : session.Capture())
      if (row.find(text) != std::string::npos) return true;
    return false;
  });
}

// The pane's row that holds the cursor, trailing blanks removed.
std::string CursorRow(TmuxSession& session) {
  const std::vector<std::string> pane = session.Capture();
  const std::size_t row = std::stoul(session.Format("#{cursor_y}"));
  if (row >= pane.size()) return "";
  std::string text = pane[row];
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool CursorRowIs(TmuxSession& session, const std::string& text) {
  return WaitUntil([&] { return CursorRow(session) == text; });
}

// The rows that scroll off the top of the text window, in order.
struct ScrolledRows : RowObserver {
  std::vector<std::string> rows;
  void RowsLeaving(const CellConsole& console, int first_row, int, RowExit how) override {
    if (how == RowExit::kScrolled) rows.push_back(console.RowText(first_row));
  }
};

// The sample adventure's files in memory.
void AddExampleFiles(TestHost& host) {
  const std::filesystem::path examples = std::string(KORV_SOURCE_DIR) + "/examples/lighthouse";
  for (const auto& file : std::filesystem::directory_iterator(examples))
    if (file.is_regular_file())
      host.files.AddFile(file.path().filename().string(), ReadWhole(file.path()));
}

std::vector<std::string> WithoutLeadingBlankRows(std::vector<std::string> rows) {
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  const auto text =
      std::find_if(rows.begin(), rows.end(), [](const auto& r) { return !r.empty(); });
  rows.erase(rows.begin(), text);
  return rows;
}

TEST(TerminalFrontEnd, RowsThatScrollAwayAreInTheTerminalsScrollbackOnceInOrder) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  constexpr std::size_t kLinesPlayed = 16;
  std::vector<std::string> typed;
  for (const Step& step : kWalkthrough) typed.push_back(step.typed);
  typed.resize(kLinesPlayed);

  // The rows that scroll away, from the same lines played in memory.
  TestHost host;
  AddExampleFiles(host);
  host.game->settings.NoPause = true;
  ScrolledRows scrolled;
  host.console.AddRowObserver(scrolled);
  for (const std::string& line : typed) host.console.lines.push_back(line);
  RunProgram(*host.game);
  host.console.RemoveRowObserver(scrolled);
  const std::vector<std::string> expected = WithoutLeadingBlankRows(scrolled.rows);
  ASSERT_GE(expected.size(), 24u) << "the text scrolls by more than a screen";

  const std::string dir = AdventureCopy("terminal-scrollback");
  TmuxSession session(dir, kPaneColumns, kPaneRows, KorvCommand(dir), 5000);
  std::size_t next_typed = 0;
  for (std::size_t wait = 1; next_typed < typed.size(); ++wait) {
    Block block;
    ASSERT_TRUE(WaitUntil([&] {
      const std::vector<Block> blocks = ParseLog(ReadWhole(dir + "/screen.log"), false);
      if (blocks.size() < wait) return false;
      block = blocks[wait - 1];
      return true;
    })) << "no wait "
        << wait;
    if (block.kind == "key") {
      session.Keys("Space");
      continue;
    }
    session.Type(typed[next_typed++]);
    session.Keys("Enter");
  }
  // At the wait after the last line: the history holds what scrolled away,
  // and the pane still shows the screen.
  std::vector<std::string> history;
  EXPECT_TRUE(WaitUntil([&] {
    history = WithoutLeadingBlankRows(session.Capture(false, true));
    return history.size() >= expected.size();
  }));
  EXPECT_EQ(history, expected);
  session.Keys("C-c");
  // The end of the longest run of these tests (its resume point's last
  // write, a sanitizer's leak check) may take a while on a busy machine.
  const bool ended = WaitUntil([&] { return session.Status() >= 0; }, 2 * kTmuxDeadlineMs);
  if (!ended) {
    std::string pane;
    for (const std::string& row : session.Capture()) pane += row + "\n";
    FAIL() << "still running after Ctrl+C; the pane:\n" << pane;
  }
  std::filesystem::remove_all(dir);
}

TEST(TerminalFrontEnd, EditsTheLineAndCallsBackEarlierLines) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::string dir = AdventureCopy("terminal-editing");
  TmuxSession session(dir, kPaneColumns, kPaneRows, KorvCommand(dir));
  ASSERT_TRUE(PaneShows(session, "How many columns(40/80)?"));
  session.Type("80");
  session.Keys("Enter");
  ASSERT_TRUE(PaneShows(session, "Want to use your old"));
  session.Type("n");
  session.Keys("Enter");
  ASSERT_TRUE(PaneShows(session, "You stand on a windswept rock"));
  const std::string prompt = "KEEPER, I WANT YOU TO ";
  ASSERT_TRUE(CursorRowIs(session, prompt.substr(0, prompt.size() - 1)));

  // Typed with a slip, mended at the start of the line: "look".
  session.Type("xlok");
  session.Keys("Left");
  session.Type("o");
  session.Keys("Home Delete");
  ASSERT_TRUE(CursorRowIs(session, prompt + "look"));
  EXPECT_EQ(session.Format("#{cursor_x}"), std::to_string(prompt.size()));
  session.Keys("Enter");
  ASSERT_TRUE(WaitUntil([&] { return CursorRow(session) + " " == prompt; }));

  // Ctrl+W takes the word before the cursor, Ctrl+U the whole line.
  session.Type("take the lamp");
  session.Keys("C-w");
  ASSERT_TRUE(CursorRowIs(session, prompt + "take the"));
  session.Keys("C-u");
  ASSERT_TRUE(CursorRowIs(session, prompt.substr(0, prompt.size() - 1)));

  // Up calls back the line typed before, Down the draft again.
  session.Type("inv");
  session.Keys("Up");
  ASSERT_TRUE(CursorRowIs(session, prompt + "look"));
  session.Keys("Down");
  ASSERT_TRUE(CursorRowIs(session, prompt + "inv"));
  session.Keys("C-a C-k");
  session.Type("inventory");
  session.Keys("Enter");
  EXPECT_TRUE(PaneShows(session, "I'm carrying nothing at all."));

  // Ctrl+C ends the program with status 130 and gives the terminal back.
  session.Keys("C-c");
  ASSERT_TRUE(WaitUntil([&] { return session.Status() >= 0; }));
  EXPECT_EQ(session.Status(), 130);
  EXPECT_EQ(session.Format("#{alternate_on} #{cursor_flag} #{wrap_flag}"), "0 1 1");
  std::filesystem::remove_all(dir);
}

TEST(TerminalFrontEnd, TabShowsTheMapOfTheRoomsVisitedAndAnyKeyReturns) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::string dir = AdventureCopy("terminal-map");
  TmuxSession session(dir, kPaneColumns, kPaneRows, KorvCommand(dir, "--no-autosave"));
  ASSERT_TRUE(PaneShows(session, "How many columns(40/80)?"));
  for (const char* line : {"80", "n", "get lamp", "take key", "open door", "n", "u", "d", "d"}) {
    session.Type(line);
    session.Keys("Enter");
  }
  ASSERT_TRUE(PaneShows(session, "I'm in a damp cellar"));
  const std::string prompt = "KEEPER, I WANT YOU TO";
  ASSERT_TRUE(CursorRowIs(session, prompt));
  const std::vector<std::string> before = session.Capture();
  session.Type("lo");
  session.Keys("Tab");
  ASSERT_TRUE(PaneShows(session, "The rooms visited"));
  const std::vector<std::string> pane = session.Capture();
  auto shows = [&](const std::string& text) {
    return std::any_of(pane.begin(), pane.end(),
                       [&](const std::string& row) { return row.find(text) != std::string::npos; });
  };
  for (const char* room : {"windswept rock", "keeper's hall", "lamp gallery", "\u25BA damp cellar"})
    EXPECT_TRUE(shows(room)) << room;
  EXPECT_FALSE(shows("I'm in a damp cellar"));
  // The key that returns types nothing: the line is as it was left.
  session.Keys("Space");
  ASSERT_TRUE(CursorRowIs(session, prompt + " lo"));
  session.Type("ok");
  session.Keys("Enter");
  EXPECT_TRUE(PaneShows(session, "I'm in a damp cellar that smells of the sea, and I see"));
  EXPECT_EQ(before.size(), session.Capture().size());
  session.Keys("C-c");
  ASSERT_TRUE(WaitUntil([&] { return session.Status() >= 0; }));
  std::filesystem::remove_all(dir);
}

// F1 anywhere and `?` on an empty command line show the help; the key that
// returns types nothing, `?` elsewhere is typed, and the screen log of a run
// that opens the help is the log of the same run without it, byte for byte.
TEST(TerminalFrontEnd, F1OrAQuestionMarkOnAnEmptyLineShowsTheHelpOutsideTheLog) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::string dir = AdventureCopy("terminal-help");
  const std::string prompt = "KEEPER, I WANT YOU TO";
  auto play = [&](bool help) {
    TmuxSession session(dir, kPaneColumns, kPaneRows,
                        KorvCommand(dir, "--no-autosave --no-config --transcript play.txt"));
    EXPECT_TRUE(PaneShows(session, "How many columns(40/80)?"));
    auto shown = [&](const std::string& text) {
      const std::vector<std::string> pane = session.Capture();
      return std::any_of(pane.begin(), pane.end(), [&](const std::string& row) {
        return row.find(text) != std::string::npos;
      });
    };
    if (help) {
      session.Keys("F1");
      EXPECT_TRUE(PaneShows(session, "Any key returns to the game"));
      for (const char* line : {"Commands the game takes", "--ui terminal", "--transcript play.txt",
                               "Configuration file: not read", "Shift+PageUp", "Ctrl+Z"})
        EXPECT_TRUE(shown(line)) << line;
      EXPECT_FALSE(shown("How many columns"));
      session.Keys("Enter");  // returns, and answers nothing
      EXPECT_TRUE(PaneShows(session, "How many columns(40/80)?"));
    }
    // At a question `?` is an answer's character like any other.
    session.Type("?");
    EXPECT_TRUE(PaneShows(session, "How many columns(40/80)? ?"));
    session.Keys("BSpace");
    session.Type("80");
    session.Keys("Enter");
    EXPECT_TRUE(PaneShows(session, "Want to use your old"));
    session.Type("n");
    session.Keys("Enter");
    EXPECT_TRUE(CursorRowIs(session, prompt));
    if (help) {
      session.Type("?");
      EXPECT_TRUE(PaneShows(session, "Any key returns to the game"));
      session.Type("x");
      EXPECT_TRUE(CursorRowIs(session, prompt));
      EXPECT_FALSE(shown("Any key returns to the game"));
    }
    // Mid-line `?` is typed.
    session.Type("lo?k");
    EXPECT_TRUE(CursorRowIs(session, prompt + " lo?k"));
    session.Keys("C-u");
    session.Type("look");
    session.Keys("Enter");
    EXPECT_TRUE(PaneShows(session, "You stand on a windswept rock"));
    session.Keys("C-c");
    EXPECT_TRUE(WaitUntil([&] { return session.Status() >= 0; }));
    return ReadWhole(dir + "/screen.log");
  };
  const std::string without = play(false);
  const std::string with = play(true);
  EXPECT_FALSE(without.empty());
  EXPECT_EQ(with, without);
  std::filesystem::remove_all(dir);
}

TEST(TerminalFrontEnd, ResizingCentresTheScreenOrAsksForRoom) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::string dir = AdventureCopy("terminal-resize");
  TmuxSession session(dir, kPaneColumns, kPaneRows, KorvCommand(dir));
  ASSERT_TRUE(PaneShows(session, "How many columns(40/80)?"));
  session.Type("80");
  session.Keys("Enter");
  ASSERT_TRUE(PaneShows(session, "Want to use your old"));

  // Larger: the 80 by 25 cells in the middle, the same text in them, and
  // the cursor at row 23, column 14 of the screen (the cursor is placed
  // after the cells are drawn, so both are waited for).
  session.Resize(100, 31);
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<std::string> pane = session.Capture();
    return pane.size() == 31 && pane[3 + 20].rfind(std::string(10, ' ') + "A storm", 0) == 0 &&
           session.Format("#{cursor_y} #{cursor_x}") == "25 23";
  })) << session.Capture()[23]
      << "\ncursor " << session.Format("#{cursor_y} #{cursor_x}");

  // Too small: one line saying so; large enough again: the screen again.
  session.Resize(60, 20);
  ASSERT_TRUE(PaneShows(session, "korv needs a terminal of 80 by 25 (this one is 60 by 20)"));
  session.Resize(80, 25);
  ASSERT_TRUE(PaneShows(session, "A storm has put out the great lamp"));
  for (const std::string& row : session.Capture())
    EXPECT_EQ(row.find("korv needs"), std::string::npos);
  session.Type("n");
  session.Keys("Enter");
  EXPECT_TRUE(PaneShows(session, "You stand on a windswept rock"));
  std::filesystem::remove_all(dir);
}

// Presses a key at every key wait (the full text window pages) until the
// program waits for the kind of input given.
bool PressKeysUntil(TmuxSession& session, const std::string& log, const std::string& kind) {
  std::size_t answered = 0;
  return WaitUntil([&] {
    const std::vector<Block> blocks = ParseLog(ReadWhole(log), true);
    if (blocks.empty()) return false;
    if (blocks.back().kind == kind) return true;
    if (blocks.back().kind == "key" && blocks.size() > answered) {
      session.Keys("Space");
      answered = blocks.size();
    }
    return false;
  });
}

// The picture area's colours as the pane shows them: for each cell of rows
// 1 to 20 the colour of its top and bottom half.
struct PaneHalfCells {
  std::vector<std::uint32_t> top, bottom;  // 0xRRGGBB; kNone when unknown
  std::vector<std::string> errors;
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
};

PaneHalfCells ReadHalfCells(const std::vector<std::string>& rows, int left) {
  PaneHalfCells cells;
  const std::size_t count = static_cast<std::size_t>(kPictureAreaColumns) * kPictureAreaRows;
  cells.top.assign(count, PaneHalfCells::kNone);
  cells.bottom.assign(count, PaneHalfCells::kNone);
  for (int row = 0; row < kPictureAreaRows; ++row) {
    const std::string& text = rows[static_cast<std::size_t>(row)];
    std::uint32_t foreground = PaneHalfCells::kNone, background = PaneHalfCells::kNone;
    int column = 0;
    for (std::size_t at = 0; at < text.size();) {
      if (text[at] == '\x1b') {
        const std::size_t end = text.find('m', at);
        std::vector<int> numbers(1, 0);
        for (std::size_t i = at + 2; i < end; ++i) {
          if (text[i] == ';')
            numbers.push_back(0);
          else
            numbers.back() = numbers.back() * 10 + (text[i] - '0');
        }
        for (std::size_t i = 0; i < numbers.size(); ++i) {
          if ((numbers[i] == 38 || numbers[i] == 48) && i + 4 < numbers.size() &&
              numbers[i + 1] == 2) {
            (numbers[i] == 38 ? foreground : background) = static_cast<std::uint32_t>(
                numbers[i + 2] << 16 | numbers[i + 3] << 8 | numbers[i + 4]);
            i += 4;
          } else if (numbers[i] == 0 || numbers[i] == 39 || numbers[i] == 49) {
            if (numbers[i] != 49) foreground = PaneHalfCells::kNone;
            if (numbers[i] != 39) background = PaneHalfCells::kNone;
          } else {
            cells.errors.push_back("attribute " + std::to_string(numbers[i]));
          }
        }
        at = end + 1;
        continue;
      }
      const char32_t point = DecodeUtf8(text, at).value_or(0);
      const int cell = column++ - left;
      if (cell < 0 || cell >= kPictureAreaColumns) continue;
      const std::size_t index = static_cast<std::size_t>(row * kPictureAreaColumns + cell);
      if (point == U'\u2580') {
        cells.top[index] = foreground, cells.bottom[index] = background;
      } else if (point == U'\u2584') {
        cells.top[index] = background, cells.bottom[index] = foreground;
      } else if (point == U'\u2588') {
        cells.top[index] = cells.bottom[index] = foreground;
      } else if (point == U' ') {
        cells.top[index] = cells.bottom[index] = background;
      } else {
        cells.errors.push_back("glyph " + std::to_string(point));
      }
    }
  }
  return cells;
}

// The palette index that most pixels of the half cell have, ties to the
// higher index.
int MajorityOf(const PictureAreaPixels& pixels, int column, int half_row) {
  int counts[4] = {};
  for (int y = half_row * 4; y < half_row * 4 + 4; ++y)
    for (int x = column * 8; x < column * 8 + 8; ++x)
      ++counts[pixels[static_cast<std::size_t>(y * kPictureAreaWidthPx + x)] & 3];
  int best = 3;
  for (int index = 2; index >= 0; --index)
    if (counts[index] > counts[best]) best = index;
  return best;
}

TEST(TerminalFrontEnd, HalfBlocksShowOnlyThePalettesColoursInTheirPlaces) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  // The picture plane at the first command line, from the same game played
  // in memory.
  TestHost host;
  AddExampleFiles(host);
  host.game->settings.NoPause = true;
  host.Type({"40", "n"});
  EXPECT_EQ(RunProgram(*host.game), 0);
  PictureAreaPixels pixels{};
  UnpackPictureArea(host.console.Video(), pixels);
  const PictureColours colours = PixelColours(host.console.Background(), host.console.Palette());

  const std::string dir = AdventureCopy("terminal-blocks");
  TmuxSession session(dir, kPaneColumns, kPaneRows,
                      "COLORTERM=truecolor " + KorvCommand(dir, "--pictures blocks"));
  ASSERT_TRUE(PaneShows(session, "How many columns(40/80)?"));
  session.Type("40");
  session.Keys("Enter");
  ASSERT_TRUE(PaneShows(session, "Want to use"));
  ASSERT_TRUE(PressKeysUntil(session, dir + "/screen.log", "answer"));
  session.Type("n");
  session.Keys("Enter");
  ASSERT_TRUE(PressKeysUntil(session, dir + "/screen.log", "line"));
  ASSERT_TRUE(PaneShows(session, "KEEPER, I WANT YOU TO"));
  const int left = LeftOf(kPictureAreaColumns);
  PaneHalfCells cells;
  bool all_right = WaitUntil([&] {
    cells = ReadHalfCells(session.Capture(true), left);
    for (int half_row = 0; half_row < 2 * kPictureAreaRows; ++half_row)
      for (int column = 0; column < kPictureAreaColumns; ++column) {
        const std::size_t index =
            static_cast<std::size_t>(half_row / 2 * kPictureAreaColumns + column);
        const std::uint32_t shown = half_row % 2 ? cells.bottom[index] : cells.top[index];
        if (shown !=
            colours[static_cast<std::size_t>(MajorityOf(pixels, column, half_row))].Packed())
          return false;
      }
    return cells.errors.empty();
  });
  EXPECT_TRUE(all_right) << (cells.errors.empty() ? "" : cells.errors.front());
  // The picture is not blank, and the text below it is in colour 3 over
  // the background.
  EXPECT_NE(std::count(cells.top.begin(), cells.top.end(), colours[0].Packed()),
            static_cast<std::ptrdiff_t>(cells.top.size()));
  const std::string text_row = session.Capture(true)[23];
  const RgbColour ink = colours[3], paper = colours[0];
  const std::string text_colours = "38;2;" + std::to_string(ink.red) + ";" +
                                   std::to_string(ink.green) + ";" + std::to_string(ink.blue) +
                                   "m\x1b[48;2;" + std::to_string(paper.red) + ";" +
                                   std::to_string(paper.green) + ";" + std::to_string(paper.blue);
  EXPECT_NE(text_row.find(text_colours), std::string::npos) << text_row;
  std::filesystem::remove_all(dir);
}

TEST(TerminalFrontEnd, AFatalErrorGivesTheTerminalBackAndIsShownThere) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::string dir = ScratchDirectory("terminal-fatal");
  std::filesystem::create_directories(dir + "/game");
  ::mkfifo((dir + "/game/KRV01.DAT").c_str(), 0644);  // a database that cannot be read
  TmuxSession session(dir, kPaneColumns, kPaneRows, KorvCommand(dir));
  ASSERT_TRUE(PaneShows(session, "How many columns(40/80)?"));
  session.Type("80");
  session.Keys("Enter");
  ASSERT_TRUE(WaitUntil([&] { return session.Status() >= 0; }));
  EXPECT_EQ(session.Status(), 1);
  EXPECT_EQ(session.Format("#{alternate_on} #{cursor_flag} #{wrap_flag}"), "0 1 1");
  EXPECT_TRUE(PaneShows(session, "KRV01.DAT: not a regular file"));
  std::filesystem::remove_all(dir);
}

TEST(TerminalFrontEnd, LosingTheTerminalEndsWithStatus129) {
  const std::string dir = AdventureCopy("terminal-hangup");
  int master = -1, slave = -1;
  winsize size{kPaneRows, kPaneColumns, 0, 0};
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  const std::string executable = KORV_EXECUTABLE, game = dir + "/game";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The pseudo-terminal becomes the child's controlling terminal, so
    // closing its other end hangs it up.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0), dup2(slave, 1), dup2(slave, 2);
    close(master);
    setenv("TERM", "xterm-256color", 1);
    execl(executable.c_str(), executable.c_str(), "--ui", "terminal", "--pictures", "none",
          game.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
  std::string shown;
  const bool asked = WaitUntil([&] {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 10) > 0) {
      char bytes[4096];
      const ssize_t got = read(master, bytes, sizeof bytes);
      if (got > 0) shown.append(bytes, static_cast<std::size_t>(got));
    }
    return shown.find("How many columns(40/80)?") != std::string::npos;
  });
  EXPECT_TRUE(asked);
  close(master);
  int status = 0;
  const bool ended = WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; });
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(ended);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 129);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv::testing
