/*
 * Looks for mistakes in a finished adventure and prints them as errors, warnings and notes with a
 * closing count. The run function loads the game, has a single-use checker gather the findings,
 * then turns them into text and an exit status. The checker walks the action table once while it
 * is built, and its passes compare the uses found there with the rooms, items, messages, words,
 * flags and picture files. The passes share only those uses and the growing list of findings, so
 * none needs another to run first; their order is the order of the report. With a source at hand,
 * a finding can also say where in it the trouble lies.
 */
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <deque>
#include <filesystem>

#include "language/vocabulary.h"
#include "tools/compile_command.h"
#include "tools/game_tools.h"
#include "tools/picture_tool.h"
#include "tools/tool_files.h"

namespace korv::authoring {

namespace af = action_format;

namespace {

// Also the status returned when the report itself cannot be written.
constexpr int kFindingsStatus = 1;
// A room's description column minus this is the number of the message it shows: 80 stands for
// message 4.
constexpr int kFirstRoomTextCode = 76;

// Good for one run: it keeps references to the game, which must outlive it, and gives its findings
// away at the end.
class Checker {
 public:
  // WalkTable reads s_ while the members are being initialised, so s_ has to stay declared before
  // uses_. map_ stays null for a game loaded without a source, and the place lookups then give an
  // empty place.
  explicit Checker(const ToolGame& game) : game_(game), s_(*game.state), uses_(WalkTable(s_)) {
    if (game.source) map_ = &game.source->source_map;
  }

  std::vector<Finding> Run() {
    Entries();
    Rooms();
    Items();
    Messages();
    Nouns();
    Words();
    Flags();
    Pictures();
    // Moving the list out avoids a copy but leaves the checker without its findings, so call this
    // once for each checker.
    return std::move(findings_);
  }

 private:
  // For findings about a numbered thing. A null map means there is no source, and the finding gets
  // an empty place rather than being dropped.
  void Add(FindingKind kind, const std::map<int, SourceLocation>* places, int number,
           std::string message) {
    findings_.push_back(
        {places ? SourcePlace(game_, *places, number) : "", std::move(message), kind});
  }
  void Add(FindingKind kind, std::string place, std::string message) {
    findings_.push_back({std::move(place), std::move(message), kind});
  }
  // Takes a pointer to one of the source map's members, so that callers can name the table they
  // mean without testing for a source first; the null result goes straight to Add.
  const std::map<int, SourceLocation>* Places(
      std::map<int, SourceLocation> SourceMap::*member) const {
    return map_ ? &(map_->*member) : nullptr;
  }

  // The number serves directly as an index into the walked entries, with no range check, so pass
  // only numbers that came from the walk.
  std::string EntryName(int number) const {
    const WalkedEntry& e = uses_.entries[static_cast<std::size_t>(number)];
    return "entry " + std::to_string(number) + " (" + EntryHead(s_, e, false) + ", elements " +
           std::to_string(e.start) + " to " + std::to_string(e.end) + ")";
  }
  std::string EntryPlace(int number) const {
    if (!map_ || map_->entries.empty()) return "";
    const int start = uses_.entries[static_cast<std::size_t>(number)].start;
    // The map is keyed by the first element of a source entry. upper_bound finds the first key
    // past start, and one step back gives the last key at or before it: with keys 0, 40 and 90, an
    // entry starting at 55 gets the place of 40. When the very first key is already past start
    // there is nothing to step back to.
    auto found = map_->entries.upper_bound(start);
    if (found == map_->entries.begin()) return "";
    --found;
    return SourcePlace(game_, map_->entries, found->first);
  }
  std::string RoomName(int room) const {
    const std::string text = RoomText(s_, room, 30);
    return "room " + std::to_string(room) + (text.empty() ? "" : " \"" + text + "\"");
  }
  std::string ItemName(int item) const {
    return "item " + std::to_string(item) + " \"" +
           ShownText(s_.ItemName[static_cast<std::size_t>(item)]) + "\"";
  }

