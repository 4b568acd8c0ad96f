#include <algorithm>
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

constexpr int kFindingsStatus = 1;
constexpr int kFirstRoomTextCode = 76;

class Checker {
 public:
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
    return std::move(findings_);
  }

 private:
  void Add(const std::map<int, SourceLocation>* places, int number, std::string message) {
    findings_.push_back({places ? SourcePlace(game_, *places, number) : "", std::move(message)});
  }
  const std::map<int, SourceLocation>* Places(
      std::map<int, SourceLocation> SourceMap::*member) const {
    return map_ ? &(map_->*member) : nullptr;
  }

  std::string EntryName(int number) const {
    const WalkedEntry& e = uses_.entries[static_cast<std::size_t>(number)];
    return "entry " + std::to_string(number) + " (" + EntryHead(s_, e, false) + ", elements " +
           std::to_string(e.start) + " to " + std::to_string(e.end) + ")";
  }
  std::string EntryPlace(int number) const {
    if (!map_ || map_->entries.empty()) return "";
    const int start = uses_.entries[static_cast<std::size_t>(number)].start;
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
      if (!e.decoded) {
        findings_.push_back({EntryPlace(e.number), EntryName(e.number) + ": " + e.error});
        continue;
      }
      if (const Result<void> ok = af::CheckEntry(e.decoded->ToEntry()); !ok)
        findings_.push_back(
            {EntryPlace(e.number), EntryName(e.number) + ": " + ok.error().message});
    }
    if (uses_.stray_start >= 0)
      findings_.push_back({"", "elements " + std::to_string(uses_.stray_start) +
                                   " to the table's end hold no whole entry"});
  }

  void Rooms() {
    const int highest = s_.HighestRoom;
    std::vector<bool> reached(static_cast<std::size_t>(std::max(highest + 1, 0)), false);
    std::deque<int> next;
    const auto reach = [&](int room) {
      if (room < 1 || room > highest || reached[static_cast<std::size_t>(room)]) return;
      reached[static_cast<std::size_t>(room)] = true;
      next.push_back(room);
    };
    reach(s_.StartRoom);
    for (const auto& [room, entries] : uses_.gotos) reach(room);
    while (!next.empty()) {
      const int room = next.front();
      next.pop_front();
      for (int d = 0; d < 6; ++d)
        reach(s_.RoomTable[static_cast<std::size_t>(room)][static_cast<std::size_t>(d)]);
    }
    static constexpr const char* kDirections[] = {"north", "south", "east", "west", "up", "down"};
    for (int room = 1; room <= highest; ++room) {
      for (int d = 0; d < 6; ++d) {
        const int exit = s_.RoomTable[static_cast<std::size_t>(room)][static_cast<std::size_t>(d)];
        if (exit < 0 || exit > highest)
          Add(Places(&SourceMap::rooms), room,
              RoomName(room) + ": the exit " + kDirections[d] + " leads to room " +
                  std::to_string(exit) + ", which does not exist");
      }
      // The highest room is where the dead player is put.
      if (!reached[static_cast<std::size_t>(room)] && room != highest)
        Add(Places(&SourceMap::rooms), room,
            RoomName(room) + " cannot be reached from the start room");
    }
    for (const auto& [room, entries] : uses_.gotos)
      if (room < 0 || room > highest)
        findings_.push_back(
            {EntryPlace(*entries.begin()), EntryName(*entries.begin()) + ": goto room " +
                                               std::to_string(room) + ", which does not exist"});
  }

  bool Named(const std::map<int, std::set<int>>& uses, int number) const {
    return uses.contains(number);
  }

  void Items() {
    const bool takes_noun = Named(uses_.takes, kNounItem);
    const bool drops_noun = Named(uses_.drops, kNounItem);
    for (int item = 1; item <= s_.HighestItem; ++item) {
      const auto i = static_cast<std::size_t>(item);
      const bool named =
          Named(uses_.items, item) || Named(uses_.takes, item) || Named(uses_.drops, item);
      const int location = s_.ItemLocation[i];
      if (!named && location == 0) {
        Add(Places(&SourceMap::items), item,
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
        Add(Places(&SourceMap::items), item,
            ItemName(item) + " can never be taken: no entry takes it or the typed noun");
      if ((takes_noun || Named(uses_.takes, item) || location == kCarried) && !drops_noun &&
          !Named(uses_.drops, item) && !Named(uses_.items, item))
        Add(Places(&SourceMap::items), item,
            ItemName(item) + " can never be dropped: no entry drops it or the typed noun");
    }
  }

  void Messages() {
    std::set<int> used = {0};
    for (const auto& [m, entries] : uses_.messages) used.insert(m);
    for (int room = 0; room <= s_.HighestRoom; ++room)
      used.insert(s_.RoomTable[static_cast<std::size_t>(room)][room_column::kDescription] -
                  kFirstRoomTextCode);
    for (int m = 1; m <= s_.HighestMessage; ++m)
      if (!used.contains(m))
        Add(Places(&SourceMap::messages), m,
            "message " + std::to_string(m) + " \"" +
                ShownText(s_.Messages[static_cast<std::size_t>(m)]) + "\" is never used");
  }

  void Nouns() {
    std::set<int> used;
    for (const auto& [noun, entries] : uses_.nouns) used.insert(noun);
    for (int item = 0; item <= s_.HighestItem; ++item)
      used.insert(s_.ItemNoun[static_cast<std::size_t>(item)]);
    for (int noun = 1; noun <= s_.HighestNoun; ++noun) {
      const std::string word = FirstWord(s_.NounTable[static_cast<std::size_t>(noun)]);
      if (word.empty() || used.contains(noun)) continue;
      Add(Places(&SourceMap::nouns), noun,
          "noun " + std::to_string(noun) + " " + word + " is used by no item and no entry");
    }
  }

  // A word in two of the word tables: the parser takes it from the first
  // table it looks in.
  void Words() {
    struct Table {
      const char* what;
      const std::string* entries;
      int highest;
    };
    const Table tables[] = {{"verb", s_.VerbTable.data(), s_.HighestVerb},
                            {"noun", s_.NounTable.data(), s_.HighestNoun},
                            {"preposition", s_.PrepositionTable.data(), s_.HighestPreposition},
                            {"adverb", s_.AdverbTable.data(), s_.HighestAdverb}};
    std::map<std::string, std::vector<std::string>> seen;
    for (const Table& t : tables) {
      for (int i = 0; i <= t.highest; ++i) {
        std::string_view entry = t.entries[i];
        while (!entry.empty()) {
          const std::size_t comma = entry.find(',');
          std::string word(entry.substr(0, comma));
          entry = comma == std::string_view::npos ? "" : entry.substr(comma + 1);
          if (!word.empty() && word.back() == '#') word.pop_back();
          if (word.empty()) continue;
          std::vector<std::string>& in = seen[word];
          const std::string place = std::string(t.what) + " " + std::to_string(i);
          if (in.empty() || in.back().substr(0, in.back().find(' ')) != t.what) in.push_back(place);
        }
      }
    }
    for (const auto& [word, places] : seen) {
      if (places.size() < 2) continue;
      std::string message = "the word " + ShownText(word) + " is in two tables:";
      for (const std::string& p : places) message += " " + p;
      findings_.push_back({"", message});
    }
  }

  bool Reserved(int slot) const {
    const auto reserved = ReservedFlags();
    return std::any_of(reserved.begin(), reserved.end(),
                       [slot](const ReservedSlot& r) { return r.slot == slot; });
  }

  void Flags() {
    for (const auto& [flag, entries] : uses_.flags_set)
      if (!Reserved(flag) && !uses_.flags_tested.contains(flag))
        Add(Places(&SourceMap::flags), flag,
            "flag " + std::to_string(flag) + " is set or cleared (" + EntryName(*entries.begin()) +
                ") but never tested");
    for (const auto& [flag, entries] : uses_.flags_tested)
      if (!Reserved(flag) && !uses_.flags_set.contains(flag))
        Add(Places(&SourceMap::flags), flag,
            "flag " + std::to_string(flag) + " is tested (" + EntryName(*entries.begin()) +
                ") but never set or cleared");
  }

  // The picture files the game shows: with a source, those the source
  // makes from images are checked by making them; the others are looked
  // for in the game's directory.
  void Pictures() {
    std::map<std::string, std::string> wanted;  // file name -> what shows it
    const auto want = [&wanted](char kind, int number, std::string what) {
      char name[16];
      std::snprintf(name, sizeof name, "%c%03d.PAK", kind, number);
      wanted.emplace(name, std::move(what));
    };
    want('S', 0, "the title");
    for (int room = 1; room <= s_.HighestRoom; ++room)
      want('R', s_.RoomTable[static_cast<std::size_t>(room)][room_column::kPicture],
           RoomName(room));
    for (int o = 0; o <= s_.HighestOverlay; ++o)
      want('B', s_.OverlayTable[static_cast<std::size_t>(o)].picture,
           "overlay " + std::to_string(o + 1));
    for (const auto& [number, entries] : uses_.specials)
      want('S', number, EntryName(*entries.begin()));
    if (game_.source) {
      CompileResult copy;
      copy.state = std::make_unique<GameState>(*game_.source->state);
      copy.pictures = game_.source->pictures;
      for (int f = 0; f < game_.source->diagnostics.FileCount(); ++f)
        copy.diagnostics.AddFile(game_.source->diagnostics.FilePath(f),
                                 game_.source->diagnostics.FileText(f));
      const std::string main = game_.source->diagnostics.FilePath(0);
      for (const CompiledFile& made : CompiledFiles(main, copy)) wanted.erase(made.name);
      for (const Diagnostic& d : copy.diagnostics.Sorted())
        findings_.push_back({d.where.file >= 0 ? copy.diagnostics.FilePath(d.where.file) + ":" +
                                                     std::to_string(d.where.line) + ": "
                                               : "",
                             d.message});
      for (const GamePicture& p : game_.source->pictures)
        if (!p.source.empty()) wanted.erase(p.FileName());
    }
    const std::unique_ptr<FileSystem> files = game_.open_directory(game_.directory);
    for (const auto& [name, what] : wanted) {
      const std::optional<std::string> found = files->FindName(name);
      if (!found) {
        findings_.push_back({"", "picture file " + name + " (" + what + ") is missing"});
        continue;
      }
      const Result<std::vector<std::uint8_t>> bytes =
          ReadToolFile((std::filesystem::path(game_.directory) / *found).string());
      PictureScreen screen;
      if (!bytes) {
        findings_.push_back(
            {"", "picture file " + name + " (" + what + "): " + bytes.error().message});
      } else if (const auto drawn = DrawPictureFile(name, bytes.value(), screen); !drawn) {
        findings_.push_back({"", "picture file " + name + " (" + what +
                                     ") is unreadable: " + drawn.error().message});
      }
    }
  }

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
  if (!game) return status;
  if (!game->source_note.empty())
    std::fprintf(stderr, "korv check: %s\n", game->source_note.c_str());
  const std::vector<Finding> findings = CheckGame(*game);
  std::string text;
  for (const Finding& f : findings) text += f.place + f.message + "\n";
  text += std::to_string(findings.size()) + (findings.size() == 1 ? " finding\n" : " findings\n");
  if (!WriteToolOutput("check", arguments, text)) return 1;
  return findings.empty() ? 0 : kFindingsStatus;
}

}  // namespace korv::authoring
