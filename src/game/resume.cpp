/*
 * Turns a running game into a compact byte record and back again, so a run can go on from its last
 * prompt. Taking a record walks the undo levels and the pending snapshot, gives each shared
 * picture block a number on first meeting it, and only then writes the head, which needs the block
 * sizes. The journal repeats this with just the changes since its previous call, and the replay
 * applies such entries in order to a parsed whole record. The write and read halves share no
 * description of the layout, so a field added, moved or resized in one must change in the other.
 */
#include "game/resume.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "database/loader.h"
#include "game/startup.h"
#include "state/game.h"
#include "state/program_exit.h"

namespace korv {

namespace {

// The form of the record is in its first line; a record of another form is
// refused whole, never read as this one.
constexpr std::string_view kMagicStem = "KORV RESUME ";
// The line end belongs to the match: a first line with further digits after the 2 does not pass,
// and falls to the stem test, which gives it the message about another form.
constexpr std::string_view kMagic = "KORV RESUME 2\n";
// The map follows the prompt's snapshot under a line of its own; a record
// without it (as every one before the map) ends with the snapshot.
constexpr std::string_view kMapLine = "KORV MAP\n";
// The longest map the reading side accepts, 1,048,576 bytes, both in a whole record and in an
// entry.
constexpr std::size_t kMapLimitBytes = 1u << 20;

// Appends little-endian numbers of two or four bytes to a string whose
// memory is kept from one record to the next.
class Out {
 public:
  explicit Out(std::string& bytes) : bytes_(bytes) {}
  void I16(std::int64_t v) { Put(Grow(2), v, 2); }
  void I32(std::int64_t v) { Put(Grow(4), v, 4); }
  template <typename Array>
  void I16s(const Array& values) {
    Many(values, 2);
  }
  template <typename Array>
  void I32s(const Array& values) {
    Many(values, 4);
  }
  // The length goes first in four bytes, so the text may hold any byte and needs no end mark;
  // In::Text reads the same pair.
  void Text(std::string_view text) {
    I32(static_cast<std::int64_t>(text.size()));
    bytes_.append(text);
  }
  void Raw(std::string_view bytes) { bytes_.append(bytes); }

