#pragma once
// The levels of undo a game keeps: one snapshot of everything a command
// line may change for each of the last prompts. The game flow takes the
// snapshots and puts them back (game/undo.h); the game holds them.
//
// Levels live in a ring that is filled once and then reused, so keeping a
// level costs no allocation and moves no snapshot; the picture plane, the
// picture buffer and the store are shared with the level before while they
// are unchanged. Their change counts tell an unchanged one without looking
// at its bytes, so a turn that draws nothing compares and copies no picture.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/game_state.h"
#include "parser/parser_state.h"
#include "pictures/picture_state.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace korv {

struct TurnSnapshot {
  // The state of play.
  Int16 PromptNameRef = 0;
  std::array<Int16, kItemCapacity> ItemLocation{};
  std::array<Int16, kItemCapacity> ItemAttributes{};
  std::array<std::array<Int16, kRoomColumns>, kRoomCapacity> RoomTable{};
  std::array<Int16, kFlagCount> Flags{};
  std::array<Int16, kCounterCount> Counters{};
  // The parser's words and command.
  std::string CommandLine;
  std::array<WordEntry, kHighestWordIndex + 1> WordList{};
  Int16 LastWordIndex = -1;
  Int16 NextCommandStart = 0;
  bool PrinterEcho = false;
  ParsedCommand command;
  // The pictures' state.
  std::shared_ptr<const PictureBytes> PictureBuffer;
  std::string LastPictureName;
  std::shared_ptr<const std::vector<std::uint16_t>> PictureStore;  // words 0 to StoreFill - 1
  std::array<int, kStoreIndexEntries> StoreIndex{};
  int StoreFill = 0;
  int StoreCount = 0;
  // The screen.
  ScreenCells screen;
  std::shared_ptr<const VideoMemory> video;
  int background = 0;
  int palette = 0;
  // The line typed at this prompt, for the notice.
  std::string line;
};

// A block of the pictures that levels share, and the change count of its
// part at which the part held exactly the block's bytes.
template <typename Block>
struct KnownBlock {
  std::shared_ptr<const Block> block;
  std::uint64_t changes = 0;
};

class UndoHistory {
 public:
  static constexpr std::size_t kLevels = 100;

  UndoHistory();

  // The snapshot of the prompt being waited at (filled by TakeTurnSnapshot).
  TurnSnapshot& Pending() { return ring_[Slot(size_)]; }
  const TurnSnapshot& Pending() const { return ring_[Slot(size_)]; }
  // Keeps the pending snapshot as the newest level; the oldest goes beyond
  // kLevels.
  void KeepPending();
  // The newest level, or nothing.
  const TurnSnapshot* Newest() const { return size_ == 0 ? nullptr : &ring_[Slot(size_ - 1)]; }
  // Removes the newest level (after it has been put back).
  void DropNewest();
  std::size_t Size() const { return size_; }
  // How many lines the run has kept and not taken back: one more at every
  // kept line, also once the oldest levels fall away, one less at every
  // undo. What a comfort keeps per turn is found again by it after an undo.
  std::uint64_t Depth() const { return depth_; }
  // Level i (below Size()), 0 the oldest.
  const TurnSnapshot& Level(std::size_t i) const;
  // Appends a level as the newest (resume).
  void Append(TurnSnapshot snapshot);
  void ClearLevels() {
    size_ = 0;
    depth_ = 0;
  }

  // The blocks the pictures held when a snapshot was last taken or put back.
  struct KnownPictures {
    KnownBlock<PictureBytes> buffer;
    KnownBlock<std::vector<std::uint16_t>> store;
    KnownBlock<VideoMemory> video;
  };
  KnownPictures& Known() { return known_; }

 private:
  // The levels are the slots first_ to first_ + size_ - 1 of a ring of
  // kLevels + 1 and the pending snapshot is the slot after them: keeping it
  // as a level only moves the ring's end.
  static constexpr std::size_t kSlots = kLevels + 1;
  std::size_t Slot(std::size_t i) const {
    const std::size_t slot = first_ + i;  // first_ and i are below kSlots
    return slot < kSlots ? slot : slot - kSlots;
  }

  std::vector<TurnSnapshot> ring_;  // grows to kSlots in place, then is reused
  std::size_t first_ = 0;
  std::size_t size_ = 0;
  std::uint64_t depth_ = 0;
  KnownPictures known_;
};

}  // namespace korv
