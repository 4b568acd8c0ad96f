// A FIFO in the place of a game's file, through the real executable: it is
// never opened for good (which would wait for a writer for ever) but taken
// as the file's ordinary failure: a fatal report for the database, a
// picture not shown, "Save area not found!" for a save area.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/action_table.h"
#include "support/adventure_builder.h"
#include "support/child_process.h"
#include "support/run_program.h"

namespace korv {
namespace {

namespace opcode = testing::opcode;
namespace selector = testing::selector;
using testing::ChildProcess;
using testing::ReadFileText;

constexpr int kRunTimeoutMs = 10000;

TEST(SpecialFiles, AFifoInAGameFilesPlaceIsTheFilesOrdinaryFailure) {
  testing::AdventureBuilder adventure;
  adventure.verbs = {",", ",SAVE,", ",RESTORE,"};
  adventure.actions =
      testing::EncodeTable({{1, 0, {}, {{0, 0}}, {opcode::kSave}},
                            {2, 0, {}, {{0, 0}}, {opcode::kFunction, selector::kRestore, 0}}});
  struct Case {
    const char* name;
    const char* fifo;
    const char* typed;
    int status;
    const char* report;       // standard error
    const char* screen_text;  // in the screen log
  };
  const Case cases[] = {
      {"database", "KRV01.DAT", "80\n", 1, "korv: KRV01.DAT: not a regular file\n", ""},
      {"title picture", "S000.PAK", "40\n", 0, "korv: picture file S000.PAK: not a regular file\n",
       "I WANT YOU TO"},
      {"restore", "SAVEGA.DAT", "80\nRESTORE\nA\n", 0,
       "korv: restore refused SAVEGA.DAT: not a regular file\n", "A Save area not found!"},
      {"save", "SAVEGA.DAT", "80\nSAVE\nA\n", 0, "", "Save area not found!"},
  };
  for (const Case& c : cases) {
    const std::string dir = testing::ScratchDirectory("fifo");
    if (std::string(c.fifo) != "KRV01.DAT")
      std::ofstream(dir + "/KRV01.DAT", std::ios::binary) << adventure.Text();
    ASSERT_EQ(::mkfifo((dir + "/" + c.fifo).c_str(), 0644), 0);
    ChildProcess child({"--screen-log", dir + "/log", dir}, "/dev/null", dir + "/err");
    child.Write(c.typed);
    child.CloseInput();
    const testing::ChildExit exit = child.Wait(kRunTimeoutMs);
    EXPECT_FALSE(exit.timed_out) << c.name;
    EXPECT_EQ(exit.status, c.status) << c.name;
    EXPECT_EQ(ReadFileText(dir + "/err"), c.report) << c.name;
    EXPECT_NE(ReadFileText(dir + "/log").find(c.screen_text), std::string::npos) << c.name;
    EXPECT_TRUE(std::filesystem::is_fifo(dir + "/" + c.fifo)) << c.name;
  }
}

}  // namespace
}  // namespace korv
