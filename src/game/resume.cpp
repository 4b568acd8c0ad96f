#include "game/resume.h"

#include <cstring>
#include <map>

#include "database/loader.h"
#include "game/game.h"
#include "game/program_exit.h"
#include "game/startup.h"

namespace korv {

namespace {

constexpr std::string_view kMagic = "KORV RESUME 1\n";

class Out {
 public:
  void Int(std::int64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  template <typename Array>
  void Ints(const Array& values) {
    for (auto v : values) Int(v);
  }
  void Text(std::string_view text) {
    Int(static_cast<std::int64_t>(text.size()));
    bytes.append(text);
  }
  std::string bytes;
};

class In {
 public:
  explicit In(std::string_view bytes) : bytes_(bytes) {}
  bool Int(std::int64_t& v) {
    if (bytes_.size() < 8) return Fail();
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
      u |= std::uint64_t{static_cast<unsigned char>(bytes_[i])} << (8 * i);
    bytes_.remove_prefix(8);
    v = static_cast<std::int64_t>(u);
    return true;
  }
  // A number from lowest to highest into a field of any width.
  template <typename T>
  bool Range(T& into, std::int64_t lowest, std::int64_t highest) {
    std::int64_t v = 0;
    if (!Int(v) || v < lowest || v > highest) return Fail();
    into = static_cast<T>(v);
    return true;
  }
  template <typename Array>
  bool Ints(Array& values, std::int64_t lowest, std::int64_t highest) {
    for (auto& v : values)
      if (!Range(v, lowest, highest)) return false;
    return true;
  }
  bool Text(std::string& text, std::size_t limit) {
    std::size_t size = 0;
    if (!Range(size, 0, static_cast<std::int64_t>(limit)) || bytes_.size() < size) return Fail();
    text.assign(bytes_.substr(0, size));
    bytes_.remove_prefix(size);
    return true;
  }
  bool Raw(void* into, std::size_t size) {
    if (bytes_.size() < size) return Fail();
    std::memcpy(into, bytes_.data(), size);
    bytes_.remove_prefix(size);
    return true;
  }
  bool AtEnd() const { return bytes_.empty(); }
  bool ok = true;

