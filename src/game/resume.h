#pragma once
// The automatic snapshot a run goes on from: written after every command
// line (at the prompt that follows it), it holds the database's identifier
// and version, the run's screen settings, the snapshot of the prompt (all
// that undo keeps) and the undo history, so the run resumed shows the
// screen as it was and can still take lines back. Pictures shared between
// levels are stored once. Numbers are little-endian, the game's in two
// bytes, the others in four. The bytes are checked whole before anything of
// them is used; the host compresses them and writes them atomically.

#include <cstdint>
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

// What a resume file holds so far, so that a prompt adds to it only what
// changed since the prompt before: the prompt's snapshot, the blocks of
// pictures not in the file yet, and how the undo history moved (the last
// prompt's snapshot kept as the newest level with its line, the oldest
// levels dropped, the newest taken back). The file starts with a whole
// record; once the entries after it outweigh it by kCompactRatio, or
// anything changed that an entry does not carry (the screen's settings, a
// history moved otherwise), the next prompt starts a new file.
class ResumeJournal {
 public:
  // Takes what this prompt adds into `parts`: true for a whole record (a
  // new file), false for an entry to append.
  bool Take(const Game& game, ResumeParts& parts, std::string_view map = {});
  // The next Take gives a whole record (a write failed or was passed over).
  void Restart() { started_ = false; }

  static constexpr std::size_t kCompactRatio = 4;
  // Entries below this many bytes in all never start a new file: a record
  // with a short history is small, its entries not much smaller.
  static constexpr std::size_t kCompactFloorBytes = 256u << 10;
  // Pictures kept known beyond those of the whole record, at most.
  static constexpr std::size_t kKnownPictureBytes = 4u << 20;

 private:
  bool started_ = false;
  std::uint64_t depth_ = 0;
  std::size_t size_ = 0;
  std::int64_t entries_ = 0;
  std::size_t whole_bytes_ = 0;
  std::size_t entry_bytes_ = 0;
  std::size_t picture_bytes_ = 0;   // of the blocks known beyond the whole record's
  std::vector<ResumeBlock> known_;  // every block in the file, by number
  std::string identifier_;
  Int16 version_ = 0;
  int width_ = 0;
  bool colour_ = false;
  int debug_ = 0;
  std::string map_;
};

// A whole record and the entries a journal added after it, read in turn.
class ResumeReplay {
 public:
  ResumeReplay();
  ~ResumeReplay();
  ResumeReplay(const ResumeReplay&) = delete;
  ResumeReplay& operator=(const ResumeReplay&) = delete;

  // The record that begins the file.
  Result<void> Begin(std::string bytes);
  // The next entry; false, with the record as it was, for one that is
  // damaged or does not follow.
  bool Add(std::string bytes);
  // The record as the last sound entry left it.
  ResumeRecord Record() const;

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};

// Goes on from the record: sets the screen up as the run had it, loads the
// database without showing its lines, puts the snapshot and the undo
// history back and plays on from the prompt until the run leaves
// (ProgramExit). Returns only for a record of another database, with the
// refusal.
std::string ResumeGame(Game& game, const ResumeRecord& record);

}  // namespace korv