 private:
  // The pointer is good only until the string grows again, so callers fill the space at once and
  // never keep it across another call.
  char* Grow(std::size_t size) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + size);
    return bytes_.data() + at;
  }
  // Lowest byte first. Negative numbers keep their two's complement form: -2 in two bytes becomes
  // FE FF.
  static void Put(char* at, std::int64_t v, int size) {
    for (int i = 0; i < size; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  template <typename Array>
  void Many(const Array& values, int size) {
    char* at = Grow(values.size() * static_cast<std::size_t>(size));
    // Where memory holds them in the record's order already, they are
    // copied as they stand: a record is mostly such tables.
    if constexpr (std::endian::native == std::endian::little) {
      // Only elements exactly as wide as the record's numbers can be copied whole; wider or
      // narrower ones go through the loop below, which converts each.
      if (sizeof(values[0]) == static_cast<std::size_t>(size)) {
        std::memcpy(at, values.data(), values.size() * sizeof(values[0]));
        return;
      }
    }
    for (auto v : values) {
      Put(at, v, size);
      at += size;
    }
  }
  std::string& bytes_;
};

// Reads what Out wrote, front to back, checking every number against its range. A failure is
// remembered in `ok`, so a caller may make several reads in a row and test once, provided no value
// among them is used as a size or an index before that test.
class In {
 public:
  explicit In(std::string_view bytes) : bytes_(bytes) {}
  // A number from lowest to highest, of two or four bytes, into a field of
  // any width.
  template <typename T>
  bool Range16(T& into, std::int64_t lowest, std::int64_t highest) {
    return Range(into, 2, lowest, highest);
  }
  template <typename T>
  bool Range32(T& into, std::int64_t lowest, std::int64_t highest) {
    return Range(into, 4, lowest, highest);
  }
  // The game's numbers, whose every value is one.
  template <typename Array>
  bool I16s(Array& values) {
    // Stops at the first number that fails; the elements after it keep what they held.
    for (auto& v : values)
      if (!Range(v, 2, kInt16Low, kInt16High)) return false;
    return true;
  }
  template <typename Array>
  bool I32s(Array& values, std::int64_t lowest, std::int64_t highest) {
    for (auto& v : values)
      if (!Range(v, 4, lowest, highest)) return false;
    return true;
  }
  // The length is held to the limit before the text is copied, so a false length cannot ask for
  // more memory than the field may need. On failure `text` is unchanged.
  bool Text(std::string& text, std::size_t limit) {
    std::string_view view;
    std::size_t size = 0;
    if (!Range32(size, 0, static_cast<std::int64_t>(limit)) || !View(view, size)) return false;
    text.assign(view);
    return true;
  }
  // Gives a window on the source bytes and copies nothing, so the view lasts only as long as the
  // bytes the reader was made from.
  bool View(std::string_view& view, std::size_t size) {
    if (bytes_.size() < size) return Fail();
    view = bytes_.substr(0, size);
    bytes_.remove_prefix(size);
    return true;
  }
  bool Raw(void* into, std::size_t size) {
    std::string_view view;
    if (!View(view, size)) return false;
    std::memcpy(into, view.data(), size);
    return true;
  }
  bool AtEnd() const { return bytes_.empty(); }
  // Goes false at the first failure and is never set back, even if later reads succeed.
  bool ok = true;

  static constexpr std::int64_t kInt16Low = -32768;
  static constexpr std::int64_t kInt16High = 32767;

 private:
  // The one place where numbers are decoded. When too few bytes are left nothing is consumed; when
  // the value is out of range its bytes are consumed but `into` is not written, so it keeps its
  // former value.
  template <typename T>
  bool Range(T& into, int size, std::int64_t lowest, std::int64_t highest) {
    if (bytes_.size() < static_cast<std::size_t>(size)) return Fail();
    std::uint64_t u = 0;
    // Each byte is taken as unsigned first; a byte of 128 or more held in a signed char would
    // otherwise fill the higher bits with ones.
    for (int i = 0; i < size; ++i)
      u |= std::uint64_t{static_cast<unsigned char>(bytes_[static_cast<std::size_t>(i)])}
           << (8 * i);
    bytes_.remove_prefix(static_cast<std::size_t>(size));
    // Flipping the sign bit and subtracting it extends the sign. For FE FF in two bytes, u is
    // 65534, the flip gives 32766, and taking away 32768 leaves -2.
    const std::uint64_t sign = std::uint64_t{1} << (8 * size - 1);
    const std::int64_t v = static_cast<std::int64_t>(u ^ sign) - static_cast<std::int64_t>(sign);
    if (v < lowest || v > highest) return Fail();
    into = static_cast<T>(v);
    return true;
  }
  bool Fail() {
    ok = false;
    return false;
  }
  std::string_view bytes_;
};

constexpr std::int64_t kInt16Low = In::kInt16Low;
constexpr std::int64_t kInt16High = In::kInt16High;
// No block is larger than the largest of its three kinds.
constexpr std::size_t kBlockLimitBytes =
    std::max({sizeof(PictureBytes), sizeof(VideoMemory), kStoreWords * sizeof(std::uint16_t)});

// The view points into the block itself, so it must not outlive it: ResumeBlock keeps the owner
// beside it, and the screen rows are copied out at once.
template <typename T>
std::string_view BytesOf(const T& block) {
  return {reinterpret_cast<const char*>(block.data()), block.size() * sizeof(block[0])};
}

// The shared blocks of all snapshots, each once, numbered in order met.
// Neighbouring levels mostly share theirs, so the block a kind found last
// is tried first.
class Blocks {
 public:
  explicit Blocks(std::vector<ResumeBlock>& blocks) : blocks_(blocks) {}
  enum Kind { kBuffer, kStore, kVideo, kKinds };
  // Blocks are told apart by address, not by content. That holds because each listed block is kept
  // alive by its owner pointer, so its address cannot be given to a new block while the list
  // stands. A missing block is -1 and takes no number.
  template <typename Block>
  std::int64_t Number(const std::shared_ptr<const Block>& block, Kind kind) {
    if (!block) return -1;
    const void* key = block.get();
    std::size_t& hint = last_[kind];
    if (hint >= blocks_.size() || blocks_[hint].owner.get() != key) {
      hint = blocks_.size();
      // Searched from the newest back, as a block met again is likely to be a recent one. When
      // none matches, the hint still equals the list's size, which is the number the new block
      // gets.
      for (std::size_t i = blocks_.size(); i-- > 0;)
        if (blocks_[i].owner.get() == key) {
          hint = i;
          break;
        }
      if (hint == blocks_.size()) blocks_.push_back({block, BytesOf(*block)});
    }
    return static_cast<std::int64_t>(hint);
  }

 private:
  std::vector<ResumeBlock>& blocks_;
  std::array<std::size_t, kKinds> last_{};
};

// Writes the fields in the order ReadSnapshot takes them. The three blocks go in as numbers only;
// new ones are added to the list on the way, so the list is complete only after the last snapshot
// is written.
void WriteSnapshot(const TurnSnapshot& s, Out& out, Blocks& blocks) {
  out.I16(s.PromptNameRef);
  out.I16s(s.ItemLocation);
  out.I16s(s.ItemAttributes);
  for (const auto& room : s.RoomTable) out.I16s(room);
  out.I16s(s.Flags);
  out.I16s(s.Counters);
  out.Text(s.CommandLine);
  for (const WordEntry& word : s.WordList)
    out.I16s(std::array<Int16, 4>{word.WordClass, word.WordValue, word.WordStart, word.WordLength});
  out.I16(s.LastWordIndex);
  out.I16(s.NextCommandStart);
  out.I16(s.PrinterEcho ? 1 : 0);
  const ParsedCommand& c = s.command;
  out.I16s(std::array<Int16, 6>{c.Verb, c.Noun, c.Prep, c.Partp, c.Noun2, c.Adverb});
  out.I16s(c.Withlist);
  out.I32(blocks.Number(s.PictureBuffer, Blocks::kBuffer));
  out.Text(s.LastPictureName);
  out.I32(blocks.Number(s.PictureStore, Blocks::kStore));
  out.I32s(s.StoreIndex);
  out.I32(s.StoreFill);
  out.I32(s.StoreCount);
  out.I32(s.screen.width);
  out.I32(s.screen.row);
  out.I32(s.screen.column);
  for (const auto& row : s.screen.cells) out.Raw(BytesOf(row));
  out.I32(blocks.Number(s.video, Blocks::kVideo));
  out.I32(s.background);
  out.I32(s.palette);
  out.Text(s.line);
}

// The blocks by number: `bytes` are views of the source, the other three the objects made from
// them when a snapshot first asks. Keeping those lets all levels that name one number share one
// object, as they did before the record was taken.
struct ReadBlocks {
  std::vector<std::string_view> bytes;
  std::vector<std::shared_ptr<const PictureBytes>> buffers;
  std::vector<std::shared_ptr<const std::vector<std::uint16_t>>> stores;
  std::vector<std::shared_ptr<const VideoMemory>> videos;
};

template <typename Fixed>
bool FixedBlock(In& in, const ReadBlocks& blocks, std::vector<std::shared_ptr<const Fixed>>& made,
                std::shared_ptr<const Fixed>& into) {
  std::int64_t number = 0;
  if (!in.Range32(number, -1, static_cast<std::int64_t>(blocks.bytes.size()) - 1)) return false;
  // With -1 the snapshot had no such block, and its pointer stays as it was made, empty.
  if (number < 0) return true;
  const std::string_view bytes = blocks.bytes[static_cast<std::size_t>(number)];
  // Grown to the present count of blocks, which rises as entries are added; the objects already
  // made keep their places.
  made.resize(blocks.bytes.size());
  auto& block = made[static_cast<std::size_t>(number)];
  if (!block) {
    // The size must match exactly, since the copy below fills the whole fixed array; this also
    // refuses a number that names a block of another size.
    if (bytes.size() != sizeof(Fixed)) return false;
    auto fresh = std::make_shared<Fixed>();
    std::memcpy(fresh->data(), bytes.data(), bytes.size());
    block = std::move(fresh);
  }
  into = block;
  return true;
}

// False for a damaged snapshot, in which case `s` may be half filled and is to be thrown away. The
// tests of `ok` stand before each value that serves as a bound or an index further on.
bool ReadSnapshot(In& in, ReadBlocks& blocks, TurnSnapshot& s) {
  in.Range16(s.PromptNameRef, kInt16Low, kInt16High);
  in.I16s(s.ItemLocation);
  in.I16s(s.ItemAttributes);
  for (auto& room : s.RoomTable) in.I16s(room);
  in.I16s(s.Flags);
  in.I16s(s.Counters);
  if (!in.ok || !in.Text(s.CommandLine, kCommandLineLimit)) return false;
  // The places of the line's own words are checked against the line read.
  // The entries after its last word keep where an earlier, longer line had
  // its words (the parser clears only their lengths), so they are checked
  // against the longest line there can be.
  const auto length = static_cast<std::int64_t>(s.CommandLine.size());
  constexpr auto kLongest = static_cast<std::int64_t>(kCommandLineLimit);
  for (WordEntry& word : s.WordList) {
    in.Range16(word.WordClass, kInt16Low, kInt16High);
    in.Range16(word.WordValue, kInt16Low, kInt16High);
    in.Range16(word.WordStart, 0, kLongest + 1);
    in.Range16(word.WordLength, 0, kLongest);
  }
  // -1 means no words, and the loop below then checks nothing. The upper bound keeps that loop
  // inside the word list.
  in.Range16(s.LastWordIndex, -1, kHighestWordIndex);
  if (!in.ok) return false;
  for (int i = 0; i <= s.LastWordIndex; ++i) {
    const WordEntry& word = s.WordList[static_cast<std::size_t>(i)];
    // A start may lie one past the last character's position: for a line of 8 characters 9 is
    // accepted and 10 refused.
    if (word.WordStart > length + 1 || word.WordLength > length) return false;
  }
  in.Range16(s.NextCommandStart, 0, length + 1);
  in.Range16(s.PrinterEcho, 0, 1);
  ParsedCommand& c = s.command;
  for (Int16* slot : {&c.Verb, &c.Noun, &c.Prep, &c.Partp, &c.Noun2, &c.Adverb})
    in.Range16(*slot, kInt16Low, kInt16High);
  in.I16s(c.Withlist);
  if (!in.ok || !FixedBlock(in, blocks, blocks.buffers, s.PictureBuffer)) return false;
  if (!in.Text(s.LastPictureName, 64)) return false;
  std::int64_t store = 0;
  if (!in.Range32(store, -1, static_cast<std::int64_t>(blocks.bytes.size()) - 1)) return false;
  // The store as the game fills it: each picture kept starts at a word
  // below the fill, after the one kept before it (the starts past the count
  // are those of pictures cleared away, words of the store all the same);
  // the store's block holds the words up to the fill.
  in.I32s(s.StoreIndex, 0, kStoreWords - 1);
  in.Range32(s.StoreFill, 0, kStoreWords);
  in.Range32(s.StoreCount, 0, kStoreIndexEntries);
  if (!in.ok) return false;
  // With a fill of 500 and two pictures, the starts 0 and 300 pass; 300 and 300 fail because they
  // do not rise, and 0 and 500 because the second is not below the fill.
  for (int i = 0; i < s.StoreCount; ++i) {
    const int start = s.StoreIndex[static_cast<std::size_t>(i)];
    if (start >= s.StoreFill || (i > 0 && start <= s.StoreIndex[static_cast<std::size_t>(i - 1)]))
      return false;
  }
  if (store >= 0) {
    const std::string_view bytes = blocks.bytes[static_cast<std::size_t>(store)];
    // The fill counts words of two bytes, so a fill of 500 needs a block of exactly 1000 bytes.
    if (bytes.size() % 2 != 0 || bytes.size() / 2 != static_cast<std::size_t>(s.StoreFill))
      return false;
    blocks.stores.resize(blocks.bytes.size());
    auto& block = blocks.stores[static_cast<std::size_t>(store)];
    if (!block) {
      auto words = std::make_shared<std::vector<std::uint16_t>>(bytes.size() / 2);
      // An empty store is valid, but an empty vector may give a null pointer, which memcpy must
      // not get even for zero bytes.
      if (!bytes.empty()) std::memcpy(words->data(), bytes.data(), bytes.size());
      block = std::move(words);
    }
    s.PictureStore = block;
  }
  // The range alone would let 41 to 79 through, hence the second test. The width has to be settled
  // before the column, whose highest value it is.
  in.Range32(s.screen.width, 40, 80);
  if (s.screen.width != 40 && s.screen.width != 80) return false;
  in.Range32(s.screen.row, 1, kLastTextRow);
  in.Range32(s.screen.column, 1, s.screen.width);
  if (!in.ok) return false;
  for (auto& row : s.screen.cells)
    if (!in.Raw(row.data(), row.size())) return false;
  if (!FixedBlock(in, blocks, blocks.videos, s.video)) return false;
  in.Range32(s.background, 0, 15);
  in.Range32(s.palette, 0, 1);
  return in.ok && in.Text(s.line, kMaxInputLine);
}

}  // namespace

// Also the measure by which the journal weighs its entries against the whole record.
std::size_t ResumeParts::Size() const {
  std::size_t size = head.size() + snapshots.size();
  for (const ResumeBlock& block : blocks) size += block.bytes.size();
  return size;
}

std::string ResumeParts::Joined() const {
  std::string bytes;
  bytes.reserve(Size());
  bytes.append(head);
  for (const ResumeBlock& block : blocks) bytes.append(block.bytes);
  bytes.append(snapshots);
  return bytes;
}

// The levels go first, oldest to newest, then the pending snapshot. The map's line is written only
// for a map with content, because the reader tells whether there is one by whether bytes remain.
void TakeResumeParts(const Game& game, ResumeParts& parts, std::string_view map) {
  parts.head.clear();
  parts.blocks.clear();
  parts.snapshots.clear();
  Blocks blocks(parts.blocks);
  Out snapshots(parts.snapshots);
  const UndoHistory& undo = game.undo;
  snapshots.I32(static_cast<std::int64_t>(undo.Size()));
  for (std::size_t i = 0; i < undo.Size(); ++i) WriteSnapshot(undo.Level(i), snapshots, blocks);
  WriteSnapshot(undo.Pending(), snapshots, blocks);
  if (!map.empty()) {
    snapshots.Raw(kMapLine);
    snapshots.Text(map);
  }
  // Made last, since the number and sizes of the blocks are known only after all snapshots are
  // written, though Joined puts it first.
  Out head(parts.head);
  head.Raw(kMagic);
  head.Text(game.state.DatabaseIdentifier);
  head.I16(game.state.DatabaseVersion);
  head.I32(game.settings.ScreenWidth);
  head.I32(game.settings.ColourMode ? 1 : 0);
  head.I32(game.settings.DebugLevel);
  head.I32(static_cast<std::int64_t>(parts.blocks.size()));
  for (const ResumeBlock& block : parts.blocks)
    head.I32(static_cast<std::int64_t>(block.bytes.size()));
}

// Passes no map, so these bytes end with the prompt's snapshot.
std::string ResumeBytes(const Game& game) {
  ResumeParts parts;
  TakeResumeParts(game, parts);
  return parts.Joined();
}

namespace {

// Leaves in `blocks` views of `bytes`, so the bytes must outlive it. The record itself holds
// copies and does not depend on them.
Result<ResumeRecord> ParseWhole(std::string_view bytes, ReadBlocks& blocks) {
  if (!bytes.starts_with(kMagic)) {
    if (bytes.starts_with(kMagicStem))
      return Error{
          "the snapshot was written by another version of korv, in a form this one "
          "does not read"};
    return Error{"not a resume snapshot of korv"};
  }
  In in(bytes.substr(kMagic.size()));
  ResumeRecord record;
  std::int64_t block_count = 0;
  in.Text(record.DatabaseIdentifier, 64);
  in.Range16(record.DatabaseVersion, kInt16Low, kInt16High);
  in.Range32(record.ScreenWidth, 40, 80);
  in.Range32(record.ColourMode, 0, 1);
  in.Range32(record.DebugLevel, 0, 4);
  // Every level holds at most three blocks of its own.
  in.Range32(block_count, 0, 3 * static_cast<std::int64_t>(UndoHistory::kLevels + 1));
  // Colour goes with 40 columns and only with them: 40 with 1 and 80 with 0 pass, 80 with 1 is
  // refused. The test also stands before the block count is used to size the lists.
  if (!in.ok || (record.ScreenWidth != 40 && record.ScreenWidth != 80) ||
      record.ColourMode != (record.ScreenWidth == 40))
    return Error{"the snapshot's settings cannot be read"};
  std::vector<std::size_t> sizes(static_cast<std::size_t>(block_count));
  blocks.bytes.resize(sizes.size());
  for (std::size_t& size : sizes)
    if (!in.Range32(size, 0, static_cast<std::int64_t>(kBlockLimitBytes)))
      return Error{"the snapshot's pictures cannot be read"};
  // All sizes stand together ahead of the blocks, so the blocks can be cut out one after another
  // without any marks between them.
  for (std::size_t i = 0; i < sizes.size(); ++i)
    if (!in.View(blocks.bytes[i], sizes[i])) return Error{"the snapshot's pictures are cut short"};
  std::size_t levels = 0;
  if (!in.Range32(levels, 0, static_cast<std::int64_t>(UndoHistory::kLevels)))
    return Error{"the snapshot's undo history cannot be read"};
  record.levels.resize(levels);
  for (TurnSnapshot& level : record.levels)
    if (!ReadSnapshot(in, blocks, level)) return Error{"the snapshot's undo history is damaged"};
  if (!ReadSnapshot(in, blocks, record.current)) return Error{"the snapshot is damaged"};
  std::string_view map_line;
  // Bytes after the snapshot must be a map section. One with an empty map is refused, as the
  // writer leaves the section out instead.
  if (!in.AtEnd() && (!in.View(map_line, kMapLine.size()) || map_line != kMapLine ||
                      !in.Text(record.map, kMapLimitBytes) || record.map.empty()))
    return Error{"the snapshot is damaged"};
  if (!in.AtEnd()) return Error{"the snapshot is damaged"};
  return record;
}

}  // namespace

Result<ResumeRecord> ParseResume(std::string_view bytes) {
  ReadBlocks blocks;
  return ParseWhole(bytes, blocks);
}

// Finds out what happened since the previous call by comparing the history's depth and size with
// those remembered. From depth 6 and size 6, a kept line gives 7 and 7 and an undo 5 and 5; in a
// full history a kept line raises the depth while the size stays. It must therefore be called at
// each prompt, or the move no longer fits and a whole record follows.
bool ResumeJournal::Take(const Game& game, ResumeParts& parts, std::string_view map) {
  const UndoHistory& undo = game.undo;
  const GameState& state = game.state;
  const RunSettings& settings = game.settings;
  const std::uint64_t depth = undo.Depth();
  const std::size_t size = undo.Size();
  // Between two prompts the history moves by one line at most: the last
  // prompt's snapshot kept (the oldest falling away from a full history),
  // an empty line that kept nothing, or one line taken back.
  const bool kept = depth == depth_ + 1 && size == std::min(size_ + 1, UndoHistory::kLevels);
  const bool same = depth == depth_ && size == size_;
  // The addition is put on the new side so that nothing is subtracted from an unsigned zero.
  const bool undone = depth + 1 == depth_ && size + 1 == size_;
  // The weight limit is four times the whole record, but at least 262,144 bytes: after a record of
  // 40,000 bytes the floor decides, after one of 100,000 the limit is 400,000.
  const bool whole = !started_ || !(kept || same || undone) ||
                     state.DatabaseIdentifier != identifier_ || state.DatabaseVersion != version_ ||
                     settings.ScreenWidth != width_ || settings.ColourMode != colour_ ||
                     settings.DebugLevel != debug_ ||
                     entry_bytes_ > std::max(kCompactRatio * whole_bytes_, kCompactFloorBytes) ||
                     picture_bytes_ > kKnownPictureBytes;
  // A kept line that left the history's size as it was pushed the oldest out.
  const bool dropped = kept && size == size_;
  // Remembered for whole records and entries alike, after the comparisons above have used the old
  // values.
  depth_ = depth;
  size_ = size;
  if (whole) {
    TakeResumeParts(game, parts, map);
    started_ = true;
    entries_ = 0;
    whole_bytes_ = parts.Size();
    entry_bytes_ = 0;
    // Takes the blocks in the file's order, so that an index here is the block's number there. The
    // copied owners keep the blocks alive while later entries refer to them.
    known_.assign(parts.blocks.begin(), parts.blocks.end());
    picture_bytes_ = 0;
    identifier_ = state.DatabaseIdentifier;
    version_ = state.DatabaseVersion;
    width_ = settings.ScreenWidth;
    colour_ = settings.ColourMode;
    debug_ = settings.DebugLevel;
    map_.assign(map);
    return true;
  }
  parts.head.clear();
  parts.blocks.clear();
  parts.snapshots.clear();
  Out head(parts.head);
  // Entries count from 1 after each whole record; the replay accepts only the next number, so a
  // lost or repeated entry is noticed.
  head.I32(++entries_);
  head.I32(kept ? 1 : 0);
  // The line is all the new level needs: the reader still has the last prompt's snapshot and turns
  // it into that level.
  if (kept) head.Text(undo.Level(size - 1).line);
  head.I32(dropped ? 1 : 0);
  head.I32(undone ? 1 : 0);
  const std::size_t before = known_.size();
  // Numbering goes on over the known blocks. With 5 in the file (0 to 4), an old picture is named
  // by its old number and costs no more bytes, and the first new one becomes 5 and is sent with
  // this entry.
  Blocks blocks(known_);
  Out snapshots(parts.snapshots);
  WriteSnapshot(undo.Pending(), snapshots, blocks);
  // 0 says that the map is unchanged. A map that has become empty is a change and is sent as an
  // empty text.
  if (map == map_) {
    snapshots.I32(0);
  } else {
    snapshots.I32(1);
    snapshots.Text(map);
    map_.assign(map);
  }
  head.I32(static_cast<std::int64_t>(known_.size() - before));
  for (std::size_t i = before; i < known_.size(); ++i) {
    head.I32(static_cast<std::int64_t>(known_[i].bytes.size()));
    parts.blocks.push_back(known_[i]);
    picture_bytes_ += known_[i].bytes.size();
  }
  entry_bytes_ += parts.Size();
  return false;
}

// Each string sits in its own allocation because the list may move its elements as it grows; a
// short string held directly would take its bytes along and leave the views pointing at nothing.
struct ResumeReplay::Held {
  // The bytes read, which the blocks' views point into, each where it was
  // put.
  std::vector<std::unique_ptr<const std::string>> bytes;
  ReadBlocks blocks;
  ResumeRecord record;
  // The levels are those from `first` on: the oldest fall away by moving
  // it, and are removed once there are as many of them as levels kept.
  std::vector<TurnSnapshot> levels;
  std::size_t first = 0;
  std::int64_t entries = 0;
};

ResumeReplay::ResumeReplay() : held_(std::make_unique<Held>()) {}
// Defined here, where Held is complete, as the owning pointer needs that to delete it.
ResumeReplay::~ResumeReplay() = default;

// Drops whatever was read before, even when the new bytes are then refused; Record gives an empty
// record in that case.
Result<void> ResumeReplay::Begin(std::string bytes) {
  held_ = std::make_unique<Held>();
  const std::string& kept =
      *held_->bytes.emplace_back(std::make_unique<const std::string>(std::move(bytes)));
  Result<ResumeRecord> record = ParseWhole(kept, held_->blocks);
  if (!record) return record.error();
  held_->record = std::move(record.value());
  // The levels live only in `levels` from here on, so entries change one list and Record fills in
  // the copy's.
  std::swap(held_->levels, held_->record.levels);
  return {};
}

// Reads and checks the entire entry into local values before the record changes. Only the block
// lists grow on the way, for the snapshot may name the entry's own blocks, and `refuse` cuts them
// back.
bool ResumeReplay::Add(std::string bytes) {
  Held& h = *held_;
  const std::string& kept =
      *h.bytes.emplace_back(std::make_unique<const std::string>(std::move(bytes)));
  ReadBlocks& blocks = h.blocks;
  const std::size_t known = blocks.bytes.size();
  // A damaged entry leaves the blocks as they were.
  const auto refuse = [&] {
    // The objects made are cut along with the views: one left behind would be taken for the block
    // of the same number in the next entry. The views go before the string they point into.
    blocks.bytes.resize(known);
    blocks.buffers.resize(std::min(blocks.buffers.size(), known));
    blocks.stores.resize(std::min(blocks.stores.size(), known));
    blocks.videos.resize(std::min(blocks.videos.size(), known));
    h.bytes.pop_back();
    return false;
  };
  In in(kept);
  std::int64_t number = 0, keep = 0, dropped = 0, undone = 0, fresh = 0, has_map = 0;
  std::string line;
  in.Range32(number, h.entries + 1, h.entries + 1);
  in.Range32(keep, 0, 1);
  if (keep == 1) in.Text(line, kMaxInputLine);
  const auto levels = static_cast<std::int64_t>(h.levels.size() - h.first);
  // The three moves exclude each other as they do in the journal: a drop needs a kept line, and an
  // undo needs that none was kept and that a level is there to take back.
  in.Range32(dropped, 0, keep);
  in.Range32(undone, 0, std::min<std::int64_t>(1 - keep, levels));
  // An entry brings at most the three blocks of its snapshot.
  in.Range32(fresh, 0, 3);
  // With the history full, a kept line must come with a drop, or there would be one level too
  // many.
  if (!in.ok || levels + keep - dropped > static_cast<std::int64_t>(UndoHistory::kLevels))
    return refuse();
  std::vector<std::size_t> sizes(static_cast<std::size_t>(fresh));
  for (std::size_t& size : sizes)
    if (!in.Range32(size, 0, static_cast<std::int64_t>(kBlockLimitBytes))) return refuse();
  for (const std::size_t size : sizes)
    if (!in.View(blocks.bytes.emplace_back(), size)) return refuse();
  TurnSnapshot current;
  if (!ReadSnapshot(in, blocks, current) || !in.Range32(has_map, 0, 1)) return refuse();
  std::string map;
  if (has_map == 1 && !in.Text(map, kMapLimitBytes)) return refuse();
  if (!in.AtEnd()) return refuse();
  // From here nothing is refused, so the entry takes effect as a whole.
  h.entries = number;
  if (keep == 1) {
    // The snapshot held until now becomes the newest level, so this has to come before the new one
    // replaces it below.
    TurnSnapshot& level = h.levels.emplace_back(std::move(h.record.current));
    level.line = std::move(line);
  }
  if (dropped == 1 && ++h.first == UndoHistory::kLevels) {
    h.levels.erase(h.levels.begin(), h.levels.begin() + static_cast<std::ptrdiff_t>(h.first));
    h.first = 0;
  }
  if (undone == 1) h.levels.pop_back();
  h.record.current = std::move(current);
  if (has_map == 1) h.record.map = std::move(map);
  return true;
}

// Gives a copy without the levels that fell away, and leaves the replay ready for further entries.
ResumeRecord ResumeReplay::Record() const {
  ResumeRecord record = held_->record;
  record.levels.assign(held_->levels.begin() + static_cast<std::ptrdiff_t>(held_->first),
                       held_->levels.end());
  return record;
}

// The screen is set before the database loads, and the snapshot goes in after it, because starting
// the game fills the state that the snapshot then overwrites.
std::string ResumeGame(Game& game, const ResumeRecord& record) {
  RunSettings& settings = game.settings;
  settings.ScreenWidth = static_cast<Int16>(record.ScreenWidth);
  settings.ColourMode = record.ColourMode;
  settings.DebugLevel = static_cast<Int16>(record.DebugLevel == 4 ? 2 : record.DebugLevel);
  game.platform.console.SetWidth(record.ScreenWidth);
  if (settings.ColourMode) {
    game.platform.files.ChangeDirectory(settings.PictureDirectory);
    game.platform.graphics.SwitchToGraphics();
  }
  StartGame(game, GameStart::kQuiet);
  const GameState& state = game.state;
  // The identifier and version can be compared only once the database is loaded. A refusal comes
  // before the undo history is touched, but the settings and the screen have been changed by then.
  if (state.DatabaseIdentifier != record.DatabaseIdentifier ||
      state.DatabaseVersion != record.DatabaseVersion)
    return "the resume snapshot is of another game (" + record.DatabaseIdentifier + " version " +
           VersionNumberText(record.DatabaseVersion) + "), not of " + state.DatabaseIdentifier +
           " version " + VersionNumberText(state.DatabaseVersion);
  game.undo.ClearLevels();
  // Appended oldest first, the order of the record, so that the first line taken back is the
  // latest.
  for (const TurnSnapshot& level : record.levels) game.undo.Append(level);
  RestoreTurnSnapshot(game, record.current);
  game.platform.console.ShowNotice("[resumed]");
  // No value is returned after this call; the function relies on play ending through ProgramExit.
  PlayGames(game, true, true);
}

}  // namespace korv
