/*
 * Turns the events of an action scan into lines of text, either written to a stdio stream or
 * appended to a string. Each event handler builds its text and hands it to Line, which puts any
 * waiting header in front and does the output. With a source map, entries get a file and line in
 * front and numbers become source names; without one, plain numbers are shown. State carries over
 * between events, so ScanBegins comes before the entry events, EntryLookedAt before EntryPassed,
 * and EntryMatched before an entry's first ConditionTested.
 */
#include "tools/scan_trace.h"

#include <cerrno>
#include <filesystem>

#include "engine/opcodes.h"
#include "language/vocabulary.h"
#include "state/game.h"
#include "tools/table_walk.h"
#include "tools/tool_files.h"

namespace korv::authoring {

namespace {

// Falls back to the number when there is no entry or its first word is empty, so the result is
// never blank.
std::string WordOf(const std::string* entry, int number) {
  const std::string word = entry ? FirstWord(*entry) : std::string();
  return word.empty() ? std::to_string(number) : word;
}

// Gives null for a number outside the table, which WordOf accepts. The pointer refers into the
// table itself, so it lasts only as long as the table does.
template <std::size_t kSize>
const std::string* TableEntry(const std::array<std::string, kSize>& table, int number) {
  return number >= 0 && static_cast<std::size_t>(number) < kSize
             ? &table[static_cast<std::size_t>(number)]
             : nullptr;
}

// Where an item is, as a player would say it.
std::string LocationText(Int16 location) {
  if (location == kCarried) return "carried";
  if (location == kOutOfPlay) return "out of play";
  return "in room " + std::to_string(location);
}

// The array is passed only so that its size can be deduced; its contents are not read.
template <std::size_t kSize>
bool Within(const std::array<Int16, kSize>&, int slot) {
  return slot >= 0 && static_cast<std::size_t>(slot) < kSize;
}

}  // namespace

// A missing file, a failed read and a map that does not parse all give nothing, and a trace made
// without a map still works with numbers.
std::optional<SourceMapFile> SourceMapBeside(const std::string& game_directory) {
  const std::string path = (std::filesystem::path(game_directory) / kSourceMapName).string();
  std::error_code error;
  // The overload taking an error code returns false on failure instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  Result<std::vector<std::uint8_t>> bytes = ReadToolFile(path);
  if (!bytes) return std::nullopt;
  return SourceMapIn(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                     game_directory);
}

std::optional<SourceMapFile> SourceMapIn(std::string_view text, const std::string& directory) {
  Result<SourceMapFile> map = ReadSourceMap(text);
  if (!map) return std::nullopt;
  // The map's paths are relative to its own directory; the trace names them
  // as the author would open them from here.
  for (std::string& file : map->files) {
    std::error_code error;
    // Normalising folds the dots away: directory "games/a" with file "../b/x" becomes "games/b/x".
    const std::filesystem::path beside =
        (std::filesystem::path(directory) / file).lexically_normal();
    const std::filesystem::path here =
        std::filesystem::relative(std::filesystem::absolute(beside, error), error);
    // relative() gives an empty path when none exists, for example between two Windows drives; the
    // path through the map's directory is kept then.
    file = (error || here.empty() ? beside : here).generic_string();
  }
  return std::move(map.value());
}

ScanTrace::ScanTrace(std::FILE* out, std::optional<SourceMapFile> map)
    : out_(out), map_(std::move(map)) {}

// The string is held by pointer, so it must outlive the trace.
ScanTrace::ScanTrace(std::string& text, std::optional<SourceMapFile> map)
    : text_(&text), map_(std::move(map)) {}

// Both a trace without a map and a number without a name come out as the bare number.
std::string ScanTrace::Named(const std::map<int, std::string>& names, int number) const {
  if (const auto found = names.find(number); map_ && found != names.end()) return found->second;
  return std::to_string(number);
}

// The map is searched by where the entry starts in the table, while the text shows the entry's
// number. The file index is checked against the list before use. With a map the result looks like
// "src/a:12: entry 5: ", otherwise just "entry 5: ".
std::string ScanTrace::EntryPlace(const Game& game) const {
  std::string place;
  if (map_) {
    if (const auto found = map_->places.entries.find(game.scan.entry_start);
        found != map_->places.entries.end() && found->second.file >= 0 &&
        static_cast<std::size_t>(found->second.file) < map_->files.size())
      place = map_->files[static_cast<std::size_t>(found->second.file)] + ":" +
              std::to_string(found->second.line) + ": ";
  }
  return place + "entry " + std::to_string(game.scan.EntryNumber) + ": ";
}

void ScanTrace::Line(const Game& game, const std::string& text) {
  (void)game;
  std::string line = std::move(header_);
  // A moved-from string has unspecified contents, so it is cleared explicitly; otherwise the
  // header could show up again on later lines.
  header_.clear();
  line += ShownText(text) + "\n";
  if (text_) {
    *text_ += line;
    return;
  }
  // Flushed at every line, so that a trace followed while the game runs is
  // whole; a full disk shows at the flush.
  errno = 0;
  const bool written =
      std::fwrite(line.data(), 1, line.size(), out_) == line.size() && std::fflush(out_) == 0;
  // Only the first failure is kept, as later ones may merely follow from it. EIO stands in when
  // the failing call left errno at the zero set above.
  if (!written && write_error_ == 0) write_error_ = errno != 0 ? errno : EIO;
}

void ScanTrace::ScanBegins(const Game& game) {
  const ParsedCommand& c = game.parser.command;
  const GameState& s = game.state;
  // The automatic scan is named only when it looks at an entry: after a
  // command that failed it ends at once.
  if (c.Verb == 0) {
    header_ = "automatic entries\n";
    return;
  }
  // An automatic scan that produced no line leaves its header waiting; without this it would
  // appear above the command.
  header_.clear();
  std::string words = WordOf(TableEntry(s.VerbTable, c.Verb), c.Verb);
  std::string numbers = "verb " + std::to_string(c.Verb);
  // Builds the words and the numbers side by side, skipping parts that are 0. Verb 5 "take" with
  // noun 12 "lamp" gives "command take lamp (verb 5, noun 12)".
  const auto add = [&](const char* what, int number, const std::string* entry) {
    if (number == 0) return;
    words += " " + WordOf(entry, number);
    numbers += ", " + std::string(what) + " " + std::to_string(number);
  };
  add("noun", c.Noun, TableEntry(s.NounTable, c.Noun));
  add("preposition", c.Prep, TableEntry(s.PrepositionTable, c.Prep));
  add("noun2", c.Noun2, TableEntry(s.NounTable, c.Noun2));
  add("adverb", c.Adverb, TableEntry(s.AdverbTable, c.Adverb));
  Line(game, "command " + words + " (" + numbers + ")");
}

void ScanTrace::EntryLookedAt(const Game& game, Int16 noun) {
  (void)game;
  // Kept for EntryPassed, which prints it as the percentage when an entry is passed over by
  // chance.
  noun_ = noun;
}

// The meaning of value depends on the reason: the entry's noun, or the number drawn. For the match
// list it is not used.
void ScanTrace::EntryPassed(const Game& game, PassReason reason, int value) {
  std::string why;
  switch (reason) {
    case PassReason::kNoun:
      why = "noun " + std::to_string(value) + " is not the command's";
      break;
    case PassReason::kChance:
      why = "chance " + std::to_string(noun_) + "%, drew " + std::to_string(value);
      break;
    case PassReason::kMatchList:
      why = "its prepositions, particles or adverbs do not fit";
      break;
  }
  Line(game, EntryPlace(game) + "passed over: " + why);
}

void ScanTrace::EntryMatched(const Game& game) {
  (void)game;
  // Condition numbers start again for each matched entry.
  condition_ = 0;
}

void ScanTrace::ConditionTested(const Game& game, const ConditionTest& test) {
  // A group is told as a whole when it closes.
  if (test.code == action_format::kControlCode) {
    if (!test.result)
      Line(game, EntryPlace(game) + (test.negated ? "not (group) false" : "group false"));
    return;
  }
  // Numbered as the source writes them: an entry without conditions holds
  // an "always" of its own, which is not counted.
  if (test.code != 0) ++condition_;
  // Returning only after the count keeps the numbering right: if two conditions hold silently and
  // the next fails, it is reported as condition 3.
  if (test.result) return;
  const GameState& s = game.state;
  const ConditionForm* form = ConditionFormFor(test.code);
  const SourceNames* names = map_ ? &map_->names : nullptr;
  // An empty map makes Named fall back to the number. Being a named object of the same type, it
  // lets the conditional expressions below yield a reference instead of copying a map.
  static const std::map<int, std::string> kNone;
  const auto item = [&](const Argument& a) { return Named(names ? names->items : kNone, a.item); };
  // What was seen names its subject by kind when the source's name is unknown.
  const auto subject = [&](const std::map<int, std::string>& named, const char* kind, int number) {
    // Without a name the text reads "counter 7 is 3"; with one, the name stands alone.
    const std::string name = Named(named, number);
    return name == std::to_string(number) ? std::string(kind) + " " + name : name;
  };
  const auto counter_value = [&](int slot) {
    return subject(names ? names->counters : kNone, "counter", slot) + " is " +
           (Within(s.Counters, slot) ? std::to_string(s.Counter(slot)) : std::string("outside"));
  };
  std::string text = form ? std::string(form->name) : "test " + std::to_string(test.code);
  std::string seen;
  const int a = test.first.raw;
  const int b = test.second.raw;
  const ArgKind kind = form ? form->kinds[0] : ArgKind::kValue;
  switch (test.code) {
    case 15:
    case 16:
    case 19:
      text = std::string("current ") +
             (test.code == 15   ? "<="
              : test.code == 16 ? ">"
                                : "==") +
             " " + std::to_string(a);
      seen = "current is " + std::to_string(s.Counter(counter::kCurrentCounter));
      break;
    case 17:
    case 18:
    case 20:
    case 21: {
      // Codes 17 and 18 compare two counters, 20 and 21 a counter with a number. Code 18 with 3
      // and 4 gives "counter 3 > 4", followed by the values of both counters.
      const bool to_counter = test.code <= 18;
      const char* sign = test.code == 18 ? ">" : test.code == 21 ? ">=" : "==";
      text = "counter " + Named(names ? names->counters : kNone, a) + " " + sign + " " +
             (to_counter ? Named(names ? names->counters : kNone, b) : std::to_string(b));
      seen = counter_value(a);
      if (to_counter) seen += ", " + counter_value(b);
      break;
    }
    default:
      if (form && form->arity >= 1) {
        switch (kind) {
          case ArgKind::kItem: {
            text += " " + item(test.first);
            const int i = test.first.item;
            // An item outside the table leaves seen empty, and the line then ends without the
            // bracketed part.
            if (i >= 0 && static_cast<std::size_t>(i) < s.ItemLocation.size())
              seen = subject(names ? names->items : kNone, "item", i) + " is " +
                     LocationText(s.ItemLocation[static_cast<std::size_t>(i)]);
            break;
          }
          case ArgKind::kRoom:
            text += " " + Named(names ? names->rooms : kNone, a);
            // Tells the room the player is really in, not the one tested for.
            seen =
                "the player is in " + subject(names ? names->rooms : kNone, "room", s.PlayerRoom());
            break;
          case ArgKind::kFlag:
            text += " " + Named(names ? names->flags : kNone, a);
            if (a >= 0 && static_cast<std::size_t>(a) < s.Flags.size())
              seen = subject(names ? names->flags : kNone, "flag", a) +
                     (s.FlagSet(a) ? " is set" : " is clear");
            break;
          case ArgKind::kCounter:
            text += " " + Named(names ? names->counters : kNone, a);
            seen = counter_value(a);
            break;
          default:
            text += " " + std::to_string(a);
            break;
        }
      }
      if (test.two_words) text += " " + std::to_string(b);
      break;
  }
  Line(game, EntryPlace(game) + "condition " + std::to_string(condition_) + " false: " +
                 (test.negated ? "not " : "") + text + (seen.empty() ? "" : " (" + seen + ")"));
}

void ScanTrace::ConditionsEnd(const Game& game, bool hold) {
  Line(game, EntryPlace(game) + (hold ? "runs" : "conditions fail"));
}

std::string ScanTrace::ArgumentText(ArgKind kind, int value) const {
  if (!map_) return std::to_string(value);
  const SourceNames& names = map_->names;
  switch (kind) {
    case ArgKind::kItem:
      return Named(names.items, value);
    case ArgKind::kRoom:
    case ArgKind::kLocation:
      return Named(names.rooms, value);
    case ArgKind::kFlag:
      return Named(names.flags, value);
    case ArgKind::kCounter:
      return Named(names.counters, value);
    case ArgKind::kMessageCode:
      // The value is a message's code, so it is converted to an index before the lookup; without a
      // map the code itself is shown.
      return Named(names.messages, MessageOfCode(value));
    default:
      return std::to_string(value);
  }
}

void ScanTrace::CommandRuns(const Game& game, int code) {
  std::string text;
  if (!IsOpcode(code)) {
    const int index = MessageOfCode(code);
    text = "say message " + std::to_string(index);
    if (map_)
      if (const auto found = map_->names.messages.find(index); found != map_->names.messages.end())
        text += " " + found->second;
    // The text's beginning, which the author knows it by.
    if (const std::string* message = game.state.Message(index)) {
      constexpr std::size_t kShown = 30;
      // A message of exactly 30 bytes is shown whole; from 31 on it is cut and gets the dots.
      text += " \"" + message->substr(0, kShown) + (message->size() > kShown ? "...\"" : "\"");
    }
  } else {
    const Opcode op = OpcodeOf(code);
    text = std::string(NameOf(op));
    // Without a form, as for kFunction, the arguments are printed as plain numbers.
    const CommandForm* form = op == Opcode::kFunction ? nullptr : CommandFormFor(code);
    // The arguments follow the code; read here without moving the scan.
    const std::span<const Int16> table = authoring::ActionElements(game.state);
    // Relies on the scan still standing on the command's code, so this must be called before the
    // position moves on.
    int at = game.scan.position + 1;
    for (int i = 0; i < ArgumentCountOf(op); ++i) {
      if (at < 0 || static_cast<std::size_t>(at) >= table.size()) break;
      const int elements =
          action_format::NumberElements(action_format::Byte(table[static_cast<std::size_t>(at)]));
      // An argument that would run past the table ends the list before NumberAt reads it.
      if (static_cast<std::size_t>(at + elements) > table.size()) break;
      const int value = action_format::NumberAt(table, at);
      text += " " + ArgumentText(form ? form->kinds[static_cast<std::size_t>(i)] : ArgKind::kValue,
                                 value);
      // Arguments differ in width: one element at 10 followed by a two-element one at 11 leaves
      // the next at 13.
      at += elements;
    }
  }
  Line(game, EntryPlace(game) + "  " + text);
}

}  // namespace korv::authoring
