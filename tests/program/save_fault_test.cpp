// Saves under faults, through the real executable: the program is killed
// (SIGKILL) at random moments while it saves, again and again, and the
// area's file must always be a complete save: the old one or one of the
// new ones, never a mixture or a part; the temporaries the killed saves
// leave are removed by the next save.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "support/action_table.h"
#include "support/adventure_builder.h"
#include "support/child_process.h"
#include "support/run_program.h"

namespace korv {
namespace {

namespace opcode = testing::opcode;
using testing::AdventureBuilder;
using testing::ChildProcess;
using testing::ReadFileText;

constexpr int kSaveVerb = 1;
constexpr int kSaveCounter = 10;  // counts the saves of a run
constexpr int kSavesPerRun = 20;
constexpr int kKilledRuns = 200;
// The killed runs stop early when they have taken this long, after at least
// kLeastKilledRuns: on a loaded machine each run is slower, and the test
// stays well under a minute.
constexpr auto kKillingBudget = std::chrono::seconds(20);
constexpr int kLeastKilledRuns = 30;
constexpr int kRunTimeoutMs = 60000;

// Every SAVE adds 1 to counter 10 and saves; many items and rooms make the
// file a few kilobytes long.
AdventureBuilder SavingAdventure() {
  AdventureBuilder b;
  b.verbs = {",", ",SAVE,"};
  b.messages = {"KEEPER", "*a vault"};
  for (int i = 1; i < 60; ++i) b.items.push_back({"coin", static_cast<Int16>(i % 7), 0, 0});
  for (int r = 1; r < 60; ++r) b.rooms.push_back({{1, 2, 3, 4, 5, 6}, 77, 0});
  b.actions = testing::EncodeTable(
      {{kSaveVerb, 0, {}, {{0, 0}}, {opcode::kAdd, 1, kSaveCounter, opcode::kSave}}});
  return b;
}

std::string SaveCommands(int saves) {
  std::string typed = "80\n";
  for (int i = 0; i < saves; ++i) typed += "SAVE\nA\n";
  return typed;
}

// The save file of a run that saved k times, made from the file of a run
// that saved once: only the line of counter 10 differs.
std::string SaveAfter(const std::string& saved_once, int items, int k) {
  const int line = 1 + 2 * items + 2 * kSaveCounter + 1;
  std::size_t at = 0;
  for (int i = 0; i < line; ++i) at = saved_once.find("\r\n", at) + 2;
  const std::size_t end = saved_once.find("\r\n", at);
  return saved_once.substr(0, at) + " " + std::to_string(k) + " " + saved_once.substr(end);
}

TEST(SaveFaults, KilledWhileSavingLeavesACompleteSave) {
  const AdventureBuilder adventure = SavingAdventure();
  const int items = static_cast<int>(adventure.items.size());
  const std::string dir = testing::ScratchDirectory("savekill");
  const std::string area = dir + "/SAVEGA.DAT";
  std::ofstream(dir + "/KRV01.DAT", std::ios::binary) << adventure.Text();

  const auto once = testing::RunKorvProgram(dir, SaveCommands(1), false);
  ASSERT_EQ(once.status, 0) << once.err;
  const std::string saved_once = ReadFileText(area);
  ASSERT_EQ(SaveAfter(saved_once, items, 1), saved_once);
  const std::string old_save = SaveAfter(saved_once, items, 9999);
  std::set<std::string> complete = {old_save};
  for (int k = 1; k <= kSavesPerRun; ++k) complete.insert(SaveAfter(saved_once, items, k));

  // How long a whole run takes; the kills fall anywhere in it.
  const auto start = std::chrono::steady_clock::now();
  {
    ChildProcess child({dir}, "/dev/null", dir + "/err");
    child.Write(SaveCommands(kSavesPerRun));
    child.CloseInput();
    const testing::ChildExit exit = child.Wait(kRunTimeoutMs);
    ASSERT_TRUE(exit.exited && exit.status == 0) << ReadFileText(dir + "/err");
  }
  const auto run_us = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
  ASSERT_EQ(ReadFileText(area), SaveAfter(saved_once, items, kSavesPerRun));

  std::mt19937 random(12345);
  // The kills are spread over the time a run took; a machine that grows
  // busier makes the runs slower, so the spread widens while no kill has
  // met a save yet.
  long latest_us = run_us + run_us / 4;
  int kept_old = 0, took_new = 0;
  const auto budget_end = std::chrono::steady_clock::now() + kKillingBudget;
  for (int run = 0; run < kKilledRuns &&
                    (run < kLeastKilledRuns || kept_old == 0 || took_new == 0 ||
                     std::chrono::steady_clock::now() < budget_end);
       ++run) {
    if (run >= kLeastKilledRuns / 2 && took_new == 0) latest_us += latest_us / 2;
    std::uniform_int_distribution<long> delay_us(0, latest_us);
    std::ofstream(area, std::ios::binary | std::ios::trunc) << old_save;
    ChildProcess child({dir}, "/dev/null", "/dev/null");
    child.Write(SaveCommands(kSavesPerRun));
    child.CloseInput();
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    child.Signal(SIGKILL);
    child.Wait(kRunTimeoutMs);
    const std::string contents = ReadFileText(area);
    ASSERT_TRUE(complete.count(contents)) << "run " << run << ": " << contents.size() << " bytes";
    (contents == old_save ? kept_old : took_new)++;
  }
  // The kills met the program both before its first save and after it.
  EXPECT_GT(kept_old, 0);
  EXPECT_GT(took_new, 0);
  // The next save of the area removes the temporaries the killed runs left.
  ASSERT_EQ(testing::RunKorvProgram(dir, SaveCommands(1), false).status, 0);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv
