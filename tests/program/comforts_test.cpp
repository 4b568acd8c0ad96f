// The player's comforts through the real executable: the transcript, the
// recording, the automatic snapshot and resume (also after a kill at a
// random moment), the stream a screen reader reads, and speech.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/run_program.h"

namespace korv {
namespace {

using testing::ChildProcess;
using testing::ReadFileText;
using testing::RunKorvProgram;
using testing::ScratchDirectory;

// Each test plays in its own copy, so the transcripts, snapshots and saved games a run writes
// never land in the source tree. Only regular files directly in the source directory are copied,
// not its subdirectories. copy_file throws when the target exists, so the scratch directory must
// not already hold files of the same names.
std::string GameCopy(const std::string& name, const char* source = "/examples/lighthouse") {
  const std::string dir = ScratchDirectory(name);
  const std::filesystem::path from = std::string(KORV_SOURCE_DIR) + source;
  for (const auto& file : std::filesystem::directory_iterator(from))
    if (file.is_regular_file())
      std::filesystem::copy_file(file.path(), dir / file.path().filename());
  return dir;
}

// Counts occurrences that do not overlap, since the search goes on behind the whole match: "aa" is
// found once in "aaa". The text sought must not be empty, or the position would never advance.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// The text after the run's header line.
std::string AfterHeader(const std::string& text, std::size_t run) {
  // Runs count from 0. Adding 1 steps inside the header just found, so the next search meets the
  // following one. When a header is absent, npos + 1 gives 0 and the result is the text after the
  // first line, not an exception.
  std::size_t at = 0;
  for (std::size_t i = 0; i <= run; ++i) at = text.find("== korv transcript, ", at) + 1;
  return text.substr(text.find('\n', at) + 1);
}

TEST(Transcript, HoldsWhatWasReadAndTypedOnceEachAndAppendsARunAfterARun) {
  const std::string dir = GameCopy("transcript");
  const std::string path = dir + "/play.txt";
  // The first two lines answer the columns question and the saved game question; the others are
  // commands. The undo takes back only the look, so the lamp is still carried when the inventory
  // is asked for.
  const std::string input = "80\nn\nget lamp\nlook\n\\undo\ninventory\n";
  // Both runs name the same transcript, so the second must add to the file and not replace it: two
  // headers are expected below.
  for (int run = 0; run < 2; ++run) {
    const auto played =
        RunKorvProgram("--no-pause --seed 1 --transcript " + path + " " + dir, input, false);
    ASSERT_EQ(played.status, 0) << played.err;
  }
  const std::string text = ReadFileText(path);
  EXPECT_EQ(Count(text, "== korv transcript, "), 2u);
  const std::string first = AfterHeader(text, 0);
  // The first run's part is cut off at the second header. An undone command keeps its prompt and
  // answer and is followed by a note. The last prompt has nothing after it, because the input
  // ended there.
  EXPECT_EQ(first.substr(0, first.find("== korv")),
            "korv: illustrated adventures\n"
            "played from their own files\n"
            "K.O.R.V. + version: 210\n\n"
            " I) If using a monochrome monitor or no\npictures are desired reply 80.\n\n"
            "II) If using a color monitor and\npictures are desired reply 40.\n\n"
            "How many columns(40/80)? 80\n\n"
            "Database version: 2.1 now loading!\nMemory/string free 57686\n\n"
            "A storm has put out the great lamp of the lighthouse, and a ship is running for\n"
            "the rocks. Light the lamp again before it is too late! Want to use your old\n"
            "saved game ? n\n\n"
            "You stand on a windswept rock at the foot of an old lighthouse, and I see\n"
            "here a brass lamp, an iron key, and the old oak door.\n\n"
            "KEEPER, I WANT YOU TO get lamp\n\nOK.\n"
            "KEEPER, I WANT YOU TO look\n\n"
            "You stand on a windswept rock at the foot of an old lighthouse, and I see\n"
            "here an iron key, and the old oak door.\n\n"
            "KEEPER, I WANT YOU TO\n[undone: look]\n"
            "KEEPER, I WANT YOU TO inventory\n\nI'm carrying a brass lamp.\n\n"
            "KEEPER, I WANT YOU TO\n");
  std::filesystem::remove_all(dir);
}

TEST(Transcript, AsAPageEmbedsEachNewPicture) {
  const std::string dir = GameCopy("transcript-html");
  const std::string path = dir + "/play.html";
  const auto played = RunKorvProgram("--no-pause --seed 1 --transcript " + path + " " + dir,
                                     "40\nn\nlook\nget lamp\ntake key\nopen door\nn\n");
  ASSERT_EQ(played.status, 0) << played.err;
  const std::string page = ReadFileText(path);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  // One picture for every wait at which the plane had changed, though a
  // picture stays on the screen for several waits.
  std::size_t changes = 0;
  // The 16 characters after "@@ video " (9 characters long) identify the plane's contents. A line
  // counts when it ends in "pictures 1" and they differ from those last counted: A, A, B gives 2.
  // Lines with another ending do not touch the remembered value, so A, such a line, A gives 1.
  std::string last;
  for (std::size_t at = 0; (at = played.screen_log.find("@@ video ", at)) != std::string::npos;) {
    const std::string line = played.screen_log.substr(at, played.screen_log.find('\n', at) - at);
    at += line.size();
    if (line.ends_with("pictures 1") && line.substr(9, 16) != last) {
      ++changes;
      last = line.substr(9, 16);
    }
  }
  // Without a lower bound, a run that showed no picture and embedded none would pass the
  // comparison below as 0 equal to 0.
  EXPECT_GE(changes, 3u);
  EXPECT_EQ(Count(page, "<img alt=\"picture\" src=\"data:image/png;base64,iVBORw0KGgo"), changes);
  EXPECT_NE(page.find("KEEPER, I WANT YOU TO open door"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(Record, WritesTheTypedLinesWithTheirAnswersAsAWalkthrough) {
  const std::string dir = GameCopy("record");
  const std::string path = dir + "/play.walk";
  const auto played = RunKorvProgram("--no-pause --seed 7 --record " + path + " " + dir,
                                     "80\nn\nget lamp\n\\undo\ninventory\n", false);
  ASSERT_EQ(played.status, 0) << played.err;
  const std::string walk = ReadFileText(path);
  // The line breaks around the two lines make sure that each is a whole line. The seed is the one
  // given on the command line.
  EXPECT_NE(walk.find("\ngame .\nseed 7\n"), std::string::npos) << walk;
  // The undo stands as a typed line with no answer under it, and the empty inventory after it
  // shows that the lamp was put back.
  EXPECT_NE(walk.find("> get lamp\nOK.\n> \\undo\n> inventory\nI'm carrying nothing at all.\n"),
            std::string::npos)
      << walk;
  // korv test plays it back, the undo included.
  const auto replayed = RunKorvProgram("test " + path, "", false);
  EXPECT_EQ(replayed.status, 0) << replayed.out << replayed.err;
  std::filesystem::remove_all(dir);
}

// The lighthouse: the door of the rock opens north into the hall, from
// which stairs go up to the gallery and down to the cellar.
constexpr const char* kClimb = "80\nn\nget lamp\ntake key\nopen door\nn\nu\nd\nd\n\\undo\n";

TEST(Map, IsWrittenAtTheEndWithoutTheUndoneMoveAndChangesNoScreen) {
  const std::string dir = GameCopy("map");
  const std::string path = dir + "/map.svg";
  const auto mapped = RunKorvProgram("--no-pause --seed 1 --map " + path + " " + dir, kClimb);
  ASSERT_EQ(mapped.status, 0) << mapped.err;
  const std::string svg = ReadFileText(path);
  EXPECT_EQ(svg.rfind("<svg xmlns=", 0), 0u);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  for (const char* room : {">windswept rock<", ">keeper&#39;s hall<", ">lamp gallery<"})
    EXPECT_NE(svg.find(room), std::string::npos) << room;
  // The cellar was left again by the undo.
  EXPECT_EQ(svg.find("cellar"), std::string::npos) << svg;
  EXPECT_EQ(Count(svg, "class=\"exit\""), 2u);
  const auto plain = RunKorvProgram("--no-pause --seed 1 " + dir, kClimb);
  EXPECT_EQ(mapped.screen_log, plain.screen_log);
  const auto unwritable =
      RunKorvProgram("--no-pause --map " + dir + "/no/such/map.svg " + dir, "80\n", false);
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_NE(unwritable.err.find("cannot write the map"), std::string::npos) << unwritable.err;
  std::filesystem::remove_all(dir);
}

TEST(Map, AFallThatEndsTheGameIsAMoveOfTheGames) {
  const std::string dir = GameCopy("map-fall");
  const std::string path = dir + "/map.svg";
  const auto played = RunKorvProgram("--no-pause --seed 1 --map " + path + " " + dir,
                                     "80\nn\nget lamp\ntake key\nopen door\nn\nu\njump\ny\nn\n");
  ASSERT_EQ(played.status, 0) << played.err;
  const std::string svg = ReadFileText(path);
  EXPECT_NE(svg.find(">grey mist<"), std::string::npos) << svg;
  // Into the mist, and from it to the rock of the new game.
  EXPECT_EQ(Count(svg, "class=\"game-move\""), 2u) << svg;
  std::filesystem::remove_all(dir);
}

TEST(Map, TwoMovesOnOneLineAreTwoWaysThroughTheRoomBetween) {
  const std::string dir = GameCopy("map-two-moves");
  const std::string path = dir + "/map.svg";
  const auto played = RunKorvProgram("--no-pause --seed 1 --map " + path + " " + dir,
                                     "80\nn\nget lamp\ntake key\nopen door\nn, u\n");
  ASSERT_EQ(played.status, 0) << played.err;
  const std::string svg = ReadFileText(path);
  EXPECT_NE(svg.find(">keeper&#39;s hall<"), std::string::npos) << svg;
  EXPECT_EQ(Count(svg, "class=\"exit\""), 2u) << svg;
  EXPECT_EQ(Count(svg, "class=\"game-move\""), 0u) << svg;
  std::filesystem::remove_all(dir);
}

TEST(Map, EndsThePageOfTheTranscript) {
  const std::string dir = GameCopy("map-transcript");
  const auto played =
      RunKorvProgram("--no-pause --seed 1 --transcript " + dir + "/play.html " + dir, kClimb);
  ASSERT_EQ(played.status, 0) << played.err;
  const std::string page = ReadFileText(dir + "/play.html");
  const std::size_t text_end = page.rfind("</pre>");
  const std::size_t map = page.find("<figure class=\"map\">\n<svg xmlns=");
  ASSERT_NE(map, std::string::npos);
  EXPECT_GT(map, text_end);
  EXPECT_NE(page.find(">lamp gallery<", map), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(Map, IsKeptByTheResumeAndAnUndoAfterItTakesTheLastMoveBack) {
  const std::string dir = GameCopy("map-resume");
  const auto first = RunKorvProgram("--no-pause --seed 1 --autosave " + dir,
                                    "80\nn\nget lamp\ntake key\nopen door\nn\nu\nd\nd\n");
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string path = dir + "/map.svg";
  const auto resumed = RunKorvProgram("--no-pause --resume --map " + path + " " + dir, "\\undo\n");
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(resumed.err, "");
  const std::string svg = ReadFileText(path);
  for (const char* room : {">windswept rock<", ">keeper&#39;s hall<", ">lamp gallery<"})
    EXPECT_NE(svg.find(room), std::string::npos) << room << svg;
  EXPECT_EQ(svg.find("cellar"), std::string::npos) << svg;
  EXPECT_EQ(Count(svg, "class=\"game-move\""), 0u) << svg;
  std::filesystem::remove_all(dir);
}

TEST(Resume, GoesOnWithTheScreenAndTheUndoHistory) {
  const std::string dir = GameCopy("resume");
  // The run ends with its input after two commands that change what is carried, so there are two
  // steps for the resumed run to undo.
  const auto first =
      RunKorvProgram("--no-pause --seed 1 --autosave " + dir, "80\nn\nget lamp\ntake key\n");
  ASSERT_EQ(first.status, 0) << first.err;
  for (const char* name : {"korv-resume.dat", "korv-resume.1.dat", "korv-resume.2.dat"})
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + name)) << name;
  // Both undos reach back to commands typed in the earlier process, so the history itself must
  // have come from the snapshot. Only when both worked is nothing carried.
  const auto resumed = RunKorvProgram("--no-pause --resume " + dir, "\\undo\n\\undo\ninventory\n");
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  // The first wait shows the screen of the last one before.
  const std::string last_block = first.screen_log.substr(first.screen_log.rfind("@@ "));
  // At 80 columns the log has no "@@ video" lines, so the last "@@ " begins the last wait's block.
  // The header lines are left out of the comparison, since waits are numbered anew in each run;
  // what remains is the rows of the screen.
  const std::string first_block = resumed.screen_log.substr(0, resumed.screen_log.find("@@ 2 "));
  EXPECT_EQ(first_block.substr(first_block.find('\n')), last_block.substr(last_block.find('\n')));
  EXPECT_NE(resumed.out.find("[undone: take key]"), std::string::npos);
  EXPECT_NE(resumed.out.find("I'm carrying nothing at all."), std::string::npos) << resumed.out;
  std::filesystem::remove_all(dir);
}

TEST(Resume, RefusesTheSnapshotOfAnotherGame) {
  const std::string lighthouse = GameCopy("resume-a");
  const std::string other = GameCopy("resume-b", "/tests/data/good");
  ASSERT_EQ(RunKorvProgram("--no-pause --autosave " + lighthouse, "80\nn\nlook\n").status, 0);
  std::filesystem::copy_file(lighthouse + "/korv-resume.dat", other + "/korv-resume.dat");
  const auto refused = RunKorvProgram("--no-pause --resume " + other, "look\n");
  EXPECT_EQ(refused.status, 1);
  // One line, named as the program's every other report.
  EXPECT_EQ(refused.err.rfind("korv: the resume snapshot is of another game (", 0), 0u)
      << refused.err;
  EXPECT_TRUE(refused.err.ends_with(": it is left as it is\n")) << refused.err;
  EXPECT_EQ(Count(refused.err, "\n"), 1u) << refused.err;
  std::filesystem::remove(lighthouse + "/korv-resume.dat");
  std::filesystem::remove(lighthouse + "/korv-resume.1.dat");
  std::filesystem::remove(lighthouse + "/korv-resume.2.dat");
  const auto none = RunKorvProgram("--no-pause --resume " + lighthouse, "look\n");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("cannot resume: no korv-resume.dat"), std::string::npos) << none.err;
  std::filesystem::remove_all(lighthouse);
  std::filesystem::remove_all(other);
}

// A long play with the transcript, the recording and the automatic
// snapshot on: the program's peak memory is the same after 100,000 lines
// as after 10,000 (each record is written as it goes; before, the
// recording kept all it had shown, some 12 MB more here).
TEST(Comforts, MemoryStaysFlatOverALongPlayWithEveryRecordOn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory resident (its quarantine): the budget is "
                  "measured in the other builds";
#endif
  const std::string dir = GameCopy("long-play");
  auto peak_kb = [&](int lines) {
    // The input is written piece by piece: the child is a fork of this
    // process, whose memory its peak includes.
    ChildProcess child({"--ui", "plain", "--no-pause", "--seed", "1", "--transcript",
                        dir + "/play.txt", "--record", dir + "/play.walk", "--autosave", dir},
                       "/dev/null", dir + "/err");
    child.Write("80\nn\n");
    for (int i = 0; i < lines; ++i) child.Write(i % 2 ? "look\n" : "inventory\n");
    child.CloseInput();
    const testing::ChildExit exit = child.Wait(120000);
    EXPECT_TRUE(exit.exited && exit.status == 0) << ReadFileText(dir + "/err");
    EXPECT_EQ(ReadFileText(dir + "/err"), "");
    std::filesystem::remove(dir + "/play.txt");
    std::filesystem::remove(dir + "/play.walk");
    return exit.peak_rss_kb;
  };
  const long short_kb = peak_kb(10'000);
  const long long_kb = peak_kb(100'000);
  EXPECT_LT(long_kb - short_kb, 2048)
      << short_kb << " kB after 20,000 lines, " << long_kb << " kB after 200,000";
  std::filesystem::remove_all(dir);
}

// A snapshot is read as the game's files are: a FIFO, a device or a file
// larger than any snapshot is refused unread (never waited on or read for
// ever), the backup before it is taken instead, and with no backup the
// refusal says why.
TEST(Resume, ASnapshotThatIsNoRegularFileOrTooLargeIsRefusedUnread) {
  const std::string dir = GameCopy("resume-special");
  ASSERT_EQ(RunKorvProgram("--no-pause --autosave " + dir, "80\nn\nget lamp\nlook\n").status, 0);
  // The snapshots as written, put back before each run (a resume writes
  // its own).
  const std::string kept = dir + "/kept";
  std::filesystem::create_directory(kept);
  const std::vector<std::string> names = {"korv-resume.dat", "korv-resume.1.dat",
                                          "korv-resume.2.dat"};
  for (const std::string& name : names)
    std::filesystem::rename(dir + "/" + name, kept + "/" + name);
  const std::string newest = dir + "/" + names[0];
  const struct {
    const char* name;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"fifo", [&] { ::mkfifo(newest.c_str(), 0600); }, "is not a regular file"},
      {"endless device", [&] { std::filesystem::create_symlink("/dev/zero", newest); },
       "is not a regular file"},
      {"huge file",
       [&] {
         std::filesystem::copy_file(kept + "/" + names[0], newest);
         std::filesystem::resize_file(newest, std::uintmax_t{300} << 20);
       },
       "is larger than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool backups : {true, false}) {
      for (const std::string& name : names) std::filesystem::remove(dir + "/" + name);
      c.make();
      if (backups)
        for (std::size_t i = 1; i < names.size(); ++i)
          std::filesystem::copy_file(kept + "/" + names[i], dir + "/" + names[i]);
      // Bounded from outside: a read that waits or never ends fails here.
      const auto run =
          testing::RunKorvProgramWith("timeout 60", "--no-pause --resume " + dir, "inventory\n");
      if (backups) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("[resumed]"), std::string::npos) << run.err;
      } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("korv-resume.dat: the file " + std::string(c.reason)),
                  std::string::npos)
            << run.err;
      }
    }
  }
  std::filesystem::remove_all(dir);
}

// A directory where the snapshot goes: one report, play goes on, and
// nothing is moved or written in its place.
TEST(Resume, ASnapshotThatCannotBeWrittenIsReportedOnceAndPlayGoesOn) {
  const std::string dir = GameCopy("resume-unwritable");
  // A directory cannot be opened for writing or replaced by a file, whatever rights the user
  // running the test has, so the failure does not depend on permissions.
  std::filesystem::create_directory(dir + "/korv-resume.dat");
  const auto played =
      RunKorvProgram("--no-pause --autosave " + dir, "80\nn\nget lamp\ninventory\n", false);
  EXPECT_EQ(played.status, 0);
  // Several lines are played after the first failure, so a count of 1 shows that later failures
  // stay quiet.
  EXPECT_EQ(Count(played.err, "korv: cannot write " + dir + "/korv-resume.dat"), 1u) << played.err;
  EXPECT_NE(played.out.find("I'm carrying a brass lamp."), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/korv-resume.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/korv-resume.1.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/korv-resume.2.dat"));
  std::filesystem::remove_all(dir);
}

// The kernel's count of bytes the process has handed to write().
long long BytesWritten(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long long value = -1;
  while (io >> name >> value)
    if (name == "wchar:") return value;
  return -1;
}

// Up to 2,000 lines, the kill falling at some moment among them: in a turn,
// in a write, between them. Stopped just before it, the program has written
// little beyond its screen: at most 8 KB a command for the resume point.
TEST(Resume, SurvivesAKillAtARandomMomentAndWritesLittleACommand) {
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 4; ++round) {
    const std::string dir = GameCopy("resume-kill-" + std::to_string(round));
    const std::string out = dir + "/out", err = dir + "/err";
    {
      ChildProcess child({"--ui", "plain", "--no-pause", "--autosave", dir}, out, err);
      child.Write("80\nn\n");
      ASSERT_TRUE(
          testing::WaitFor([&] { return std::filesystem::exists(dir + "/korv-resume.dat"); }));
      const int lines = 200 + static_cast<int>(random() % 1800);
      std::string typed;
      for (int i = 0; i < lines; ++i) typed += i % 2 ? "look\n" : "inventory\n";
      child.Write(typed);
      // Stopped once it has answered a random number of the lines: in a
      // turn, in a write or between them, wherever that moment falls.
      const std::size_t answered = 1 + random() % static_cast<unsigned>(lines);
      ASSERT_TRUE(
          testing::WaitFor([&] { return Count(ReadFileText(out), "I WANT YOU TO ") > answered; }));
      child.Signal(SIGSTOP);
      const long long written = BytesWritten(child.Pid());
      const std::string shown = ReadFileText(out);
      const long long resume_bytes =
          written - static_cast<long long>(shown.size() + ReadFileText(err).size());
      const std::size_t prompts = Count(shown, "I WANT YOU TO ");
      child.Signal(SIGKILL);
      EXPECT_FALSE(child.Wait(testing::kEventTimeoutMs).exited);
      ASSERT_GE(written, 0) << "no /proc/" << child.Pid() << "/io";
      ASSERT_GT(prompts, 0u);
      EXPECT_LE(resume_bytes, 8192 * static_cast<long long>(prompts))
          << resume_bytes << " bytes for " << prompts << " prompts";
    }
    const auto resumed = RunKorvProgram("--no-pause --resume " + dir, "\\undo\ninventory\n");
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_NE(resumed.out.find("[resumed]"), std::string::npos);
    EXPECT_NE(resumed.out.find("[undone: "), std::string::npos) << resumed.out;
    EXPECT_NE(resumed.out.find("I'm carrying nothing at all."), std::string::npos) << resumed.out;
    std::filesystem::remove_all(dir);
  }
}

// A resume point as korv wrote it before it kept a journal
// (tests/data/resume-form2: the lighthouse in 40 columns at the keeper's
// hall, four lines kept) goes on with its history; what the resumed run
// writes is of today's form, and is gone on from in turn.
TEST(Resume, GoesOnFromAFileOfTheFormBefore) {
  const std::string dir = GameCopy("resume-form2");
  std::filesystem::copy_file(KORV_SOURCE_DIR "/tests/data/resume-form2/korv-resume.dat",
                             dir + "/korv-resume.dat");
  const auto resumed = RunKorvProgram("--no-pause --resume " + dir, "\\undo\ninventory\n");
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_NE(resumed.out.find("[resumed]"), std::string::npos);
  EXPECT_NE(resumed.out.find("[undone: n]"), std::string::npos) << resumed.out;
  EXPECT_NE(resumed.out.find("I'm carrying a brass lamp, and an iron\nkey."), std::string::npos)
      << resumed.out;
  EXPECT_EQ(ReadFileText(dir + "/korv-resume.dat").rfind("KORV RESUME 3\n", 0), 0u);
  const auto again = RunKorvProgram("--no-pause --resume " + dir, "\\undo\n\\undo\nlook\n");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("[undone: unlock door]"), std::string::npos) << again.out;
  std::filesystem::remove_all(dir);
}

