// The library screen in a real terminal (tmux): korv started with no game
// lists the games, and the game chosen plays exactly as `korv DIR` does:
// the same screen log, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/terminal/tmux_session.h"
#include "support/run_program.h"

namespace korv::testing {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The kinds of the input waits logged so far ("line", "key", ...).
std::vector<std::string> WaitKinds(const std::string& log) {
  std::vector<std::string> kinds;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("@@ ", 0) != 0 || line.rfind("@@ video", 0) == 0) continue;
    std::istringstream header(line.substr(3));
    std::string number, kind;
    header >> number >> kind;
    kinds.push_back(kind);
  }
  return kinds;
}

bool PaneShows(TmuxSession& session, const std::string& text) {
  return WaitUntil([&] {
    for (const std::string& row : session.Capture())
      if (row.find(text) != std::string::npos) return true;
    return false;
  });
}

// Answers the waits of the log with the lines (a key wait with Space),
// then ends the game with Ctrl+C at the wait after the last line.
void Play(TmuxSession& session, const std::string& log, const std::vector<std::string>& lines) {
  std::size_t next = 0;
  for (std::size_t wait = 1;; ++wait) {
    std::vector<std::string> kinds;
    ASSERT_TRUE(WaitUntil([&] {
      kinds = WaitKinds(ReadWhole(log));
      return kinds.size() >= wait;
    })) << "no wait "
        << wait;
    if (kinds[wait - 1] == "key") {
      session.Keys("Space");
      continue;
    }
    if (next == lines.size()) break;
    session.Type(lines[next++]);
    session.Keys("Enter");
  }
  session.Keys("C-c");
  ASSERT_TRUE(WaitUntil([&] { return session.Status() >= 0; }));
}

TEST(TerminalLibrary, TheGameChosenPlaysAsKorvDirDoes) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::string dir = ScratchDirectory("terminal-library");
  const std::string game = ExampleCopy("terminal-library-game", "lighthouse");
  std::filesystem::create_directories(dir + "/empty");
  const std::string korv = "XDG_DATA_HOME=" + ShellQuoted(dir + "/data") + " " +
                           std::string(KORV_EXECUTABLE) + " --ui terminal --no-pause --seed 1";
  const std::vector<std::string> lines = {"40", "N", "LOOK", "N"};
  {
    TmuxSession session(
        dir, 80, 25,
        korv + " --screen-log " + ShellQuoted(dir + "/direct.log") + " " + ShellQuoted(game));
    Play(session, dir + "/direct.log", lines);
  }
  // Played in the terminal: now in the library, on top. Its resume point
  // goes, so that the library offers a new game, as the first run had.
  for (const char* name : {"korv-resume.dat", "korv-resume.1.dat", "korv-resume.2.dat"})
    std::filesystem::remove(game + "/" + name);
  TmuxSession session(dir + "/empty", 80, 25,
                      korv + " --screen-log " + ShellQuoted(dir + "/library.log"));
  ASSERT_TRUE(PaneShows(session, "The games korv knows"));
  ASSERT_TRUE(PaneShows(session, "LIGHTHOUSE"));
  EXPECT_TRUE(PaneShows(session, "last played"));
  EXPECT_TRUE(PaneShows(session, "[Play]"));
  session.Keys("Enter");
  Play(session, dir + "/library.log", lines);
  EXPECT_EQ(session.Status(), 130);
  const std::string direct = ReadWhole(dir + "/direct.log");
  EXPECT_FALSE(direct.empty());
  EXPECT_EQ(ReadWhole(dir + "/library.log"), direct);
}

// Escape leaves the library without a game, with status 0, Ctrl+C as an
// interrupt (130); without a terminal the program still says that there is no game here.
TEST(TerminalLibrary, EscapeLeavesAndPlainRunsStillReportNoGame) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::string dir = ScratchDirectory("terminal-library-leave");
  const std::string korv =
      "XDG_DATA_HOME=" + ShellQuoted(dir + "/data") + " " + std::string(KORV_EXECUTABLE);
  {
    TmuxSession session(dir, 80, 25, korv + " --ui terminal");
    ASSERT_TRUE(PaneShows(session, "The games korv knows"));
    session.Keys("Escape");
    ASSERT_TRUE(WaitUntil([&] { return session.Status() >= 0; }));
    EXPECT_EQ(session.Status(), 0);
  }
  // A session of its own: the status file is the session's.
  std::filesystem::create_directories(dir + "/again");
  {
    TmuxSession session(dir + "/again", 80, 25, korv + " --ui terminal");
    ASSERT_TRUE(PaneShows(session, "The games korv knows"));
    session.Keys("C-c");
    ASSERT_TRUE(WaitUntil([&] { return session.Status() >= 0; }));
    EXPECT_EQ(session.Status(), 130);
  }
  const ProgramRun plain = RunKorvProgram("--ui plain", "", false);
  EXPECT_EQ(plain.status, 1);
  EXPECT_NE(plain.err.find("no adventure database"), std::string::npos) << plain.err;
}

}  // namespace
}  // namespace korv::testing