  // Command lists that do not end exactly, entries the decoder refuses.
  void Entries() {
    for (const WalkedEntry& e : uses_.entries) {
      // An entry that was not decoded has nothing to hand to CheckEntry, so its decoding error is
      // its only finding here.
      if (!e.decoded) {
        Add(FindingKind::kError, EntryPlace(e.number), EntryName(e.number) + ": " + e.error);
        continue;
      }
      // An entry can decode and still break the format's rules, so it is turned back into an Entry
      // and checked in that form too.
      if (const Result<void> ok = af::CheckEntry(e.decoded->ToEntry()); !ok)
        Add(FindingKind::kError, EntryPlace(e.number),
            EntryName(e.number) + ": " + ok.error().message);
    }
    // A negative stray_start means that the walk came out exactly at the table's end.
    if (uses_.stray_start >= 0)
      Add(FindingKind::kError, "",
          "elements " + std::to_string(uses_.stray_start) +
              " to the table's end hold no whole entry");
  }

  // Finds the reachable rooms by a breadth-first search along the exits, then reports bad exits,
  // unreached rooms, exits that nothing uses and gotos to rooms that do not exist.
  void Rooms() {
    const int highest = s_.HighestRoom;
    // The clamp keeps a negative highest room from turning into a huge unsigned size.
    std::vector<bool> reached(static_cast<std::size_t>(std::max(highest + 1, 0)), false);
    std::deque<int> next;
    // Rooms are marked when they are queued, not when they are visited, so each enters the queue
    // at most once and the search ends even where exits run in circles. The range test drops 0,
    // which means no exit, and also keeps bad exits from indexing outside the table; those are
    // reported further down.
    const auto reach = [&](int room) {
      if (room < 1 || room > highest || reached[static_cast<std::size_t>(room)]) return;
      reached[static_cast<std::size_t>(room)] = true;
      next.push_back(room);
    };
    reach(s_.StartRoom);
    // Every goto target is a starting point, whether or not its entry could ever run. The search
    // therefore errs towards calling a room reachable.
    for (const auto& [room, entries] : uses_.gotos) reach(room);
    while (!next.empty()) {
      const int room = next.front();
      next.pop_front();
      for (int d = 0; d < 6; ++d)
        reach(s_.RoomTable[static_cast<std::size_t>(room)][static_cast<std::size_t>(d)]);
    }
    // In the order of the first six room columns, since the same index picks the column and its
    // name.
    static constexpr const char* kDirections[] = {"north", "south", "east", "west", "up", "down"};
    for (int room = 1; room <= highest; ++room) {
      for (int d = 0; d < 6; ++d) {
        const int exit = s_.RoomTable[static_cast<std::size_t>(room)][static_cast<std::size_t>(d)];
        // 0 is allowed because it means no exit. With 20 as the highest room, 0 and 20 pass while
        // -1 and 21 are errors.
        if (exit < 0 || exit > highest)
          Add(FindingKind::kError, Places(&SourceMap::rooms), room,
              RoomName(room) + ": the exit " + kDirections[d] + " leads to room " +
                  std::to_string(exit) + ", which does not exist");
      }
      // The highest room is where the dead player is put.
      if (!reached[static_cast<std::size_t>(room)] && room != highest)
        Add(FindingKind::kWarning, Places(&SourceMap::rooms), room,
            RoomName(room) + " cannot be reached from the start room");
    }
    // Exits move nobody by themselves: an entry has to take the player
    // through them.
    bool exits = false;
    for (int room = 1; room <= highest; ++room)
      for (int d = 0; d < 6; ++d)
        exits =
            exits || s_.RoomTable[static_cast<std::size_t>(room)][static_cast<std::size_t>(d)] != 0;
    // One exit anywhere is enough to ask for movement, and one goto, or player_room_named being
    // set, is enough to silence the warning.
    if (exits && uses_.gotos.empty() && !uses_.player_room_named)
      Add(FindingKind::kWarning, "",
          "rooms have exits, but no entry moves the player; write \"movement standard\" in "
          "the source for the usual movement, or entries with goto");
    // A bad target is reported once, at the first entry recorded for it, however many entries go
    // there. Room 0 is let through here, though the search above does not count it as a room
    // reached.
    for (const auto& [room, entries] : uses_.gotos)
      if (room < 0 || room > highest)
        Add(FindingKind::kError, EntryPlace(*entries.begin()),
            EntryName(*entries.begin()) + ": goto room " + std::to_string(room) +
                ", which does not exist");
  }

  bool Named(const std::map<int, std::set<int>>& uses, int number) const {
    return uses.contains(number);
  }

  void Items() {
    // An entry that takes or drops the typed noun's item is recorded under kNounItem. One such
    // entry serves every item that has a noun, so these two are worked out once, before the loop.
    const bool takes_noun = Named(uses_.takes, kNounItem);
    const bool drops_noun = Named(uses_.drops, kNounItem);
    for (int item = 1; item <= s_.HighestItem; ++item) {
      const auto i = static_cast<std::size_t>(item);
      const bool named =
          Named(uses_.items, item) || Named(uses_.takes, item) || Named(uses_.drops, item);
      const int location = s_.ItemLocation[i];
      // An item that starts in play is not reported here even when no entry names it, since the
      // player can still come across it. The continue keeps an unused item to one finding.
      if (!named && location == 0) {
        Add(FindingKind::kWarning, Places(&SourceMap::items), item,
            ItemName(item) + " is never used: it starts out of play and no entry names it");
        continue;
      }
      // A portable-looking item: it has a noun and lies in a room or is
      // carried, its name takes the article "a" (a name written with its
      // own, after a blank, is fixed scenery: " the old oak door"), and no
      // entry answers its noun in a way of its own (as OPEN DOOR does).
      const std::string& name = s_.ItemName[i];
      if (s_.ItemNoun[i] == 0 || location == 0 || (!name.empty() && name[0] == ' ') ||
          Named(uses_.entry_nouns, s_.ItemNoun[i]))
        continue;
      if (location > 0 && !takes_noun && !Named(uses_.takes, item) && !Named(uses_.items, item))
        Add(FindingKind::kWarning, Places(&SourceMap::items), item,
            ItemName(item) + " can never be taken: no entry takes it or the typed noun");
      // Dropping matters only for an item that can get into the player's hands: taken through its
      // noun, taken by number, or carried from the start. An item listed in uses_.items is passed
      // over by this warning and the one above.
      if ((takes_noun || Named(uses_.takes, item) || location == kCarried) && !drops_noun &&
          !Named(uses_.drops, item) && !Named(uses_.items, item))
        Add(FindingKind::kWarning, Places(&SourceMap::items), item,
            ItemName(item) + " can never be dropped: no entry drops it or the typed noun");
    }
  }

  void Messages() {
    std::set<int> used = {0};
    for (const auto& [m, entries] : uses_.messages) used.insert(m);
    // Room descriptions use messages without any entry naming them. A column below the first text
    // code gives a negative number here, which is harmless because only numbers from 1 up are
    // looked for.
    for (int room = 0; room <= s_.HighestRoom; ++room)
      used.insert(s_.RoomTable[static_cast<std::size_t>(room)][room_column::kDescription] -
                  kFirstRoomTextCode);
    for (int m = 1; m <= s_.HighestMessage; ++m)
      if (!used.contains(m))
        Add(FindingKind::kWarning, Places(&SourceMap::messages), m,
            "message " + std::to_string(m) + " \"" +
                ShownText(s_.Messages[static_cast<std::size_t>(m)]) + "\" is never used");
  }

  // A noun counts as used when an entry or an item refers to it. Item 0 is included, and a 0 put
  // in by an item without a noun does no harm, as the check starts at noun 1.
  void Nouns() {
    std::set<int> used;
    for (const auto& [noun, entries] : uses_.nouns) used.insert(noun);
    for (int item = 0; item <= s_.HighestItem; ++item)
      used.insert(s_.ItemNoun[static_cast<std::size_t>(item)]);
    for (int noun = 1; noun <= s_.HighestNoun; ++noun) {
      const std::string word = FirstWord(s_.NounTable[static_cast<std::size_t>(noun)]);
      // Empty slots in the noun table are gaps, not unused words.
      if (word.empty() || used.contains(noun)) continue;
      // A noun of its own lets the game understand a word of the scenery.
      Add(FindingKind::kNote, Places(&SourceMap::nouns), noun,
          "noun " + std::to_string(noun) + " " + word + " is used by no item and no entry");
    }
  }

  // A word in two of the word tables. The parser reads the first word of a
  // line as a verb (or an adverb), and a later word as a preposition before
  // a noun before a verb: a word in the verbs and the nouns is a verb first
  // and a noun later, which is meant (TAKE INVENTORY, INVENTORY), and a
  // note; but a noun that is also a preposition, or an adverb that is also
  // a verb, is never read as the noun or the adverb, which is a warning.
  void Words() {
    // These values are both the index into tables and the bit in Seen::tables, so the enum and the
    // array must keep the same order.
    enum Table { kVerb, kNoun, kPreposition, kAdverb };
    struct Words {
      const char* what;
      const std::string* entries;
      int highest;
    };
    const Words tables[] = {{"verb", s_.VerbTable.data(), s_.HighestVerb},
                            {"noun", s_.NounTable.data(), s_.HighestNoun},
                            {"preposition", s_.PrepositionTable.data(), s_.HighestPreposition},
                            {"adverb", s_.AdverbTable.data(), s_.HighestAdverb}};
    struct Seen {
      std::vector<std::string> places;
      std::bitset<4> tables;
    };
    // Gathered across the four tables before anything is reported; the map's ordering also puts
    // the findings in word order.
    std::map<std::string, Seen> seen;
    for (int t = kVerb; t <= kAdverb; ++t) {
      const Words& table = tables[t];
      for (int i = 0; i <= table.highest; ++i) {
        std::string_view entry = table.entries[i];
        // Splits an entry at its commas: "LAMP,LIGHT#" gives LAMP, then LIGHT. Without a further
        // comma the rest becomes empty and the loop ends.
        while (!entry.empty()) {
          const std::size_t comma = entry.find(',');
          std::string word(entry.substr(0, comma));
          entry = comma == std::string_view::npos ? "" : entry.substr(comma + 1);
          // The trailing mark is not part of the word; left on, the same word with and without it
          // would count as two.
          if (!word.empty() && word.back() == '#') word.pop_back();
          if (word.empty()) continue;
          Seen& in = seen[word];
          // A word repeated within one table is recorded once, so the number of places equals the
          // number of tables that hold the word.
          if (in.tables.test(static_cast<std::size_t>(t))) continue;
          in.tables.set(static_cast<std::size_t>(t));
          in.places.push_back(std::string(table.what) + " " + std::to_string(i));
        }
      }
    }
    for (const auto& [word, in] : seen) {
      if (in.places.size() < 2) continue;
      std::string message = "the word " + ShownText(word) + " is in two tables:";
      for (const std::string& p : in.places) message += " " + p;
      const bool noun_lost = in.tables.test(kNoun) && in.tables.test(kPreposition);
      const bool adverb_lost = in.tables.test(kAdverb) && in.tables.test(kVerb);
      if (noun_lost) message += "; it is always read as the preposition, never as the noun";
      if (adverb_lost) message += "; it is always read as the verb, never as the adverb";
      // Either lost reading makes it a warning; any other overlap, such as verb and noun, is only
      // a note. No place is given, since the word stands in more than one table.
      Add(noun_lost || adverb_lost ? FindingKind::kWarning : FindingKind::kNote, "", message);
    }
  }