// A consumer that reads the stream as it comes, a piece at a time, and
// types the next line only once the prompt or question is there to read.
TEST(ScreenReader, ReadsEveryPromptBeforeTypingAndNoRowTwice) {
  const std::string dir = GameCopy("reader");
  const std::string out = dir + "/out", err = dir + "/err";
  ChildProcess child({"--ui", "plain", "--no-pause", "--seed", "1", dir}, out, err);
  const std::vector<std::pair<std::string, std::string>> dialogue = {
      {"How many columns(40/80)? ", "80"},
      {"Want to use your old\nsaved game ? ", "n"},
      {"old oak door.\n\nKEEPER, I WANT YOU TO ", "get lamp"},
      {"OK.\nKEEPER, I WANT YOU TO ", "save"},
      {"SAVE GAME AREA (A-D) ? ", "c"},
      {"KEEPER, I WANT YOU TO ", "quit"},
  };
  for (const auto& [shown, typed] : dialogue) {
    // The stream stops at the prompt, which ends it while the read waits.
    ASSERT_TRUE(testing::WaitFor([&] { return ReadFileText(out).ends_with(shown); }))
        << shown << "\n"
        << ReadFileText(out);
    child.Write(typed + "\n");
  }
  child.Write("n\n");
  child.CloseInput();
  EXPECT_TRUE(child.Wait(testing::kEventTimeoutMs).exited);
  const std::string text = ReadFileText(out);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_EQ(Count(text, "You stand on a windswept rock"), 1u);
  EXPECT_EQ(Count(text, "OK.\n"), 1u);
  std::filesystem::remove_all(dir);
}

