// The library's commands through the program: korv add, list-games and
// forget, in a library of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"

namespace korv::testing {
namespace {

TEST(LibraryCommands, AddListAndForget) {
  const std::string data = ScratchDirectory("library-commands-data");
  const ScopedVariable data_home("XDG_DATA_HOME", data);
  const std::string game =
      std::filesystem::weakly_canonical(ExampleCopy("library-commands-game", "lighthouse"))
          .string();
  const std::string empty = ScratchDirectory("library-commands-empty");

  const ProgramRun added = RunKorvProgram("add " + game, "", false);
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "added LIGHTHOUSE (" + game + ")\n");
  // A directory that holds no game is refused with what was expected; the
  // others given with it are still added.
  const ProgramRun refused = RunKorvProgram("add " + empty + " " + game, "", false);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find(empty + ": no adventure database (KRV??.DAT) here"), std::string::npos)
      << refused.err;
  EXPECT_EQ(RunKorvProgram("add", "", false).status, 2);

  // Games never played come after; the demo of the build is always there.
  const ProgramRun listed = RunKorvProgram("list-games", "", false);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("LIGHTHOUSE\t" + game + "\tnever\t-\t-\n"), std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("HOLLIN\t"), std::string::npos) << listed.out;

  // Gone: listed as missing, not dropped.
  std::filesystem::rename(game, game + "-moved");
  EXPECT_NE(RunKorvProgram("list-games", "", false)
                .out.find("LIGHTHOUSE\t" + game + "\tnever\t-\tmissing\n"),
            std::string::npos);
  const ProgramRun forgot = RunKorvProgram("forget " + game, "", false);
  EXPECT_EQ(forgot.status, 0) << forgot.err;
  EXPECT_EQ(RunKorvProgram("list-games", "", false).out.find("LIGHTHOUSE"), std::string::npos);
  EXPECT_EQ(RunKorvProgram("forget " + game, "", false).status, 1);
  EXPECT_TRUE(std::filesystem::exists(game + "-moved/KRV01.DAT"));
  std::filesystem::remove_all(game + "-moved");
}

// The headless front-end plays a directory without noting it in the
// library: scripts and screen logs leave the player's library alone.
TEST(LibraryCommands, HeadlessPlaysAreNotNoted) {
  const std::string data = ScratchDirectory("library-headless-data");
  const ScopedVariable data_home("XDG_DATA_HOME", data);
  const std::string game = ExampleCopy("library-headless-game", "lighthouse");
  const ProgramRun run = RunKorvProgram("--ui plain --no-pause " + game, "80\nN\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(data + "/korv/library.txt"));
}

}  // namespace
}  // namespace korv::testing
