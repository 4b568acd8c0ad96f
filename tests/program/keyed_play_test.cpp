// The sample adventure played twice: once by the real executable with its
// headless front-end reading whole lines, once in this process on a cell
// console that reads the same lines key by key through the line editor.
// Both must leave the same screen log, byte for byte, and the same save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/splitmix_random.h"
#include "comforts/screen_log.h"
#include "game/standard_flow.h"
#include "game/startup.h"
#include "hosts/posix/file_printer.h"
#include "hosts/posix/host_file_system.h"
#include "screen/cell_console.h"
#include "screen/queued_keys.h"
#include "state/game.h"
#include "support/run_program.h"
#include "support/test_host.h"

namespace korv {
namespace {

using testing::RunKorvProgram;
using testing::ScratchDirectory;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string SampleCopy(const std::string& name) {
  const std::string dir = ScratchDirectory(name);
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse"))
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
  return dir;
}

// Lines by keys; a key wait returns at once, as in the headless front-end,
// so that both runs wait for the same things.
class KeyedConsole : public CellConsole {
 public:
  explicit KeyedConsole(KeySource& keys) : CellConsole(&keys) {}

 protected:
  InputStatus FetchKey() override { return InputStatus::kReady; }
};

struct KeyedRun {
  int status = -1;
  std::string screen_log;
  std::string save;
};

KeyedRun PlayByKeys(const std::string& dir, const std::string& typed) {
  QueuedKeys keys;
  keys.Type(typed);
  KeyedConsole console(keys);
  HostFileSystem files(dir);
  FilePrinter printer(dir + "/PRINTER.TXT");
  SplitMixRandom random(1);
  MemorySystem system;
  ScreenLog log(console, console);
  EXPECT_TRUE(log.Open(dir + "/keyed.log"));
  Platform platform{console, console, printer, files, random, system, &log};
  auto game = std::make_unique<Game>(platform, StandardFlow());
  game->settings.NoPause = true;
  KeyedRun run;
  run.status = RunProgram(*game);
  run.screen_log = ReadFile(dir + "/keyed.log");
  run.save = ReadFile(dir + "/SAVEGB.DAT");
  return run;
}

// Commands, answers, a line that wraps, one cut at 255 characters, a save,
// a death and a restore, and the game's end.
std::string Walkthrough(const std::string& columns) {
  return columns + "\n" +
         "n\n"
         "look\n"
         "take key\n"
         "get the lamp and then take the key once more, please, keeper\n"
         "unlock door with key\n"
         "n\n"
         "d\n"
         "drop key\n"
         "take can\n" +
         "take " + std::string(300, 'x') + "\n" +
         "save\n"
         "b\n"
         "drop lamp\n"
         "u\n"
         "u\n"
         "y\n"
         "b\n"
         "u\n"
         "u\n"
         "pour oil into lamp\n"
         "light beacon\n"
         "no\n";
}

TEST(KeyedPlay, TheLineEditorLeavesTheScreenLogOfTheHeadlessRun) {
  for (const std::string columns : {"80", "40"}) {
    const std::string typed = Walkthrough(columns);
    const std::string plain_dir = SampleCopy("plain-" + columns);
    const auto plain = RunKorvProgram("--no-pause --seed 1 " + plain_dir, typed);
    ASSERT_EQ(plain.status, 0) << plain.err;

    const std::string keyed_dir = SampleCopy("keyed-" + columns);
    const KeyedRun keyed = PlayByKeys(keyed_dir, typed);
    EXPECT_EQ(keyed.status, 0);
    EXPECT_GT(plain.screen_log.size(), 10000u);
    EXPECT_TRUE(keyed.screen_log == plain.screen_log) << columns << " columns";
    EXPECT_FALSE(keyed.save.empty());
    EXPECT_EQ(keyed.save, ReadFile(plain_dir + "/SAVEGB.DAT"));
    std::filesystem::remove_all(plain_dir);
    std::filesystem::remove_all(keyed_dir);
  }
}

}  // namespace
}  // namespace korv