TEST(Speech, HandsEachNewTextToEspeakNgAndSaysWhenItIsMissing) {
  const std::string dir = GameCopy("speech");
  const std::string bin = dir + "/bin";
  std::filesystem::create_directory(bin);
  // A stand-in that keeps what it was asked to say.
  // It finishes even when the next line cuts the speech off.
  std::ofstream(bin + "/espeak-ng")
      << "#!/bin/sh\ntrap '' TERM\nshift\nprintf '%s\\n--\\n' \"$1\" >> " << dir << "/spoken\n";
  std::filesystem::permissions(bin + "/espeak-ng", std::filesystem::perms::owner_all);
  // Each line is typed once the speech before it has been kept, so that no
  // line cuts a speech off before it has begun.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  ::setenv("PATH", (bin + ":" + path).c_str(), 1);
  {
    ChildProcess child({"--ui", "plain", "--no-pause", "--seed", "1", "--speak", dir}, dir + "/out",
                       dir + "/err");
    std::size_t said = 0;
    auto next_speech = [&] {
      EXPECT_TRUE(testing::WaitFor([&] {
        return Count(ReadFileText(dir + "/spoken"), "\n--\n") > said;
      })) << ReadFileText(dir + "/spoken");
      said = Count(ReadFileText(dir + "/spoken"), "\n--\n");
    };
    for (const char* line : {"80\n", "n\n", "get lamp\n"}) {
      next_speech();
      child.Write(line);
    }
    next_speech();
    child.CloseInput();
    EXPECT_TRUE(child.Wait(testing::kEventTimeoutMs).exited);
  }
  ::setenv("PATH", path.c_str(), 1);
  const std::string said = ReadFileText(dir + "/spoken");
  EXPECT_NE(said.find("How many columns(40/80)?"), std::string::npos) << said;
  EXPECT_NE(said.find("OK.\nKEEPER, I WANT YOU TO"), std::string::npos) << said;
  EXPECT_EQ(ReadFileText(dir + "/err"), "");
  // Without it on the path the run goes on and says why it is silent.
  const auto silent = RunKorvProgram("--no-pause --speak " + dir, "80\nn\n", false);
  if (!std::filesystem::exists("/usr/bin/espeak-ng")) {
    EXPECT_NE(silent.err.find("espeak-ng is not installed"), std::string::npos) << silent.err;
  }
  EXPECT_EQ(silent.status, 0);
  std::filesystem::remove_all(dir);
}

// A WAV file as espeak-ng finishes it: the sizes in its header (written
// last) fit the file, and its samples.
struct Wav {
  // The numbers stay 0 until a "fmt " chunk is read. The samples are the raw bytes of the "data"
  // chunk, two for each 16-bit sample.
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::string samples;
};

// Gives nothing for a file that is still being written or is not a WAV file, so a caller can poll
// with it until the speech is complete.
std::optional<Wav> WholeWav(const std::string& file) {
  // Reads a little-endian number of up to 4 bytes: 22 56 00 00 in hexadecimal gives 0x5622, or
  // 22050. The cast to unsigned char keeps bytes from 0x80 up from being extended with sign bits.
  // The caller makes sure that the bytes are there.
  auto number = [&](std::size_t at, int size) {
    std::uint32_t n = 0;
    for (int i = 0; i < size; ++i)
      n |= std::uint32_t{static_cast<unsigned char>(file[at + static_cast<std::size_t>(i)])}
           << (8 * i);
    return n;
  };
  // The length is tested first, so the later reads stay inside the file. The RIFF size leaves out
  // its own 8 leading bytes: a file of 44 bytes must say 36.
  if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0 ||
      number(4, 4) != file.size() - 8)
    return std::nullopt;
  Wav wav;
  bool format_seen = false;
  // Chunks begin after the 12-byte RIFF header, each with a 4-byte name and a 4-byte size. The
  // loop runs only while such a header fits, which also keeps the subtraction below from wrapping
  // around.
  for (std::size_t at = 12; at + 8 <= file.size();) {
    const std::string id = file.substr(at, 4);
    const std::size_t size = number(at + 4, 4);
    if (size > file.size() - at - 8) return std::nullopt;
    // The offsets count from the chunk's name, so its contents begin at 8. The byte rate at 16 and
    // the block size at 20 are passed over, which is why the bits per sample are read at 22.
    if (id == "fmt " && size >= 16) {
      wav.format = static_cast<int>(number(at + 8, 2));
      wav.channels = static_cast<int>(number(at + 10, 2));
      wav.rate = static_cast<int>(number(at + 12, 4));
      wav.bits = static_cast<int>(number(at + 22, 2));
      format_seen = true;
    } else if (id == "data") {
      wav.samples = file.substr(at + 8, size);
    }
    // Chunks are padded to an even length and the padding is not in their size: a size of 5 moves
    // on by 8 + 5 + 1 = 14.
    at += 8 + size + size % 2;
  }
  // A file without a "data" chunk still counts as whole, with no samples; the test's check on
  // their length catches that.
  if (!format_seen) return std::nullopt;
  return wav;
}

