// Speech as play goes on, in this process with a stand-in for espeak-ng on
// the PATH: what is kept between waits stays flat however long the play, a
// text too long for one argument is read on the stand-in's standard input,
// and a stand-in that cannot be started is said once.
#include "comforts/speech.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "comforts/walkthrough_recorder.h"
#include "support/child_process.h"
#include "support/run_program.h"

namespace korv {
namespace {

using testing::ReadFileText;

long PeakRssKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A stand-in espeak-ng in its own directory, put first on the PATH for the
// life of the object.
class StandIn {
 public:
  StandIn(const std::string& name, const std::string& script)
      : dir_(testing::ScratchDirectory(name)),
        path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    std::ofstream(dir_ + "/espeak-ng") << script;
    std::filesystem::permissions(dir_ + "/espeak-ng", std::filesystem::perms::owner_all);
    ::setenv("PATH", (dir_ + ":" + path_).c_str(), 1);
  }
  ~StandIn() {
    ::setenv("PATH", path_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
  std::string path_;
};

std::unique_ptr<Speech> StartSpeech(CellConsole& console) {
  std::string why;
  std::unique_ptr<Speech> speech = Speech::Start(console, {}, why);
  EXPECT_TRUE(speech) << why;
  if (speech) console.AddRowObserver(*speech);
  return speech;
}

// A player who types ahead: a million answers shown, each cut off by the
// next line, with a wait spoken now and then. Before the fix the text of
// every answer stayed in memory (about 40 MB here).
TEST(Speech, WhatIsKeptStaysFlatOverAMillionLines) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory resident (its quarantine): the budget is "
                  "measured in the other builds";
#endif
  const StandIn stand_in("speech-flat", "#!/bin/sh\nexit 0\n");
  CellConsole console;
  console.SetWidth(40);
  const std::unique_ptr<Speech> speech = StartSpeech(console);
  ASSERT_TRUE(speech);
  long early_kb = 0;
  for (int line = 1; line <= 1'000'000; ++line) {
    console.WriteText("The lamp burns on, the sea is calm.\r\n");
    if (line % 20'000 == 0) speech->BeforeInput(InputKind::kLine, false, false);
    speech->LineRead(InputKind::kLine, "look");
    if (line == 100'000) early_kb = PeakRssKb();
  }
  EXPECT_LT(PeakRssKb() - early_kb, 2048) << "kB grown from 100,000 lines to a million";
  EXPECT_EQ(speech->FirstFailure(), "");
}

// A text over what one argument may hold (128 KB) is said whole, from
// standard input; a short one is still the last argument.
TEST(Speech, ALongTextGoesOnStandardInput) {
  const StandIn stand_in("speech-long", "");
  const std::string said = stand_in.Dir() + "/said";
  // It writes how it was given the text, then the text.
  std::ofstream(stand_in.Dir() + "/espeak-ng")
      << "#!/bin/sh\nfor last; do :; done\nif [ \"$last\" = --stdin ]; then\n"
         "  { echo stdin; cat; } > "
      << said << ".part\nelse\n  { echo argument; printf '%s' \"$last\"; } > " << said
      << ".part\nfi\nmv " << said << ".part " << said << "\n";
  const std::string row(39, 'x');
  const struct {
    std::size_t rows;
    const char* given;
  } cases[] = {{10, "argument\n"}, {5000, "stdin\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    std::filesystem::remove(said);
    CellConsole console;
    console.SetWidth(40);
    const std::unique_ptr<Speech> speech = StartSpeech(console);
    ASSERT_TRUE(speech);
    for (std::size_t i = 0; i < c.rows; ++i) console.WriteText(row + "\r\n");
    speech->BeforeInput(InputKind::kLine, false, false);
    ASSERT_TRUE(testing::WaitForFileText(said, c.given, 60000)) << ReadFileText(said);
    const std::string text = ReadFileText(said);
    EXPECT_EQ(text.rfind(c.given, 0), 0u);
    std::size_t rows = 0;
    for (std::size_t at = 0; (at = text.find(row + "\n", at)) != std::string::npos; at += 40)
      ++rows;
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(speech->FirstFailure(), "");
  }
}

TEST(Speech, AProgramThatCannotBeStartedIsSaidOnce) {
  const StandIn stand_in("speech-broken", "#!/no/such/interpreter\n");
  CellConsole console;
  console.SetWidth(40);
  const std::unique_ptr<Speech> speech = StartSpeech(console);
  ASSERT_TRUE(speech);
  for (int wait = 0; wait < 3; ++wait) {
    console.WriteText("Something to say.\r\n");
    speech->BeforeInput(InputKind::kLine, false, false);
  }
  speech->Finish();
  EXPECT_EQ(speech->FirstFailure(), "espeak-ng (" + stand_in.Dir() +
                                        "/espeak-ng) could not be started: No such file or "
                                        "directory");
}

// The recording writes each answer as the next line is read and keeps only
// the answer still open. Before the fix every answer stayed in memory.
TEST(Record, WhatIsKeptStaysFlatOverAMillionLines) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory resident (its quarantine): the budget is "
                  "measured in the other builds";
#endif
  const std::string dir = testing::ScratchDirectory("record-flat");
  CellConsole console;
  console.SetWidth(40);
  std::FILE* file = std::fopen((dir + "/play.txt").c_str(), "wb");
  ASSERT_TRUE(file);
  {
    WalkthroughRecorder recorder(console, file, {"seed 1"});
    console.AddRowObserver(recorder);
    long early_kb = 0;
    for (int line = 1; line <= 1'000'000; ++line) {
      console.WriteText("The lamp burns on, the sea is calm.\r\n>");
      recorder.BeforeInput(InputKind::kLine, false, false);
      recorder.LineRead(InputKind::kLine, "look");
      console.WriteText("look\r\n");
      if (line == 100'000) early_kb = PeakRssKb();
    }
    recorder.Finish();
    EXPECT_LT(PeakRssKb() - early_kb, 2048) << "kB grown from 100,000 lines to a million";
    EXPECT_EQ(recorder.WriteError(), 0);
    console.RemoveRowObserver(recorder);
  }
  std::fclose(file);
  // The last steps are as the recording writes every step.
  const std::string text = ReadFileText(dir + "/play.txt");
  EXPECT_NE(text.rfind("> look\nThe lamp burns on, the sea is calm.\n> look\n"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv
