// The resume record: taken at every prompt of a game with pictures, it
// reads back as the undo history and the prompt's snapshot, with each
// picture stored once; taking it again allocates nothing; a record cut
// short, grown or of another form is refused, never half read. The journal:
// its entries, added in turn to the record it began with, read back as the
// record taken whole at every prompt, and one damaged leaves the record as
// the entry before left it.
#include "game/resume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/standard_flow.h"
#include "game/startup.h"
#include "hosts/memory/memory_host.h"
#include "hosts/posix/host_file_system.h"
#include "state/game.h"
#include "support/counted_allocations.h"

namespace korv {
namespace {

template <typename Block>
bool SameBlock(const std::shared_ptr<const Block>& a, const std::shared_ptr<const Block>& b) {
  return a && b ? *a == *b : !a && !b;
}

void ExpectSame(const TurnSnapshot& read, const TurnSnapshot& kept, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(read.PromptNameRef, kept.PromptNameRef);
  EXPECT_EQ(read.ItemLocation, kept.ItemLocation);
  EXPECT_EQ(read.ItemAttributes, kept.ItemAttributes);
  EXPECT_EQ(read.RoomTable, kept.RoomTable);
  EXPECT_EQ(read.Flags, kept.Flags);
  EXPECT_EQ(read.Counters, kept.Counters);
  EXPECT_EQ(read.CommandLine, kept.CommandLine);
  for (std::size_t i = 0; i < kept.WordList.size(); ++i) {
    const WordEntry &a = read.WordList[i], &b = kept.WordList[i];
    EXPECT_TRUE(a.WordClass == b.WordClass && a.WordValue == b.WordValue &&
                a.WordStart == b.WordStart && a.WordLength == b.WordLength)
        << "word " << i;
  }
  EXPECT_EQ(read.LastWordIndex, kept.LastWordIndex);
  EXPECT_EQ(read.NextCommandStart, kept.NextCommandStart);
  EXPECT_EQ(read.PrinterEcho, kept.PrinterEcho);
  const ParsedCommand &c = read.command, &d = kept.command;
  EXPECT_TRUE(c.Verb == d.Verb && c.Noun == d.Noun && c.Prep == d.Prep && c.Partp == d.Partp &&
              c.Noun2 == d.Noun2 && c.Adverb == d.Adverb && c.Withlist == d.Withlist);
  EXPECT_TRUE(SameBlock(read.PictureBuffer, kept.PictureBuffer));
  EXPECT_EQ(read.LastPictureName, kept.LastPictureName);
  EXPECT_TRUE(SameBlock(read.PictureStore, kept.PictureStore));
  EXPECT_EQ(read.StoreIndex, kept.StoreIndex);
  EXPECT_EQ(read.StoreFill, kept.StoreFill);
  EXPECT_EQ(read.StoreCount, kept.StoreCount);
  EXPECT_TRUE(read.screen == kept.screen);
  EXPECT_TRUE(SameBlock(read.video, kept.video));
  EXPECT_EQ(read.background, kept.background);
  EXPECT_EQ(read.palette, kept.palette);
  EXPECT_EQ(read.line, kept.line);
}

// At every prompt: the record taken, read back at once and compared with
// the history it was taken from, while that is still there.
class CheckAtEveryPrompt : public TurnWatcher {
 public:
  void AtCommandPrompt(const Game& game) override {
    ++prompts;
    TakeResumeParts(game, parts);
    // Taken again at the same prompt, into the same parts: no allocation.
    const long before = testing::allocations;
    TakeResumeParts(game, parts);
    allocated += testing::allocations - before;
    last = parts.Joined();
    const Result<ResumeRecord> record = ParseResume(last);
    ASSERT_TRUE(record) << record.error().message;
    const UndoHistory& undo = game.undo;
    ASSERT_EQ(record->levels.size(), undo.Size());
    std::set<const void*> pictures;
    auto count = [&](const TurnSnapshot& s) {
      for (const void* block : {static_cast<const void*>(s.PictureBuffer.get()),
                                static_cast<const void*>(s.PictureStore.get()),
                                static_cast<const void*>(s.video.get())})
        if (block) pictures.insert(block);
    };
    for (std::size_t i = 0; i < undo.Size(); ++i) {
      ExpectSame(record->levels[i], undo.Level(i),
                 "prompt " + std::to_string(prompts) + " level " + std::to_string(i));
      count(undo.Level(i));
    }
    ExpectSame(record->current, undo.Pending(), "prompt " + std::to_string(prompts));
    count(undo.Pending());
    EXPECT_EQ(parts.blocks.size(), pictures.size());
    EXPECT_EQ(record->DatabaseIdentifier, game.state.DatabaseIdentifier);
    EXPECT_EQ(record->ScreenWidth, 40);
    EXPECT_TRUE(record->ColourMode);
  }
  int prompts = 0;
  long allocated = 0;
  ResumeParts parts;
  std::string last;
};

// The lighthouse in 40 columns, its pictures drawn, a few lines played.
std::string PlayedRecord() {
  HostFileSystem files(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse");
  MemoryHost host(files);
  Game game(host.platform, StandardFlow());
  CheckAtEveryPrompt check;
  game.turn_watcher = &check;
  for (const char* line : {"40", "n", "look", "take key", "take lamp", "unlock door", "n",
                           "drop key", "u", "look", "d", "d"})
    host.console.lines.emplace_back(line);
  EXPECT_EQ(RunProgram(game), 0);
  EXPECT_EQ(check.prompts, 11);
  EXPECT_EQ(check.allocated, 0);
  return check.last;
}

TEST(ResumeRecord, ReadsBackAsTheHistoryAtEveryPromptWithEachPictureOnce) {
  PlayedRecord();
}

TEST(ResumeRecord, ACutGrownOrForeignRecordIsRefused) {
  const std::string record = PlayedRecord();
  ASSERT_TRUE(ParseResume(record));
  // Cut anywhere: in the head, the pictures, the levels or the last byte.
  for (std::size_t size = 0; size < record.size(); size += 1 + size / 7) {
    EXPECT_FALSE(ParseResume(std::string_view(record).substr(0, size))) << size;
  }
  EXPECT_FALSE(ParseResume(std::string_view(record).substr(0, record.size() - 1)));
  const struct {
    std::string bytes;
    const char* message;
  } refused[] = {
      {record + '\0', "the snapshot is damaged"},
      {"KORV RESUME 1\n" + record.substr(14), "written by another version of korv"},
      {"KORV RESUME 3\n" + record.substr(14), "written by another version of korv"},
      {"SAVE" + record, "not a resume snapshot of korv"},
  };
  for (const auto& [bytes, message] : refused) {
    const Result<ResumeRecord> read = ParseResume(bytes);
    ASSERT_FALSE(read) << message;
    EXPECT_NE(read.error().message.find(message), std::string::npos) << read.error().message;
  }
}

// The picture store of the prompt's snapshot as a record holds it: every
// index it carries must be one the game can make, or the record is refused
// (a start past the store would be read by the next recall).
TEST(ResumeRecord, AStoreTheGameCannotMakeIsRefused) {
  HostFileSystem files(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse");
  MemoryHost host(files);
  Game game(host.platform, StandardFlow());
  for (const char* line : {"40", "look"}) host.console.lines.emplace_back(line);
  ASSERT_EQ(RunProgram(game), 0);
  // The starts of `count` pictures of 52 words each.
  auto steps = [](int count) {
    std::vector<int> starts;
    for (int i = 0; i < count; ++i) starts.push_back(52 * i);
    return starts;
  };
  const struct {
    int fill;
    int count;
    std::vector<int> starts;  // the first entries of the index; the rest 0
    std::size_t block_words;
    bool accepted;
  } cases[] = {
      {0, 0, {}, 0, true},
      {104, 2, {0, 52}, 104, true},
      {21 * 52, 21, steps(21), 21 * 52, true},  // the count a full index reaches
      {104, 0, {0, 6000}, 104, true},           // starts left by pictures cleared away
      {104, 1, {6001}, 104, false},             // past the store
      {104, 2, {0, 104}, 104, false},           // at the fill: never written
      {104, 2, {52, 0}, 104, false},            // out of order
      {104, 22, {0}, 104, false},               // more pictures than the index holds
      {104, 1, {0}, 52, false},                 // the block shorter than the fill
      {6002, 1, {0}, 6001, false},              // a fill past the store
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "fill " << c.fill << " count " << c.count << " block " << c.block_words);
    TurnSnapshot& s = game.undo.Pending();
    s.StoreFill = c.fill;
    s.StoreCount = c.count;
    s.StoreIndex.fill(0);
    for (std::size_t i = 0; i < c.starts.size(); ++i) s.StoreIndex[i] = c.starts[i];
    s.PictureStore = std::make_shared<const std::vector<std::uint16_t>>(c.block_words, 7);
    ResumeParts parts;
    TakeResumeParts(game, parts);
    const Result<ResumeRecord> read = ParseResume(parts.Joined());
    EXPECT_EQ(static_cast<bool>(read), c.accepted) << (read ? "" : read.error().message);
    if (read && c.accepted) {
      EXPECT_EQ(read->current.StoreIndex, s.StoreIndex);
    }
  }
}

// The map drawn from play rides after the prompt's snapshot; a record
// without one, as all were before it, reads as before.
TEST(ResumeRecord, KeepsTheMapBytesAfterTheSnapshotAndReadsARecordWithout) {
  HostFileSystem files(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse");
  MemoryHost host(files);
  Game game(host.platform, StandardFlow());
  struct Take : TurnWatcher {
    void AtCommandPrompt(const Game& game) override {
      without = ResumeBytes(game);
      TakeResumeParts(game, parts, std::string("map\0bytes", 9));
      with = parts.Joined();
    }
    ResumeParts parts;
    std::string without, with;
  } take;
  game.turn_watcher = &take;
  for (const char* line : {"80", "n", "look"}) host.console.lines.emplace_back(line);
  ASSERT_EQ(RunProgram(game), 0);
  const Result<ResumeRecord> without = ParseResume(take.without);
  ASSERT_TRUE(without) << without.error().message;
  EXPECT_EQ(without->map, "");
  const Result<ResumeRecord> with = ParseResume(take.with);
  ASSERT_TRUE(with) << with.error().message;
  EXPECT_EQ(with->map, std::string("map\0bytes", 9));
  ExpectSame(with->current, without->current, "the prompt");
  // Cut inside the map's part, or with bytes after it: refused.
  for (std::size_t size = take.without.size() + 1; size < take.with.size(); ++size)
    EXPECT_FALSE(ParseResume(std::string_view(take.with).substr(0, size))) << size;
  EXPECT_FALSE(ParseResume(take.with + '\0'));
}

// At every prompt the journal's entry is added to what it took before and
// the replay compared with the whole record of that prompt: through keeps,
// empty lines, undos, a full history losing its oldest levels, pictures
// drawn anew, a map that changes now and then and a new start at the
// bound. Each entry is also added cut short, or with a byte changed, to a
// copy, which must refuse it and keep the record of the entry before; and
// taking an entry without a new picture allocates nothing.
class JournalAtEveryPrompt : public TurnWatcher {
 public:
  void AtCommandPrompt(const Game& game) override {
    ++prompts;
    // Of one length throughout, so that a map kept needs no more memory.
    std::string map = "map " + std::to_string(1000 + prompts / 7);
    // The same entry taken by a copy of the journal into parts used before:
    // where the entry brings no picture, it allocates nothing.
    ResumeJournal copy = journal;
    const long before = testing::allocations;
    const bool copy_whole = copy.Take(game, spare, map);
    const long allocated = testing::allocations - before;
    const bool whole = journal.Take(game, parts, map);
    if (!whole && !copy_whole && spare.blocks.empty() && prompts > 20)
      entry_allocations += allocated;
    const std::string bytes = parts.Joined();
    if (whole) {
      ++wholes;
      ASSERT_TRUE(replay.Begin(bytes));
      ASSERT_TRUE(damaged.Begin(bytes));
    } else {
      ++entries;
      largest_entry = std::max(largest_entry, bytes.size());
      if (entries % 37 == 1) {
        const ResumeRecord before = damaged.Record();
        for (std::size_t size :
             {std::size_t{0}, std::size_t{4}, bytes.size() / 2, bytes.size() - 1})
          EXPECT_FALSE(damaged.Add(bytes.substr(0, size))) << "cut to " << size;
        std::string changed = bytes;
        changed[0] = static_cast<char>(changed[0] + 1);  // the entry's number
        EXPECT_FALSE(damaged.Add(changed));
        EXPECT_FALSE(damaged.Add(bytes + '\0'));
        const ResumeRecord after = damaged.Record();
        ASSERT_EQ(after.levels.size(), before.levels.size());
        ExpectSame(after.current, before.current, "a refused entry");
      }
      ASSERT_TRUE(replay.Add(bytes)) << "prompt " << prompts;
      ASSERT_TRUE(damaged.Add(bytes)) << "prompt " << prompts;
    }
    const ResumeRecord read = replay.Record();
    const UndoHistory& undo = game.undo;
    ASSERT_EQ(read.levels.size(), undo.Size()) << "prompt " << prompts;
    for (std::size_t i = 0; i < undo.Size(); ++i)
      ExpectSame(read.levels[i], undo.Level(i),
                 "prompt " + std::to_string(prompts) + " level " + std::to_string(i));
    ExpectSame(read.current, undo.Pending(), "prompt " + std::to_string(prompts));
    EXPECT_EQ(read.map, map);
    EXPECT_EQ(read.ScreenWidth, 40);
  }
  ResumeJournal journal;
  ResumeReplay replay, damaged;
  ResumeParts parts, spare;
  int prompts = 0, wholes = 0, entries = 0;
  long entry_allocations = 0;
  std::size_t largest_entry = 0;
};

TEST(ResumeJournal, EntriesAddedToTheRecordReadBackAsTheWholeRecordAtEveryPrompt) {
  HostFileSystem files(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse");
  MemoryHost host(files);
  Game game(host.platform, StandardFlow());
  JournalAtEveryPrompt check;
  game.turn_watcher = &check;
  host.console.lines = {"40", "n"};
  const std::vector<std::string> round = {
      "look",     "take key", "take lamp", "",       "unlock door", "n", "\\undo", "n",
      "drop key", "u",        "look",      "\\undo", "\\undo",      "d", "d",      "drop lamp"};
  // Past the hundred levels undo keeps, and past the bound of a file.
  for (int i = 0; i < 700; ++i) host.console.lines.push_back(round[i % round.size()]);
  EXPECT_EQ(RunProgram(game), 0);
  EXPECT_GT(check.entries, 600);
  EXPECT_GE(check.wholes, 2);
  // An entry holds one snapshot and its pictures, whatever the history.
  EXPECT_LT(check.largest_entry, 48u << 10);
  EXPECT_EQ(check.entry_allocations, 0);
}

}  // namespace
}  // namespace korv
