// The resume file on the disk: a file cut anywhere in its last entry, or
// with a byte of it changed, reads as the prompt before; a file of the form
// before the journal (tests/data/resume-form2, written by that korv: the
// lighthouse in 40 columns, four lines kept) is read; a form of a later
// korv is refused by its number and the file's name.
#include "comforts/resume_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comforts/resume_writer.h"
#include "game/standard_flow.h"
#include "game/startup.h"
#include "hosts/memory/memory_host.h"
#include "hosts/posix/host_file_system.h"
#include "state/game.h"
#include "support/child_process.h"
#include "support/run_program.h"

namespace korv {
namespace {

std::string GameCopy(const std::string& name) {
  const std::string dir = testing::ScratchDirectory(name);
  for (const auto& file :
       std::filesystem::directory_iterator(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse"))
    if (file.is_regular_file())
      std::filesystem::copy_file(file.path(), dir / file.path().filename());
  return dir;
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// After each prompt's write: the newest file's size and the prompt's
// history.
struct AtPrompt {
  std::uintmax_t size = 0;
  std::size_t levels = 0;
  std::string line;  // of the newest level
};

class WaitForEachWrite : public TurnWatcher {
 public:
  WaitForEachWrite(ResumeWriter& writer, const std::string& newest)
      : writer_(writer), newest_(newest) {}
  void AtCommandPrompt(const Game& game) override {
    writer_.AtCommandPrompt(game);
    EXPECT_EQ(writer_.Finish(), "");
    const UndoHistory& undo = game.undo;
    prompts.push_back({std::filesystem::file_size(newest_), undo.Size(),
                       undo.Size() ? undo.Level(undo.Size() - 1).line : ""});
  }
  std::vector<AtPrompt> prompts;

 private:
  ResumeWriter& writer_;
  std::string newest_;
};

TEST(ResumeFile, AFileCutOrChangedInItsLastEntryReadsAsThePromptBefore) {
  const std::string dir = GameCopy("resume-cut");
  const std::string newest = dir + "/" + kResumeFileName;
  HostFileSystem files(dir);
  MemoryHost host(files);
  Game game(host.platform, StandardFlow());
  host.console.lines = {"40", "n", "take key", "take lamp", "unlock door", "n", "look"};
  {
    ResumeWriter writer(dir);
    WaitForEachWrite wait(writer, newest);
    game.turn_watcher = &wait;
    ASSERT_EQ(RunProgram(game), 0);
    game.turn_watcher = nullptr;
    const std::vector<AtPrompt>& prompts = wait.prompts;
    ASSERT_EQ(prompts.size(), 6u);
    // The first three prompts start files; the others are entries.
    ASSERT_GT(prompts.back().size, prompts[prompts.size() - 2].size);
    std::string used;
    const Result<ResumeRecord> whole = ReadResumeFile(dir, used);
    ASSERT_TRUE(whole) << whole.error().message;
    EXPECT_EQ(whole->levels.size(), prompts.back().levels);
    const std::string bytes = testing::ReadFileText(newest);
    const std::uintmax_t before = prompts[prompts.size() - 2].size;
    std::vector<std::string> damaged;
    for (std::uintmax_t size = before; size < bytes.size(); size += 1 + (size - before) / 5)
      damaged.push_back(bytes.substr(0, size));
    for (const std::uintmax_t at : {before, before + 5, before + 9, (before + bytes.size()) / 2,
                                    static_cast<std::uintmax_t>(bytes.size() - 1)}) {
      std::string changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ 0x20);
      damaged.push_back(changed);
    }
    for (const std::string& file : damaged) {
      WriteText(newest, file);
      const Result<ResumeRecord> read = ReadResumeFile(dir, used);
      ASSERT_TRUE(read) << read.error().message;
      EXPECT_EQ(used, kResumeFileName);
      ASSERT_EQ(read->levels.size(), prompts[prompts.size() - 2].levels) << file.size();
      EXPECT_EQ(read->levels.back().line, prompts[prompts.size() - 2].line);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(ResumeFile, ReadsTheFormBeforeAndRefusesALaterFormByName) {
  const std::string dir = testing::ScratchDirectory("resume-forms");
  const std::string form2 = testing::ReadFileText(std::string(KORV_SOURCE_DIR) +
                                                  "/tests/data/resume-form2/" + kResumeFileName);
  const std::string newest = dir + "/" + kResumeFileName;
  const struct {
    std::string file;
    const char* refusal;  // empty: read
  } cases[] = {
      {form2, ""},
      {"KORV RESUME 4\n" + form2, " is a resume point of form 4, written by a later korv"},
      {"KORV RESUME 12\n", " is a resume point of form 12, written by a later korv"},
      {"KORV RESUME \x1b[2J\n", " is a resume point of form ??2?, written by a later korv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    WriteText(newest, c.file);
    // A sound backup behind a later form is not taken in its place.
    WriteText(dir + "/" + kResumeFileNames[1], form2);
    std::string used;
    const Result<ResumeRecord> read = ReadResumeFile(dir, used);
    if (*c.refusal == '\0') {
      ASSERT_TRUE(read) << read.error().message;
      EXPECT_EQ(read->ScreenWidth, 40);
      EXPECT_EQ(read->levels.size(), 4u);
      EXPECT_EQ(read->levels.back().line, "n");
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error().message, newest + c.refusal + "; this one reads forms 2 and 3");
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv
