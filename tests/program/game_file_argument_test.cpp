// A save file or the resume file given in place of the game's directory,
// through the real executable: the run is the one where the player typed
// the answers (the screen log, the stream and the files byte for byte), and
// any other file is refused before a question is asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/adventure_builder.h"
#include "support/child_process.h"
#include "support/run_program.h"

namespace korv {
namespace {

using testing::ExampleCopy;
using testing::ReadFileText;
using testing::RunKorvProgram;

constexpr const char* kPlay = "--no-pause --seed 1 ";
// The lamp is taken and saved in the area; a run that restores it carries it.
std::string SavingCommands(char area) {
  return std::string("80\nn\nget lamp\nsave\n") + area + "\n";
}

TEST(GameFileArgument, ASaveFileRestoresItsAreaAsIfYAndTheAreaWereTyped) {
  struct Case {
    char area;
    const char* file;  // the name the save file is given
  };
  const Case cases[] = {{'B', "SAVEGB.DAT"}, {'D', "savegd.dat"}};
  for (const Case& c : cases) {
    const std::string dir = ExampleCopy("save-argument", "lighthouse");
    ASSERT_EQ(RunKorvProgram(kPlay + dir, SavingCommands(c.area), false).status, 0);
    std::filesystem::rename(dir + "/SAVEG" + c.area + ".DAT", dir + "/" + c.file);

    const auto typed =
        RunKorvProgram(kPlay + dir, std::string("80\nY\n") + c.area + "\ninventory\n");
    const auto given = RunKorvProgram(kPlay + dir + "/" + c.file, "80\ninventory\n");
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(given.err, "");
    EXPECT_NE(typed.out.find("I'm carrying a brass lamp."), std::string::npos) << typed.out;
    EXPECT_EQ(given.screen_log, typed.screen_log) << c.file;
    EXPECT_EQ(given.out, typed.out) << c.file;
  }
}

TEST(GameFileArgument, TheResumeFileActsAsResumeInItsDirectory) {
  const std::string with_option = ExampleCopy("resume-option", "lighthouse");
  ASSERT_EQ(
      RunKorvProgram(kPlay + std::string("--autosave ") + with_option, "80\nn\nget lamp\n", false)
          .status,
      0);
  const std::string with_file = ExampleCopy("resume-file", "lighthouse");
  std::filesystem::copy_file(with_option + "/korv-resume.dat", with_file + "/korv-resume.dat");

  const auto option = RunKorvProgram(kPlay + std::string("--resume ") + with_option, "inventory\n");
  const auto file = RunKorvProgram(kPlay + with_file + "/korv-resume.dat", "inventory\n");
  ASSERT_EQ(file.status, 0) << file.err;
  EXPECT_NE(file.out.find("I'm carrying a brass lamp."), std::string::npos) << file.out;
  EXPECT_EQ(file.screen_log, option.screen_log);
  EXPECT_EQ(file.out, option.out);
  EXPECT_EQ(ReadFileText(with_file + "/korv-resume.dat"),
            ReadFileText(with_option + "/korv-resume.dat"));
}

// Each refused before the game starts: nothing on the screen, status 2.
TEST(GameFileArgument, OtherFilesAreRefusedWithWhatWasExpected) {
  const std::string dir = ExampleCopy("refused", "lighthouse");
  ASSERT_EQ(RunKorvProgram(kPlay + dir, SavingCommands('B'), false).status, 0);
  std::filesystem::copy_file(dir + "/SAVEGB.DAT", dir + "/savegb.dat");
  std::filesystem::copy_file(dir + "/SAVEGB.DAT", dir + "/korv-resume.1.dat");
  struct Case {
    std::string arguments;
    std::string said;
  };
  const Case cases[] = {
      {dir + "/KRV01.DAT",
       dir + "/KRV01.DAT: not a game directory, save file (SAVEGA.DAT to SAVEGD.DAT) or resume "
             "file (korv-resume.dat)"},
      {dir + "/korv-resume.1.dat", "not a game directory, save file"},
      {dir + "/SAVEGC.DAT", "cannot read " + dir + "/SAVEGC.DAT: No such file or directory"},
      {dir + "/korv-resume.dat", "cannot read " + dir + "/korv-resume.dat"},
      // The game would read SAVEGB.DAT, not the file named.
      {dir + "/savegb.dat", "the game would restore SAVEGB.DAT in its place"},
      {"--resume " + dir + "/SAVEGB.DAT", "give it without --resume"},
  };
  for (const Case& c : cases) {
    const auto run = RunKorvProgram(kPlay + c.arguments, "80\n");
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_EQ(run.screen_log, "") << c.arguments;
  }
}

// A game that asks no restore question before its first command: play goes
// on from its start, and the player is told the save was not restored.
TEST(GameFileArgument, AGameThatAsksNoRestoreQuestionSaysTheSaveWasNotRestored) {
  const std::string dir = testing::ScratchDirectory("no-restore");
  {
    std::ofstream(dir + "/KRV01.DAT", std::ios::binary) << testing::AdventureBuilder{}.Text();
    std::ofstream(dir + "/SAVEGA.DAT", std::ios::binary) << " 0 \r\n";
  }
  const auto run = RunKorvProgram(kPlay + dir + "/SAVEGA.DAT", "80\nlook\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("korv: SAVEGA.DAT was not restored: the game asked for no saved game "
                         "before its first command\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(RunKorvProgram(kPlay + dir, "80\nlook\n").screen_log, run.screen_log);
}

}  // namespace
}  // namespace korv