 private:
  bool Fail() {
    ok = false;
    return false;
  }
  std::string_view bytes_;
};

constexpr std::int64_t kInt16Low = -32768;
constexpr std::int64_t kInt16High = 32767;

// The shared blocks of all snapshots, each once, numbered in order met.
struct Blocks {
  std::map<const void*, std::int64_t> numbers;
  Out out;
  std::int64_t count = 0;
  std::int64_t Number(const void* block, std::string_view bytes) {
    if (!block) return -1;
    const auto [at, added] = numbers.try_emplace(block, count);
    if (added) {
      out.Text(bytes);
      ++count;
    }
    return at->second;
  }
};

template <typename T>
std::string_view BytesOf(const T& block) {
  return {reinterpret_cast<const char*>(block.data()), block.size() * sizeof(block[0])};
}

void WriteSnapshot(const TurnSnapshot& s, Out& out, Blocks& blocks) {
  out.Int(s.PromptNameRef);
  out.Ints(s.ItemLocation);
  out.Ints(s.ItemAttributes);
  for (const auto& room : s.RoomTable) out.Ints(room);
  out.Ints(s.Flags);
  out.Ints(s.Counters);
  out.Text(s.CommandLine);
  for (const WordEntry& word : s.WordList)
    out.Ints(std::array<Int16, 4>{word.WordClass, word.WordValue, word.WordStart, word.WordLength});
  out.Int(s.LastWordIndex);
  out.Int(s.NextCommandStart);
  out.Int(s.PrinterEcho ? 1 : 0);
  const ParsedCommand& c = s.command;
  out.Ints(std::array<Int16, 6>{c.Verb, c.Noun, c.Prep, c.Partp, c.Noun2, c.Adverb});
  out.Ints(c.Withlist);
  out.Int(s.PictureBuffer ? blocks.Number(s.PictureBuffer.get(), BytesOf(*s.PictureBuffer)) : -1);
  out.Text(s.LastPictureName);
  out.Int(s.PictureStore ? blocks.Number(s.PictureStore.get(), BytesOf(*s.PictureStore)) : -1);
  out.Ints(s.StoreIndex);
  out.Int(s.StoreFill);
  out.Int(s.StoreCount);
  out.Int(s.screen.width);
  out.Int(s.screen.row);
  out.Int(s.screen.column);
  for (const auto& row : s.screen.cells) out.bytes.append(BytesOf(row));
  out.Int(s.video ? blocks.Number(s.video.get(), BytesOf(*s.video)) : -1);
  out.Int(s.background);
  out.Int(s.palette);
  out.Text(s.line);
}

struct ReadBlocks {
  std::vector<std::string> bytes;
  std::vector<std::shared_ptr<const PictureBytes>> buffers;
  std::vector<std::shared_ptr<const std::vector<std::uint16_t>>> stores;
  std::vector<std::shared_ptr<const VideoMemory>> videos;
};

template <typename Fixed>
bool FixedBlock(In& in, const ReadBlocks& blocks, std::vector<std::shared_ptr<const Fixed>>& made,
                std::shared_ptr<const Fixed>& into) {
  std::int64_t number = 0;
  if (!in.Range(number, -1, static_cast<std::int64_t>(blocks.bytes.size()) - 1)) return false;
  if (number < 0) return true;
  const std::string& bytes = blocks.bytes[static_cast<std::size_t>(number)];
  made.resize(blocks.bytes.size());
  auto& block = made[static_cast<std::size_t>(number)];
  if (!block) {
    if (bytes.size() != sizeof(Fixed)) return false;
    auto fresh = std::make_shared<Fixed>();
    std::memcpy(fresh->data(), bytes.data(), bytes.size());
    block = std::move(fresh);
  }
  into = block;
  return true;
}

bool ReadSnapshot(In& in, ReadBlocks& blocks, TurnSnapshot& s) {
  in.Range(s.PromptNameRef, kInt16Low, kInt16High);
  in.Ints(s.ItemLocation, kInt16Low, kInt16High);
  in.Ints(s.ItemAttributes, kInt16Low, kInt16High);
  for (auto& room : s.RoomTable) in.Ints(room, kInt16Low, kInt16High);
  in.Ints(s.Flags, kInt16Low, kInt16High);
  in.Ints(s.Counters, kInt16Low, kInt16High);
  if (!in.ok || !in.Text(s.CommandLine, kCommandLineLimit)) return false;
  // Every place in the command line is checked against the line read.
  const auto length = static_cast<std::int64_t>(s.CommandLine.size());
  for (WordEntry& word : s.WordList) {
    in.Range(word.WordClass, kInt16Low, kInt16High);
    in.Range(word.WordValue, kInt16Low, kInt16High);
    in.Range(word.WordStart, 0, length + 1);
    in.Range(word.WordLength, 0, length);
  }
  in.Range(s.LastWordIndex, -1, kHighestWordIndex);
  in.Range(s.NextCommandStart, 0, length + 1);
  in.Range(s.PrinterEcho, 0, 1);
  ParsedCommand& c = s.command;
  for (Int16* slot : {&c.Verb, &c.Noun, &c.Prep, &c.Partp, &c.Noun2, &c.Adverb})
    in.Range(*slot, kInt16Low, kInt16High);
  in.Ints(c.Withlist, kInt16Low, kInt16High);
  if (!in.ok || !FixedBlock(in, blocks, blocks.buffers, s.PictureBuffer)) return false;
  if (!in.Text(s.LastPictureName, 64)) return false;
  std::int64_t store = 0;
  if (!in.Range(store, -1, static_cast<std::int64_t>(blocks.bytes.size()) - 1)) return false;
  in.Ints(s.StoreIndex, 0, kStoreWords);
  in.Range(s.StoreFill, 0, kStoreWords);
  in.Range(s.StoreCount, 0, kStoreIndexEntries - 1);
  if (!in.ok) return false;
  if (store >= 0) {
    const std::string& bytes = blocks.bytes[static_cast<std::size_t>(store)];
    if (bytes.size() % 2 != 0 || bytes.size() / 2 > kStoreWords) return false;
    blocks.stores.resize(blocks.bytes.size());
    auto& block = blocks.stores[static_cast<std::size_t>(store)];
    if (!block) {
      auto words = std::make_shared<std::vector<std::uint16_t>>(bytes.size() / 2);
      if (!bytes.empty()) std::memcpy(words->data(), bytes.data(), bytes.size());
      block = std::move(words);
    }
    s.PictureStore = block;
  }
  in.Range(s.screen.width, 40, 80);
  if (s.screen.width != 40 && s.screen.width != 80) return false;
  in.Range(s.screen.row, 1, kLastTextRow);
  in.Range(s.screen.column, 1, s.screen.width);
  if (!in.ok) return false;
  for (auto& row : s.screen.cells)
    if (!in.Raw(row.data(), row.size())) return false;
  if (!FixedBlock(in, blocks, blocks.videos, s.video)) return false;
  in.Range(s.background, 0, 15);
  in.Range(s.palette, 0, 1);
  return in.ok && in.Text(s.line, kMaxInputLine);
}

}  // namespace

std::string ResumeBytes(const Game& game) {
  Blocks blocks;
  Out snapshots;
  const UndoHistory& undo = game.undo;
  snapshots.Int(static_cast<std::int64_t>(undo.Size()));
  for (std::size_t i = 0; i < undo.Size(); ++i) WriteSnapshot(undo.Level(i), snapshots, blocks);
  WriteSnapshot(undo.Pending(), snapshots, blocks);
  Out head;
  head.bytes = kMagic;
  head.Text(game.state.DatabaseIdentifier);
  head.Int(game.state.DatabaseVersion);
  head.Int(game.settings.ScreenWidth);
  head.Int(game.settings.ColourMode ? 1 : 0);
  head.Int(game.settings.DebugLevel);
  head.Int(blocks.count);
  return head.bytes + blocks.out.bytes + snapshots.bytes;
}

Result<ResumeRecord> ParseResume(std::string_view bytes) {
  if (bytes.substr(0, kMagic.size()) != kMagic) return Error{"not a resume snapshot of korv"};
  In in(bytes.substr(kMagic.size()));
  ResumeRecord record;
  std::int64_t block_count = 0;
  in.Text(record.DatabaseIdentifier, 64);
  in.Range(record.DatabaseVersion, kInt16Low, kInt16High);
  in.Range(record.ScreenWidth, 40, 80);
  in.Range(record.ColourMode, 0, 1);
  in.Range(record.DebugLevel, 0, 4);
  // Each block is at least its length; far more than a few thousand is
  // no record of ours.
  in.Range(block_count, 0, 4 * static_cast<std::int64_t>(UndoHistory::kLevels) + 4);
  if (!in.ok || (record.ScreenWidth != 40 && record.ScreenWidth != 80) ||
      record.ColourMode != (record.ScreenWidth == 40))
    return Error{"the snapshot's settings cannot be read"};
  ReadBlocks blocks;
  blocks.bytes.resize(static_cast<std::size_t>(block_count));
  for (std::string& block : blocks.bytes)
    if (!in.Text(block, sizeof(PictureBytes) + sizeof(VideoMemory)))
      return Error{"the snapshot's pictures are cut short"};
  std::size_t levels = 0;
  if (!in.Range(levels, 0, static_cast<std::int64_t>(UndoHistory::kLevels)))
    return Error{"the snapshot's undo history cannot be read"};
  record.levels.resize(levels);
  for (TurnSnapshot& level : record.levels)
    if (!ReadSnapshot(in, blocks, level)) return Error{"the snapshot's undo history is damaged"};
  if (!ReadSnapshot(in, blocks, record.current) || !in.AtEnd())
    return Error{"the snapshot is damaged"};
  return record;
}

int ResumeProgram(Game& game, const ResumeRecord& record) {
  try {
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
    if (state.DatabaseIdentifier != record.DatabaseIdentifier ||
        state.DatabaseVersion != record.DatabaseVersion)
      Fatal("the resume snapshot is of another game (" + record.DatabaseIdentifier + " version " +
            VersionNumberText(record.DatabaseVersion) + "), not of " + state.DatabaseIdentifier +
            " version " + VersionNumberText(state.DatabaseVersion) + ": it is left as it is");
    game.undo.ClearLevels();
    for (const TurnSnapshot& level : record.levels) game.undo.Append(level);
    RestoreTurnSnapshot(game, record.current);
    game.platform.console.ShowNotice("[resumed]");
    PlayGames(game, true, true);
  } catch (const ProgramExit& exit) {
    if (!exit.report.empty()) game.platform.system.ReportLine(exit.report);
    return exit.status;
  }
}

}  // namespace korv