// espeak-ng's own option writes the speech to a file instead of the sound
// card; each word of it reaches the program as it stands.
TEST(Speech, EspeakNgWritesWhatItReadsToAWavFile) {
  if (std::system("command -v espeak-ng > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "espeak-ng is not installed (the Debian package espeak-ng): the speech "
                    "written to a file is not tested";
  const std::string dir = GameCopy("speech-wav");
  const std::string wav_path = dir + "/what was said.wav";
  // espeak-ng opens its sound system even when it writes a file; its
  // runtime directory goes in the test's own, not in the temporary one.
  ::setenv("PULSE_RUNTIME_PATH", (dir + "/pulse").c_str(), 1);
  std::optional<Wav> wav;
  {
    ChildProcess child({"--ui", "plain", "--no-pause", "--seed", "1", "--speak", "--speak-option",
                        "-w", "--speak-option", wav_path, dir},
                       dir + "/out", dir + "/err");
    // The first question waits for its answer while espeak-ng says all
    // that came before it.
    testing::WaitFor([&] { return (wav = WholeWav(ReadFileText(wav_path))).has_value(); });
    child.CloseInput();
    EXPECT_TRUE(child.Wait(testing::kEventTimeoutMs).exited);
  }
  ASSERT_TRUE(wav) << "no whole WAV file at " << wav_path;
  EXPECT_EQ(wav->format, 1);  // samples as they are (PCM)
  EXPECT_EQ(wav->channels, 1);
  EXPECT_EQ(wav->bits, 16);
  EXPECT_GT(wav->rate, 0);
  // More than a second of speech, and not silence.
  EXPECT_GT(wav->samples.size(), static_cast<std::size_t>(2 * wav->rate));
  std::size_t loud = 0;
  for (std::size_t at = 0; at + 1 < wav->samples.size(); at += 2) {
    const auto sample =
        static_cast<std::int16_t>(static_cast<unsigned char>(wav->samples[at]) |
                                  static_cast<unsigned char>(wav->samples[at + 1]) << 8);
    if (sample > 1000 || sample < -1000) ++loud;
  }
  EXPECT_GT(loud, wav->samples.size() / 2 / 20);
  EXPECT_EQ(ReadFileText(dir + "/err"), "");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv
