#pragma once
// The automatic snapshot a run goes on from: written after every command
// line (at the prompt that follows it), it holds the database's identifier
// and version, the run's screen settings, the snapshot of the prompt (all
// that undo keeps) and the undo history, so the run resumed shows the
// screen as it was and can still take lines back. Pictures shared between
// levels are stored once. Numbers are little-endian, the game's in two
// bytes, the others in four. The bytes are checked whole before anything of
// them is used; the host compresses them and writes them atomically.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "game/undo.h"

namespace korv {

struct Game;

struct ResumeRecord {
  std::string DatabaseIdentifier;
  Int16 DatabaseVersion = 0;
  int ScreenWidth = 40;
  bool ColourMode = false;
  int DebugLevel = 0;
  TurnSnapshot current;
  std::vector<TurnSnapshot> levels;  // oldest first
  // The map drawn from play, in the comforts' own form; empty in a record
  // written without one.
  std::string map;
};

// A block the snapshots share (a picture plane, buffer or store): the undo
// history's own, held rather than copied, for it never changes once made.
struct ResumeBlock {
  std::shared_ptr<const void> owner;
  std::string_view bytes;
};

// The record in the order of its bytes: the head, the shared blocks one
// after another, then the snapshots. Taking it copies no block, and the
// parts keep their memory from one record to the next.
struct ResumeParts {
  std::string head;
  std::vector<ResumeBlock> blocks;
  std::string snapshots;
  std::size_t Size() const;
  std::string Joined() const;
};

// The record of the game at its command prompt now (game.undo.Pending()),
// with the map's bytes after the snapshots when there are any.
void TakeResumeParts(const Game& game, ResumeParts& parts, std::string_view map = {});
std::string ResumeBytes(const Game& game);
Result<ResumeRecord> ParseResume(std::string_view bytes);

// Goes on from the record: sets the screen up as the run had it, loads the
// database without showing its lines, puts the snapshot and the undo
// history back and plays on from the prompt until the run leaves
// (ProgramExit). Returns only for a record of another database, with the
// refusal.
std::string ResumeGame(Game& game, const ResumeRecord& record);

}  // namespace korv
