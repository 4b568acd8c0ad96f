/*
 * Counts what play reaches in a game's action table, rooms, items and words, and reports it as
 * totals, a list of gaps or an lcov trace. The first ScanBegins learns the parts from the game's
 * tables; later callbacks only raise counts in them. EntryMatched picks the entry that the
 * following ConditionTested and ConditionsEnd calls count for, so they must come in that order.
 * RunEnds must close each run, as item places and the current entry belong to one run while the
 * counts add up across runs.
 */
#include "tools/coverage.h"

#include <algorithm>
#include <tuple>

#include "state/game.h"
#include "tools/table_walk.h"

namespace korv::authoring {

namespace {

// The conditions counted: not the control words, nor the "always" that an
// entry without conditions holds.
bool IsTest(int code) {
  return code != 0 && code != action_format::kControlCode;
}

std::string Fraction(int part, int whole) {
  return std::to_string(part) + "/" + std::to_string(whole);
}

}  // namespace

int Coverage::Reached(const std::map<int, Part>& parts) {
  return static_cast<int>(
      std::ranges::count_if(parts, [](const auto& part) { return part.second.reached > 0; }));
}

Coverage::Coverage(std::optional<SourceMapFile> map) : map_(std::move(map)) {}

// Called once, at the first scan. Later runs must use the same tables, or entry starts and numbers
// would be looked up among the wrong parts.
void Coverage::Learn(const Game& game) {
  learned_ = true;
  const GameState& s = game.state;
  // The member pointer picks which name table of the map to search; a number without a source
  // name, or no map at all, gives the fallback.
  const auto named = [this](const std::map<int, std::string> SourceNames::*names, int number,
                            std::string fallback) {
    if (map_)
      if (const auto found = (map_->names.*names).find(number); found != (map_->names.*names).end())
        return found->second;
    return fallback;
  };
  for (const WalkedEntry& walked : WalkTable(s).entries) {
    EntryPart entry{walked.number, walked.start, 0, 0, 0, {}, {}};
    if (walked.decoded) {
      for (const action_format::DecodedCondition& c : walked.decoded->conditions)
        if (IsTest(c.condition.code)) ++entry.conditions;
      for (const action_format::DecodedCommand& c : walked.decoded->commands) {
        // Command codes and 0 are passed over here. What remains is a message code, so messages_
        // holds only messages that some decoded entry says, once each through try_emplace however
        // many entries share them.
        if (action_format::IsCommand(c.code) || c.code == 0) continue;
        const int m = MessageOfCode(c.code);
        if (const std::string* text = m >= 0 ? s.Message(m) : nullptr)
          messages_.try_emplace(
              m, Part{m,
                      "message " + std::to_string(m) + " " +
                          named(&SourceNames::messages, m, "\"" + ShownText(*text) + "\""),
                      0});
      }
    }
    entry.found_true.assign(static_cast<std::size_t>(entry.conditions), 0);
    entry.found_false.assign(static_cast<std::size_t>(entry.conditions), 0);
    // Taken before the push, so the size is the index the new entry gets. An index stays right
    // while the vector grows, where a pointer would not.
    entry_at_[walked.start] = entries_.size();
    entries_.push_back(std::move(entry));
  }
  // Rooms and items are listed from 1; number 0 is left out of the totals and of Unreached.
  for (int room = 1; room < s.RoomCount(); ++room)
    rooms_[room] = {room,
                    "room " + std::to_string(room) + " " + named(&SourceNames::rooms, room, ""), 0};
  for (int item = 1; item < s.ItemCount(); ++item)
    items_[item] = {
        item,
        "item " + std::to_string(item) + " " +
            named(&SourceNames::items, item, ShownText(s.ItemName[static_cast<std::size_t>(item)])),
        0};
  // HighestVerb is itself included; the capacity keeps a larger value from reading past the table.
  // Numbers without a word are not counted, and nouns follow the same rule.
  for (int verb = 1; verb <= s.HighestVerb && verb < kVerbCapacity; ++verb)
    if (const std::string word = FirstWord(s.VerbTable[static_cast<std::size_t>(verb)]);
        !word.empty())
      verbs_[verb] = {verb, "verb " + std::to_string(verb) + " " + word, 0};
  for (int noun = 1; noun <= s.HighestNoun && noun < kNounCapacity; ++noun)
    if (const std::string word = FirstWord(s.NounTable[static_cast<std::size_t>(noun)]);
        !word.empty())
      nouns_[noun] = {noun, "noun " + std::to_string(noun) + " " + word, 0};
  // Names without a source name end in a blank; trimmed once.
  for (auto* parts : {&messages_, &rooms_, &items_})
    for (auto& [number, part] : *parts)
      while (!part.name.empty() && part.name.back() == ' ') part.name.pop_back();
}

// The player's room and the items' places, seen at every scan: a move is
// seen at the scan after it.
void Coverage::Observe(const Game& game) {
  const GameState& s = game.state;
  // Counts looks that find the player in the room, not arrivals: three scans spent in room 2 add
  // 3.
  if (const auto room = rooms_.find(s.PlayerRoom()); room != rooms_.end()) ++room->second.reached;
  const std::size_t count = static_cast<std::size_t>(s.ItemCount());
  // The sizes differ at the first look of a run, because RunEnds emptied the list; the starting
  // places then become the baseline and are not taken for moves.
  if (last_locations_.size() == count) {
    // Only the places at two successive looks are compared: an item going from 5 to 7 to 9 in
    // between counts as one move.
    for (std::size_t i = 1; i < count; ++i)
      if (last_locations_[i] != s.ItemLocation[i])
        if (const auto item = items_.find(static_cast<int>(i)); item != items_.end())
          ++item->second.reached;
  }
  last_locations_.assign(s.ItemLocation.begin(), s.ItemLocation.begin() + count);
}

void Coverage::ScanBegins(const Game& game) {
  // Learn has to come first, as Observe finds rooms and items only in the maps it fills.
  if (!learned_) Learn(game);
  Observe(game);
  const ParsedCommand& c = game.parser.command;
  // Without a verb the nouns are not counted either.
  if (c.Verb == 0) return;
  if (const auto verb = verbs_.find(c.Verb); verb != verbs_.end()) ++verb->second.reached;
  for (const Int16 noun : {c.Noun, c.Noun2})
    if (const auto found = nouns_.find(noun); noun != 0 && found != nouns_.end())
      ++found->second.reached;
}

void Coverage::RunEnds(const Game& game) {
  // A last look catches what the final command moved, which no later scan of this run would show.
  // A run that ends before any scan has no parts to count in.
  if (learned_) Observe(game);
  last_locations_.clear();
  current_ = nullptr;
}

// Finds the entry by the table position of its header. The pointer stays valid because entries_ no
// longer grows once Learn is done.
Coverage::EntryPart* Coverage::Current(const Game& game) {
  const auto found = entry_at_.find(game.scan.entry_start);
  return found == entry_at_.end() ? nullptr : &entries_[found->second];
}

void Coverage::EntryLookedAt(const Game& game, Int16 noun) {
  (void)game;
  (void)noun;
}

void Coverage::EntryPassed(const Game& game, PassReason reason, int value) {
  (void)game;
  (void)reason;
  (void)value;
}

void Coverage::EntryMatched(const Game& game) {
  current_ = Current(game);
  // Restarts the numbering, so the first test of this entry lands in counter 0.
  condition_ = 0;
  if (current_) ++current_->matched;
}

void Coverage::ConditionTested(const Game& game, const ConditionTest& test) {
  (void)game;
  // The same filter as in Learn, so test numbers here agree with the counters made there: in an
  // entry with control, test, control, test, the two tests use counters 0 and 1.
  if (!IsTest(test.code)) return;
  const auto index = static_cast<std::size_t>(condition_++);
  if (!current_ || index >= current_->found_true.size()) return;
  ++(test.result ? current_->found_true : current_->found_false)[index];
}

void Coverage::ConditionsEnd(const Game& game, bool hold) {
  (void)game;
  if (hold && current_) ++current_->run;
}

void Coverage::CommandRuns(const Game& game, int code) {
  (void)game;
  if (action_format::IsCommand(code)) return;
  if (const auto message = messages_.find(MessageOfCode(code)); message != messages_.end())
    ++message->second.reached;
}

// Each comparison adds 0 or 1, so the totals tell parts reached, not times. The two outcomes are
// kept apart: a condition found true 4 times and never false adds 1 to conditions_true and 0 to
// conditions_false.
CoverageSummary Coverage::Summary() const {
  CoverageSummary s;
  s.entries = static_cast<int>(entries_.size());
  for (const EntryPart& e : entries_) {
    s.entries_run += e.run > 0;
    s.entries_matched += e.matched > 0;
    s.conditions += e.conditions;
    for (int i = 0; i < e.conditions; ++i) {
      s.conditions_true += e.found_true[static_cast<std::size_t>(i)] > 0;
      s.conditions_false += e.found_false[static_cast<std::size_t>(i)] > 0;
    }
  }
  s.messages = static_cast<int>(messages_.size());
  s.messages_shown = Reached(messages_);
  s.rooms = static_cast<int>(rooms_.size());
  s.rooms_entered = Reached(rooms_);
  s.items = static_cast<int>(items_.size());
  s.items_moved = Reached(items_);
  s.words = static_cast<int>(verbs_.size() + nouns_.size());
  s.words_typed = Reached(verbs_) + Reached(nouns_);
  return s;
}

std::string Coverage::SummaryLine() const {
  const CoverageSummary s = Summary();
  return "entries " + Fraction(s.entries_run, s.entries) + ", matched " +
         Fraction(s.entries_matched, s.entries) + ", conditions true " +
         Fraction(s.conditions_true, s.conditions) + ", false " +
         Fraction(s.conditions_false, s.conditions) + ", messages " +
         Fraction(s.messages_shown, s.messages) + ", rooms " + Fraction(s.rooms_entered, s.rooms) +
         ", items moved " + Fraction(s.items_moved, s.items) + ", words " +
         Fraction(s.words_typed, s.words);
}

// Callers must have checked map_, whose file list bounds the file index. A place outside that list
// counts as no place, which lets PlaceText index the list without a test of its own.
std::optional<SourceLocation> Coverage::Place(const std::map<int, SourceLocation>& places,
                                              int number) const {
  const auto found = places.find(number);
  if (found == places.end() || found->second.file < 0 ||
      static_cast<std::size_t>(found->second.file) >= map_->files.size())
    return std::nullopt;
  return found->second;
}

std::string Coverage::PlaceText(const std::optional<SourceLocation>& where) const {
  if (!where) return "";
  return map_->files[static_cast<std::size_t>(where->file)] + ":" + std::to_string(where->line) +
         ": ";
}

std::vector<std::string> Coverage::Unreached() const {
  // Sorted by place: the parts without one first, in the order found.
  std::vector<std::tuple<int, int, int, std::string>> lines;
  const auto add = [&](const std::map<int, SourceLocation> SourceMap::*places, int number,
                       const std::string& text) {
    const std::optional<SourceLocation> where =
        map_ ? Place(map_->places.*places, number) : std::nullopt;
    lines.emplace_back(where ? where->file : -1, where ? where->line : 0,
                       static_cast<int>(lines.size()), PlaceText(where) + text);
  };
  for (const EntryPart& e : entries_) {
    const std::string entry = "entry " + std::to_string(e.number);
    if (e.matched == 0) {
      add(&SourceMap::entries, e.start, entry + " never matched");
      continue;
    }
    // There is no skip here, unlike above: the condition lines that follow help show which test
    // kept the entry from running.
    if (e.run == 0)
      add(&SourceMap::entries, e.start,
          entry + " never ran (matched " + std::to_string(e.matched) +
              (e.matched == 1 ? " time)" : " times)"));
    // Numbered from 1 over the counted tests only, so control words do not shift the numbers.
    for (std::size_t i = 0; i < e.found_true.size(); ++i) {
      const std::string condition = entry + " condition " + std::to_string(i + 1);
      if (e.found_true[i] == 0 && e.found_false[i] == 0)
        add(&SourceMap::entries, e.start, condition + " never tested");
      else if (e.found_true[i] == 0)
        add(&SourceMap::entries, e.start, condition + " never true");
      else if (e.found_false[i] == 0)
        add(&SourceMap::entries, e.start, condition + " never false");
    }
  }
  const auto parts = [&](const std::map<int, Part>& of,
                         const std::map<int, SourceLocation> SourceMap::*places,
                         const char* never) {
    for (const auto& [number, part] : of)
      if (part.reached == 0) add(places, number, part.name + " " + never);
  };
  parts(messages_, &SourceMap::messages, "never shown");
  parts(rooms_, &SourceMap::rooms, "never entered");
  parts(items_, &SourceMap::items, "never moved");
  parts(verbs_, &SourceMap::verbs, "never typed");
  parts(nouns_, &SourceMap::nouns, "never typed");
  std::ranges::sort(lines);
  std::vector<std::string> out;
  for (auto& line : lines) out.push_back(std::move(std::get<3>(line)));
  return out;
}

std::string Coverage::Lcov() const {
  if (!map_) return "";
  struct FileRecord {
    std::map<int, long> lines;  // DA: line, count
    std::vector<std::string> branches;
    int branches_hit = 0;
  };
  std::map<int, FileRecord> files;
  const auto line = [&](const std::map<int, SourceLocation>& places, int number, long count) {
    const std::optional<SourceLocation> where = Place(places, number);
    if (!where) return;
    // Adds instead of setting, since several parts can share a line: an entry run 3 times and a
    // message shown twice there give 5. A count of 0 still creates the line, so it is reported as
    // not hit.
    files[where->file].lines[where->line] += count;
  };
  for (const EntryPart& e : entries_) {
    line(map_->places.entries, e.start, e.run);
    const std::optional<SourceLocation> where = Place(map_->places.entries, e.start);
    if (!where) continue;
    FileRecord& record = files[where->file];
    // An entry whose words never fitted never evaluated its conditions: "-".
    for (std::size_t i = 0; i < e.found_true.size(); ++i) {
      const long taken[2] = {e.found_true[i], e.found_false[i]};
      // Branch numbers go in pairs: the first condition gets 0 for true and 1 for false, the
      // second 2 and 3.
      for (std::size_t way = 0; way < 2; ++way) {
        record.branches.push_back(
            "BRDA:" + std::to_string(where->line) + "," + std::to_string(e.number) + "," +
            std::to_string(2 * i + way) + "," +
            (e.matched == 0 ? std::string("-") : std::to_string(taken[way])) + "\n");
        record.branches_hit += taken[way] > 0;
      }
    }
  }
  for (const auto& [number, part] : messages_) line(map_->places.messages, number, part.reached);
  for (const auto& [number, part] : rooms_) line(map_->places.rooms, number, part.reached);
  for (const auto& [number, part] : items_) line(map_->places.items, number, part.reached);
  for (const auto& [number, part] : verbs_) line(map_->places.verbs, number, part.reached);
  for (const auto& [number, part] : nouns_) line(map_->places.nouns, number, part.reached);
  std::string text;
  for (const auto& [file, record] : files) {
    text += "TN:\nSF:" + map_->files[static_cast<std::size_t>(file)] + "\n";
    int hit = 0;
    for (const auto& [number, count] : record.lines) {
      text += "DA:" + std::to_string(number) + "," + std::to_string(count) + "\n";
      hit += count > 0;
    }
    for (const std::string& branch : record.branches) text += branch;
    text += "BRF:" + std::to_string(record.branches.size()) +
            "\nBRH:" + std::to_string(record.branches_hit) +
            "\nLF:" + std::to_string(record.lines.size()) + "\nLH:" + std::to_string(hit) +
            "\nend_of_record\n";
  }
  return text;
}

}  // namespace korv::authoring
