#include "game/undo.h"

#include <algorithm>
#include <cstring>

#include "base/invariant.h"
#include "game/game.h"

namespace korv {

namespace {

// Whether every byte of a block is 0: the first byte is, and each byte
// equals the one after it.
template <typename Block>
bool IsBlank(const Block& block) {
  static_assert(sizeof(block[0]) == 1);
  return block[0] == 0 && std::memcmp(block.data(), block.data() + 1, block.size() - 1) == 0;
}

// One block of 0 bytes of its kind for the whole run, owned by nobody. It
// is zero-filled static storage that only a restore or a resume file reads.
template <typename Block>
std::shared_ptr<const Block> BlankBlock() {
  static const Block blank{};
  return std::shared_ptr<const Block>(std::shared_ptr<const Block>(), &blank);
}

// The block of the newest level when it holds the same bytes, else a new
// copy: unchanged pictures cost no memory. With no level before, a blank
// part (the picture plane and buffer of a game that has drawn nothing yet,
// as at its first prompt) shares the blank block and copies nothing; each
// level still has the same blocks in common with the others as with copies.
template <typename Block>
std::shared_ptr<const Block> Shared(const Block& now, const std::shared_ptr<const Block>* before) {
  if (before && *before && **before == now) return *before;
  if (!(before && *before) && IsBlank(now)) return BlankBlock<Block>();
  return std::make_shared<const Block>(now);
}

// Copies the first `count` entries of a table: the items and rooms the
// adventure has. Those beyond never change in play, so the game's and every
// level's stay as they were filled (the loader's zeros).
template <typename Table>
void CopyLive(Table& to, const Table& from, int count) {
  std::copy_n(from.begin(), count, to.begin());
}

// The block a part of the pictures holds now: the known one while the
// part's change count has not moved, else the one `make` gives. Returned by
// reference: a level that holds the block already is assigned it without
// touching its count of owners.
template <typename Block, typename Make>
const std::shared_ptr<const Block>& Known(KnownBlock<Block>& known, std::uint64_t changes,
                                          Make make) {
  if (!known.block || known.changes != changes) known = {make(), changes};
  return known.block;
}

}  // namespace

UndoHistory::UndoHistory() {
  // Reserved at once (untouched memory), so that no level ever moves.
  ring_.reserve(kSlots);
  ring_.emplace_back();
}

void UndoHistory::KeepPending() {
  ++depth_;
  if (size_ == kLevels) {
    // The oldest level's slot becomes the next pending one, with its buffers.
    first_ = Slot(1);
    return;
  }
  ++size_;
  if (ring_.size() == size_) ring_.emplace_back();
}

const TurnSnapshot* UndoHistory::Newest() const {
  return size_ == 0 ? nullptr : &ring_[Slot(size_ - 1)];
}

void UndoHistory::DropNewest() {
  if (size_ == 0) return;
  --size_;
  --depth_;
}

const TurnSnapshot& UndoHistory::Level(std::size_t i) const {
  KORV_ASSERT(i < size_);
  return ring_[Slot(i)];
}

void UndoHistory::Append(TurnSnapshot snapshot) {
  Pending() = std::move(snapshot);
  KeepPending();
}

void TakeTurnSnapshot(Game& game) {
  UndoHistory& undo = game.undo;
  TurnSnapshot& s = undo.Pending();
  const TurnSnapshot* newest = undo.Newest();
  const GameState& state = game.state;
  s.PromptNameRef = state.PromptNameRef;
  CopyLive(s.ItemLocation, state.ItemLocation, state.ItemCount());
  CopyLive(s.ItemAttributes, state.ItemAttributes, state.ItemCount());
  CopyLive(s.RoomTable, state.RoomTable, state.RoomCount());
  s.Flags = state.Flags;
  s.Counters = state.Counters;

  const ParserState& parser = game.parser;
  s.CommandLine.assign(parser.CommandLine);
  s.WordList = parser.WordList;
  s.LastWordIndex = parser.LastWordIndex;
  s.NextCommandStart = parser.NextCommandStart;
  s.PrinterEcho = parser.PrinterEcho;
  s.command = parser.command;

  const PictureState& pictures = game.pictures;
  UndoHistory::KnownPictures& known = undo.Known();
  s.PictureBuffer = Known(known.buffer, pictures.buffer_changes, [&] {
    return Shared(pictures.PictureBuffer, newest ? &newest->PictureBuffer : nullptr);
  });
  s.LastPictureName.assign(pictures.LastPictureName);
  s.PictureStore = Known(known.store, pictures.store_changes, [&] {
    const int fill = std::clamp(pictures.StoreFill, 0, kStoreWords);
    const std::vector<std::uint16_t>* before =
        newest && newest->PictureStore ? newest->PictureStore.get() : nullptr;
    if (before && before->size() == static_cast<std::size_t>(fill) &&
        std::equal(before->begin(), before->end(), pictures.PictureStore.begin()))
      return newest->PictureStore;
    return std::make_shared<const std::vector<std::uint16_t>>(pictures.PictureStore.begin(),
                                                              pictures.PictureStore.begin() + fill);
  });
  s.StoreIndex = pictures.StoreIndex;
  s.StoreFill = pictures.StoreFill;
  s.StoreCount = pictures.StoreCount;

  game.platform.console.CopyCells(s.screen);
  const Graphics& graphics = game.platform.graphics;
  s.video = Known(known.video, graphics.VideoChanges(),
                  [&] { return Shared(graphics.Video(), newest ? &newest->video : nullptr); });
  s.background = graphics.Background();
  s.palette = graphics.Palette();
  s.line.clear();
}

void RestoreTurnSnapshot(Game& game, const TurnSnapshot& s) {
  GameState& state = game.state;
  state.PromptNameRef = s.PromptNameRef;
  CopyLive(state.ItemLocation, s.ItemLocation, state.ItemCount());
  CopyLive(state.ItemAttributes, s.ItemAttributes, state.ItemCount());
  CopyLive(state.RoomTable, s.RoomTable, state.RoomCount());
  state.Flags = s.Flags;
  state.Counters = s.Counters;

  ParserState& parser = game.parser;
  parser.CommandLine.assign(s.CommandLine);
  parser.WordList = s.WordList;
  parser.words_to_clear = kHighestWordIndex + 1;
  parser.LastWordIndex = s.LastWordIndex;
  parser.NextCommandStart = s.NextCommandStart;
  parser.PrinterEcho = s.PrinterEcho;
  parser.command = s.command;
  parser.CommandRejected = false;

  PictureState& pictures = game.pictures;
  UndoHistory::KnownPictures& known = game.undo.Known();
  if (s.PictureBuffer) {
    pictures.PictureBuffer = *s.PictureBuffer;
    known.buffer = {s.PictureBuffer, ++pictures.buffer_changes};
  }
  pictures.LastPictureName.assign(s.LastPictureName);
  pictures.PictureStore.fill(0);
  if (s.PictureStore)
    std::copy_n(s.PictureStore->begin(), std::min<std::size_t>(s.PictureStore->size(), kStoreWords),
                pictures.PictureStore.begin());
  pictures.StoreIndex = s.StoreIndex;
  pictures.StoreFill = s.StoreFill;
  pictures.StoreCount = s.StoreCount;
  ++pictures.store_changes;
  // The block is known to be the store only when it is as long as the fill.
  if (s.PictureStore &&
      s.PictureStore->size() == static_cast<std::size_t>(std::clamp(s.StoreFill, 0, kStoreWords)))
    known.store = {s.PictureStore, pictures.store_changes};

  game.platform.console.RestoreCells(s.screen);
  Graphics& graphics = game.platform.graphics;
  if (graphics.GraphicsActive()) {
    if (s.video) {
      graphics.Video() = *s.video;
      known.video = {s.video, graphics.VideoChanges()};
    }
    graphics.SetBackground(s.background);
    graphics.SetPalette(s.palette);
    graphics.PictureChanged();
  }
}

void UndoLastLine(Game& game) {
  Console& console = game.platform.console;
  const TurnSnapshot* newest = game.undo.Newest();
  if (!newest) {
    console.ShowNotice("[nothing to undo]");
    return;
  }
  const std::string notice = "[undone: " + newest->line + "]";
  RestoreTurnSnapshot(game, *newest);
  game.undo.DropNewest();
  console.ShowNotice(notice);
}

std::size_t SnapshotBytes(const TurnSnapshot& s) {
  return sizeof(TurnSnapshot) + s.CommandLine.capacity() + s.LastPictureName.capacity() +
         s.line.capacity();
}

}  // namespace korv
