#pragma once
// One session of play on a platform, the same wherever the game is shown:
// what the session keeps beside the game opened, the game made on the
// platform and played from its start or gone on from a snapshot, and all
// of it finished. What a session keeps beside the game is its caller's: the
// command line's comforts and the front-end on the desktop, the page's
// snapshot in the browser.

#include <optional>
#include <string_view>

#include "game/resume.h"
#include "platform/platform.h"

namespace korv {

struct Game;

// The status of a session whose comforts cannot be opened: what the command
// line asked for is unusable.
constexpr int kUnopenedStatus = 2;
// The status of a session with nothing to go on from, or a snapshot of
// another game to go on from.
constexpr int kUnresumedStatus = 1;

struct SessionSettings {
  bool developer = false;
  bool no_pause = false;
  bool strict = false;
  // A save area ('A' to 'D') to restore at the game's first restore question.
  char start_area = '\0';
  // Put before the report of why the run ended (a fatal error).
  std::string_view report_prefix = "korv: ";
};

// What a session keeps beside the game, and how it ends.
class SessionComforts {
 public:
  virtual ~SessionComforts() = default;
  // Before the game is made: opens what the session writes and may set the
  // platform's input watcher. false, reported: the session ends with
  // kUnopenedStatus.
  virtual bool Open(Platform& platform) = 0;
  // The game is made, before its first line.
  virtual void Begin(Game& game) = 0;
  // Sets record to the snapshot to go on from, or leaves it empty for the
  // game's start. false, reported: one was asked for and cannot be read, and
  // the session ends with kUnresumedStatus.
  virtual bool Resume(std::optional<ResumeRecord>& record) = 0;
  // The snapshot is of another game (refusal says which). true: the session
  // ends at once, unfinished, for its caller to start another on a screen of
  // its own; false: the run ends as with a fatal error, the snapshot left as
  // it is.
  virtual bool StartAgainAfter(std::string_view refusal) = 0;
  // After the game, or in place of it: writes what is left and gives the
  // screen back. Returns the status the session ends with.
  virtual int Finish(int status) = 0;
};

// Runs the session. Returns its exit status; nothing when its comforts chose
// to start again after a snapshot of another game.
std::optional<int> RunSession(Platform& platform, const SessionSettings& settings,
                              SessionComforts& comforts);

}  // namespace korv