  // Reserved flags are left out of both flag checks, so one that entries only set, or only test,
  // is not reported.
  bool Reserved(int slot) const {
    const auto reserved = ReservedFlags();
    return std::any_of(reserved.begin(), reserved.end(),
                       [slot](const ReservedSlot& r) { return r.slot == slot; });
  }

  void Flags() {
    // The two loops are the two differences between the sets: a flag set by entry 12 and tested
    // nowhere is reported here, one tested but never set in the loop below. Each flag is named
    // once, with the first entry recorded for it.
    for (const auto& [flag, entries] : uses_.flags_set)
      if (!Reserved(flag) && !uses_.flags_tested.contains(flag))
        Add(FindingKind::kWarning, Places(&SourceMap::flags), flag,
            "flag " + std::to_string(flag) + " is set or cleared (" + EntryName(*entries.begin()) +
                ") but never tested");
    for (const auto& [flag, entries] : uses_.flags_tested)
      if (!Reserved(flag) && !uses_.flags_set.contains(flag))
        Add(FindingKind::kWarning, Places(&SourceMap::flags), flag,
            "flag " + std::to_string(flag) + " is tested (" + EntryName(*entries.begin()) +
                ") but never set or cleared");
  }

  // The picture files the game shows: with a source, those the source
  // makes from images are checked by making them; the others are looked
  // for in the game's directory. A game with no picture at all (no picture
  // file beside it, none made from an image) is played in 80 columns only
  // and has no picture findings.
  void Pictures() {
    const std::unique_ptr<FileSystem> files = game_.open_directory(game_.directory);
    const bool made =
        game_.source && std::any_of(game_.source->pictures.begin(), game_.source->pictures.end(),
                                    [](const GamePicture& p) { return !p.source.empty(); });
    if (!made && !files->FindByPattern("????.PAK")) return;
    std::map<std::string, std::string> wanted;  // file name -> what shows it
    // Builds the file name from kind and number, so room picture 5 becomes R005.PAK. emplace keeps
    // the first description, so when two rooms share a picture the file is checked once and
    // reported under the first room.
    const auto want = [&wanted](char kind, int number, std::string what) {
      char name[16];
      std::snprintf(name, sizeof name, "%c%03d.PAK", kind, number);
      wanted.emplace(name, std::move(what));
    };
    want('S', 0, "the title");
    for (int room = 1; room <= s_.HighestRoom; ++room)
      want('R', s_.RoomTable[static_cast<std::size_t>(room)][room_column::kPicture],
           RoomName(room));
    // Overlays are stored from 0 but shown to the author from 1.
    for (int o = 0; o <= s_.HighestOverlay; ++o)
      want('B', s_.OverlayTable[static_cast<std::size_t>(o)].picture,
           "overlay " + std::to_string(o + 1));
    for (const auto& [number, entries] : uses_.specials)
      want('S', number, EntryName(*entries.begin()));
    if (game_.source) {
      // The pictures are made from a copy, which leaves the loaded game as it was. Its diagnostics
      // start with the source's files but none of its earlier messages, so what is read back
      // afterwards comes from this making alone. The files are added in their original order
      // because diagnostics refer to them by index.
      CompileResult copy;
      copy.state = std::make_unique<GameState>(*game_.source->state);
      copy.pictures = game_.source->pictures;
      for (int f = 0; f < game_.source->diagnostics.FileCount(); ++f)
        copy.diagnostics.AddFile(game_.source->diagnostics.FilePath(f),
                                 game_.source->diagnostics.FileText(f));
      const std::string main = game_.source->diagnostics.FilePath(0);
      // A file that the source can make need not lie in the directory, so it is no longer looked
      // for.
      for (const CompiledFile& made : CompiledFiles(main, copy)) wanted.erase(made.name);
      for (const Diagnostic& d : copy.diagnostics.Sorted())
        Add(d.severity == Severity::kError ? FindingKind::kError : FindingKind::kWarning,
            d.where.file >= 0 ? copy.diagnostics.FilePath(d.where.file) + ":" +
                                    std::to_string(d.where.line) + ": "
                              : "",
            d.message);
      // Also drops pictures whose image gave no file, so that they are not reported as missing
      // from the directory as well.
      for (const GamePicture& p : game_.source->pictures)
        if (!p.source.empty()) wanted.erase(p.FileName());
    }
    for (const auto& [name, what] : wanted) {
      // The name found in the directory is the one opened, while the messages keep the name the
      // game asks for.
      const std::optional<std::string> found = files->FindName(name);
      if (!found) {
        Add(FindingKind::kWarning, "", "picture file " + name + " (" + what + ") is missing");
        continue;
      }
      const Result<std::vector<std::uint8_t>> bytes =
          ReadToolFile((std::filesystem::path(game_.directory) / *found).string());
      // A scratch screen, new for each file: the picture is drawn only to learn whether it can be,
      // and the result is thrown away.
      PictureScreen screen;
      if (!bytes) {
        Add(FindingKind::kWarning, "",
            "picture file " + name + " (" + what + "): " + bytes.error().message);
      } else if (const auto drawn = DrawPictureFile(name, bytes.value(), screen); !drawn) {
        Add(FindingKind::kWarning, "",
            "picture file " + name + " (" + what + ") is unreadable: " + drawn.error().message);
      }
    }
  }

