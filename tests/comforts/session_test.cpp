// A session: its comforts opened before the game is made, the game played
// from its start or from a snapshot, and finished once, with the status
// that says how it ended; a snapshot of another game either ends the run
// or gives way to a new session.
#include "comforts/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/memory/memory_host.h"
#include "hosts/posix/host_file_system.h"
#include "state/game.h"

namespace korv {
namespace {

// Says what the session asked of it, in order.
class RecordingComforts : public SessionComforts {
 public:
  bool opens = true;
  bool resumes = true;
  bool starts_again = false;
  std::optional<ResumeRecord> record;
  std::vector<std::string> calls;
  RunSettings settings;  // the game's, as Begin saw them

  bool Open(Platform& platform) override {
    (void)platform;
    calls.push_back("open");
    return opens;
  }
  void Begin(Game& game) override {
    calls.push_back("begin");
    settings = game.settings;
  }
  bool Resume(std::optional<ResumeRecord>& given) override {
    calls.push_back("resume");
    given = record;
    return resumes;
  }
  bool StartAgainAfter(std::string_view refusal) override {
    calls.push_back("start again after: " + std::string(refusal.substr(0, 38)));
    return starts_again;
  }
  int Finish(int status) override {
    calls.push_back("finish " + std::to_string(status));
    return status + 100;
  }
};

ResumeRecord OfAnotherGame() {
  ResumeRecord record;
  record.DatabaseIdentifier = "ELSEWHERE";
  record.ScreenWidth = 80;
  return record;
}

TEST(Session, OpensBeginsResumesPlaysAndFinishesOnce) {
  const std::string refused = "start again after: the resume snapshot is of another game";
  struct Case {
    const char* what;
    bool opens, resumes, starts_again;
    std::optional<ResumeRecord> record;
    std::vector<std::string> calls;
    std::optional<int> status;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"unopened", false, true, false, std::nullopt, {"open", "finish 2"}, 102, {}},
      {"played", true, true, false, std::nullopt, {"open", "begin", "resume", "finish 0"}, 100, {}},
      {"unresumed",
       true,
       false,
       false,
       std::nullopt,
       {"open", "begin", "resume", "finish 1"},
       101,
       {}},
      {"another game ends the run",
       true,
       true,
       false,
       OfAnotherGame(),
       {"open", "begin", "resume", refused, "finish 1"},
       101,
       {"test: the resume snapshot is of another game (ELSEWHERE version  0 ), not of "
        "LIGHTHOUSE version  2.1 : it is left as it is"}},
      {"another game starts again",
       true,
       true,
       true,
       OfAnotherGame(),
       {"open", "begin", "resume", refused},
       std::nullopt,
       {}},
  };
  for (const Case& c : cases) {
    HostFileSystem files(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse");
    MemoryHost host(files);
    host.console.lines = {"80", "n"};
    RecordingComforts comforts;
    comforts.opens = c.opens;
    comforts.resumes = c.resumes;
    comforts.starts_again = c.starts_again;
    comforts.record = c.record;
    const SessionSettings settings{.no_pause = true, .strict = true, .report_prefix = "test: "};
    EXPECT_EQ(RunSession(host.platform, settings, comforts), c.status) << c.what;
    EXPECT_EQ(comforts.calls, c.calls) << c.what;
    EXPECT_EQ(host.system.reports, c.reports) << c.what;
    if (c.opens) {
      EXPECT_TRUE(comforts.settings.NoPause && comforts.settings.Strict) << c.what;
      EXPECT_FALSE(comforts.settings.DeveloperMode) << c.what;
    }
  }
}

// The report of a fatal error comes after the session's prefix, which the
// page leaves empty.
TEST(Session, AFatalErrorIsReportedAfterThePrefix) {
  for (const std::string_view prefix : {"korv: ", ""}) {
    MemoryHost host;  // no database
    host.console.lines = {"80"};
    RecordingComforts comforts;
    EXPECT_EQ(RunSession(host.platform, {.report_prefix = prefix}, comforts), 101);
    ASSERT_EQ(host.system.reports.size(), 1u);
    EXPECT_EQ(host.system.reports[0].rfind(
                  std::string(prefix) + "the game's directory: no adventure database", 0),
              0u)
        << host.system.reports[0];
  }
}

}  // namespace
}  // namespace korv