  // The order of these members matters: they are initialised from top to bottom, and uses_ is
  // computed from s_.
  const ToolGame& game_;
  const GameState& s_;
  const SourceMap* map_ = nullptr;
  TableUses uses_;
  std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> CheckGame(const ToolGame& game) {
  return Checker(game).Run();
}

int RunCheckTool(const ToolArguments& arguments) {
  int status = 0;
  std::optional<ToolGame> game = LoadOperandGame("check", arguments, SourceUse::kAllowed, status);
  // LoadOperandGame was handed status to fill in, and without a game that is what the tool
  // returns.
  if (!game) return status;
  // Goes to standard error, apart from the report that WriteToolOutput handles.
  if (!game->source_note.empty())
    std::fprintf(stderr, "korv check: %s\n", game->source_note.c_str());
  const bool all = arguments.Has("--all");
  // Indexed by the value of FindingKind, as kKinds is below: 0 error, 1 warning, 2 note. A change
  // to that enum has to be followed in both.
  std::array<int, 3> counts{};  // by kind
  std::string text;
  for (const Finding& f : CheckGame(*game)) {
    // Counted before hidden notes are skipped, so the closing line can tell how many there are
    // without --all.
    ++counts[static_cast<std::size_t>(f.kind)];
    if (f.kind == FindingKind::kNote && !all) continue;
    static constexpr const char* kKinds[] = {"error: ", "warning: ", "note: "};
    text += f.place + kKinds[static_cast<std::size_t>(f.kind)] + f.message + "\n";
  }
  // Adds the plural s except for exactly one: "0 errors, 1 warning, 2 notes".
  const auto counted = [](int n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  const int errors = counts[0], warnings = counts[1], notes = counts[2];
  text += counted(errors, "error") + ", " + counted(warnings, "warning");
  if (notes > 0) text += ", " + counted(notes, "note") + (all ? "" : " (--all shows them)");
  text += "\n";
  // A report that could not be written fails the command even when the game has no findings.
  if (!WriteToolOutput("check", arguments, text)) return 1;
  // Errors fail the check; warnings only with --strict.
  return errors > 0 || (warnings > 0 && arguments.Has("--strict")) ? kFindingsStatus : 0;
}

}  // namespace korv::authoring
