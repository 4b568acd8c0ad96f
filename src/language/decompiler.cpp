#include "language/decompiler.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "engine/action_format.h"
#include "engine/opcodes.h"
#include "language/action_encoding.h"
#include "language/compiler.h"
#include "language/condition_tree.h"
#include "language/state_compare.h"
#include "language/vocabulary.h"

namespace korv::authoring {

namespace {

// The order is that of the first six columns of a room row, which Rooms uses as the index here.
constexpr std::string_view kDirections[] = {"north", "south", "east", "west", "up", "down"};
// Words that say little about a place or a thing; names are made of the others.
constexpr std::string_view kPlainWords[] = {
    "you",   "are",   "is",       "in",     "a",     "an",   "the",   "of",   "at",    "on",
    "i",     "im",    "am",       "to",     "and",   "with", "where", "that", "there", "here",
    "by",    "stand", "standing", "inside", "which", "from", "into",  "this", "it",    "high",
    "above", "below", "near",     "under",  "its",   "your", "my",    "some", "for",   "be"};

bool IsPlainWord(std::string_view word) {
  return std::find(std::begin(kPlainWords), std::end(kPlainWords), word) != std::end(kPlainWords);
}

// The words of a text in small letters, apostrophes dropped, cut at every
// other character.
std::vector<std::string> WordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // A digit cannot begin a word, because the words become names: "3rd door" gives rd and door,
    // while "don't" gives dont.
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9' && !word.empty())) {
      word += c;
    } else if (c != '\'') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// A text as the source writes it: in double quotes, a double quote doubled,
// bytes outside the printable ones as numbers joined with "&". It always
// begins with a quoted piece, so that it reads as a text wherever it stands.
std::string Quote(std::string_view text) {
  std::string out;
  // The empty quoted piece in front is what makes a text with an unprintable first byte begin with
  // a quote. Byte 7 followed by Hi becomes "" & 7 & "Hi".
  if (!text.empty() &&
      (static_cast<unsigned char>(text[0]) < 32 || static_cast<unsigned char>(text[0]) >= 127))
    out = "\"\"";
  bool open = false;
  const auto piece = [&out, &open](bool text_piece) {
    if (text_piece && !open) {
      if (!out.empty()) out += " & ";
      out += '"';
      open = true;
    } else if (!text_piece && open) {
      out += '"';
      open = false;
    }
  };
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 127) {
      piece(false);
      if (!out.empty()) out += " & ";
      out += std::to_string(byte);
      continue;
    }
    piece(true);
    out += c;
    if (c == '"') out += '"';
  }
  if (text.empty()) return "\"\"";
  piece(false);
  return out;
}

// Tells whether a word can stand without quotes: either digits alone, or a letter or underscore
// followed by letters, digits and underscores. A mixture such as 2nd fits neither and has to be
// quoted.
bool IsBareWord(std::string_view word) {
  if (word.empty()) return false;
  const bool letter_first =
      (word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z') || word[0] == '_';
  const bool digits =
      std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits) return true;
  if (!letter_first) return false;
  return std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// An element of a word entry as the source writes it, or nothing.
std::optional<std::string> WordElement(std::string_view element) {
  if (element.empty()) return std::nullopt;
  if (element == "*") return std::string(element);
  std::string_view word = element;
  const bool qualifying = word.back() == '#';
  // The mark is taken off only for the test and stays in the result. It can follow a bare word but
  // not a quoted one, so a marked word that would need quotes gives nothing, and the caller writes
  // the whole entry raw.
  if (qualifying) word.remove_suffix(1);
  if (IsBareWord(word)) return std::string(element);
  if (qualifying) return std::nullopt;
  if (word.find('"') != std::string_view::npos) return std::nullopt;
  for (char c : word)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127)
      return std::nullopt;
  return Quote(word);
}

// The elements of an entry in the comma form, or nothing.
std::optional<std::vector<std::string>> Elements(std::string_view entry) {
  // An entry such as ",open,unlock," gives open and unlock. A successful result holds at least one
  // element and no empty ones, which is why callers read element 0 without asking. The closing
  // comma tested here also means that each find below succeeds.
  if (entry.size() < 3 || entry.front() != ',' || entry.back() != ',') return std::nullopt;
  std::vector<std::string> elements;
  std::size_t start = 1;
  while (start < entry.size()) {
    const std::size_t comma = entry.find(',', start);
    if (comma == start) return std::nullopt;
    elements.emplace_back(entry.substr(start, comma - start));
    start = comma + 1;
  }
  return elements;
}

std::string Number(long long value) {
  return std::to_string(value);
}

class Names {
 public:
  // A unique name from the candidate, or from the fallback and number.
  std::string Make(std::string candidate, const std::string& fallback, int number) {
    if (candidate.empty() || !IsLowerName(candidate) || Reserved(candidate))
      candidate = fallback + "_" + std::to_string(number);
    // The first holder of a name keeps it plain and later ones count from 2: door, door_2, door_3.
    // Names in kept_ are passed over as well, even before the thing they belong to has claimed
    // them.
    std::string name = candidate;
    for (int n = 2; used_.contains(name) || kept_.contains(name); ++n)
      name = candidate + "_" + std::to_string(n);
    used_.insert(name);
    return name;
  }
  void Use(const std::string& name) { used_.insert(name); }
  // The source's own names are kept for what they name: no name made up
  // takes one of them.
  void Keep(const std::string& name) { kept_.insert(name); }
  // The source's name for one thing, when it can stand and is not taken.
  bool Claim(const std::string& name) {
    // Names in kept_ are not a hindrance here, since the name being claimed is one of them. Only a
    // name already handed out, or one the language cannot take, is refused.
    if (!IsLowerName(name) || Reserved(name) || used_.contains(name)) return false;
    used_.insert(name);
    return true;
  }

 private:
  // Besides the keywords, two words have a fixed meaning in the written source: MessageRef writes
  // prompt for message 0, and Items writes light as a property of an item.
  static bool Reserved(const std::string& name) {
    return IsValueKeyword(name) || IsDeclarationKeyword(name) || IsConditionKeyword(name) ||
           IsCommandKeyword(name) || name == "light" || name == "prompt";
  }
  std::set<std::string> used_, kept_;
};

class Decompiler {
 public:
  Decompiler(const GameState& state, bool raw_actions, const SourceNames* names)
      : s_(state), raw_actions_(raw_actions), given_(names) {}

  std::string Run() {
    NameEverything();
    Header();
    WordTables();
    Substitutions();
    Rooms();
    Items();
    Overlays();
    Spares();
    // Entries has to come before the last steps. It moves the message numbering on, so only then
    // is it known which messages nothing has named, and it gathers the flags and counters that
    // Slots declares.
    Entries();
    DeclareMessagesUpTo(s_.HighestMessage + 1);
    if (!pending_.empty()) Flush("");
    Slots();
    return out_;
  }

 private:
  // Names.
  struct WordTableView {
    const char* keyword;
    const char* table;
    std::span<const std::string> entries;
    int highest;
    // From this number up, entries are written without a number and take it from their order.
    // Lower ones are written with their number in front.
    int first;
    bool argument_place;
    std::vector<std::string> names;   // by number; empty: none
    std::vector<bool> named_by_word;  // the compiler gives the name by itself
  };

  void NameWordTable(WordTableView& t, const std::map<int, std::string>* given) {
    // Three passes share the set of used names, in order of claim: the source's names, then
    // automatic names, then numbered ones. If entries 3 and 7 both have the automatic name open, 3
    // gets it and 7 becomes open_2. Each table has a set of its own, so a verb and a noun may
    // share a name.
    std::set<std::string> used;
    // An empty table has the highest number -1, which gives no slots at all.
    t.names.assign(static_cast<std::size_t>(std::max(t.highest + 1, 0)), "");
    t.named_by_word.assign(t.names.size(), false);
    // The source's names first, where they can stand.
    if (given)
      for (const auto& [i, name] : *given) {
        if (i < 0 || i > t.highest || !IsLowerName(name) || used.contains(name)) continue;
        const auto elements = Elements(t.entries[static_cast<std::size_t>(i)]);
        if (!elements || !WordElement((*elements)[0])) continue;
        t.names[static_cast<std::size_t>(i)] = name;
        // A source name equal to the automatic one needs no label, so WordTables can write the
        // entry as its words alone.
        t.named_by_word[static_cast<std::size_t>(i)] =
            name == AutomaticWordName((*elements)[0], t.argument_place);
        used.insert(name);
      }
    for (int i = 0; i <= t.highest; ++i) {
      if (!t.names[static_cast<std::size_t>(i)].empty()) continue;
      const auto elements = Elements(t.entries[static_cast<std::size_t>(i)]);
      if (!elements || !WordElement((*elements)[0])) continue;
      const std::string automatic = AutomaticWordName((*elements)[0], t.argument_place);
      if (automatic.empty()) continue;
      if (!used.contains(automatic)) {
        t.names[static_cast<std::size_t>(i)] = automatic;
        t.named_by_word[static_cast<std::size_t>(i)] = true;
        used.insert(automatic);
      }
    }
    // Entries whose first word's name is taken get one with a number.
    for (int i = 0; i <= t.highest; ++i) {
      auto& name = t.names[static_cast<std::size_t>(i)];
      if (!name.empty()) continue;
      const auto elements = Elements(t.entries[static_cast<std::size_t>(i)]);
      if (!elements || !WordElement((*elements)[0])) continue;
      std::string candidate = AutomaticWordName((*elements)[0], t.argument_place);
      // A word that yields no name of its own takes the table's keyword, which makes verb_2 the
      // first such verb.
      if (candidate.empty()) candidate = std::string(t.keyword);
      for (int n = 2;; ++n) {
        const std::string tried = candidate + "_" + std::to_string(n);
        if (!used.contains(tried)) {
          name = tried;
          break;
        }
      }
      used.insert(name);
    }
  }

  // Takes the last word of the first run of telling words, which tends to be the noun. For "You
  // are in a dark forest by the river" the first four words are plain, dark and forest form the
  // run, and by ends it, so the result is forest. A text of plain words alone gives an empty
  // candidate.
  static std::string RoomCandidate(std::string_view text) {
    const std::vector<std::string> words = WordsOf(text);
    std::string last;
    for (const std::string& w : words) {
      if (IsPlainWord(w)) {
        if (!last.empty()) return last;
        continue;
      }
      last = w;
    }
    return last;
  }

  void NameEverything() {
    verbs_ = {"verb", "verbs", s_.VerbTable, s_.HighestVerb, 1, true, {}, {}};
    nouns_ = {"noun", "nouns", s_.NounTable, s_.HighestNoun, 1, true, {}, {}};
    prepositions_ = {"preposition",
                     "prepositions",
                     s_.PrepositionTable,
                     s_.HighestPreposition,
                     2,
                     false,
                     {},
                     {}};
    adverbs_ = {"adverb", "adverbs", s_.AdverbTable, s_.HighestAdverb, 1, false, {}, {}};
    NameWordTable(verbs_, given_ ? &given_->verbs : nullptr);
    NameWordTable(nouns_, given_ ? &given_->nouns : nullptr);
    NameWordTable(prepositions_, nullptr);
    NameWordTable(adverbs_, nullptr);
    // The source's names must be set aside before the first call of Make below; otherwise a
    // made-up room name could take the name the source gives to a flag.
    if (given_)
      for (const auto* kind :
           {&given_->rooms, &given_->items, &given_->messages, &given_->flags, &given_->counters})
        for (const auto& [number, name] : *kind) things_.Keep(name);

    // Reserved slots take their names before rooms, items and messages are named, because all of
    // these share things_ and the reserved names cannot give way.
    for (const ReservedSlot& slot : ReservedFlags()) {
      flag_names_[slot.slot] = std::string(slot.name);
      things_.Use(std::string(slot.name));
    }
    for (const ReservedSlot& slot : ReservedCounters()) {
      counter_names_[slot.slot] = std::string(slot.name);
      things_.Use(std::string(slot.name));
    }
    for (int r = 0; r <= s_.HighestRoom; ++r) {
      // Room descriptions are stored as the message number plus 76, so code 79 means message 3. A
      // code below 76 refers to no message and leaves the room with its fallback name.
      const int code = s_.RoomTable[static_cast<std::size_t>(r)][room_column::kDescription];
      const std::string* text = code >= 76 ? s_.Message(code - 76) : nullptr;
      room_names_.push_back(
          Given(&SourceNames::rooms, r)
              .value_or(things_.Make(text ? RoomCandidate(*text) : "", "room", r)));
    }
    for (int i = 0; i <= s_.HighestItem; ++i) {
      // The item's noun makes the best name, because it is what the player types. Without a usable
      // noun the last word of the item's text serves: "a rusty key" gives key.
      const int noun = s_.ItemNoun[static_cast<std::size_t>(i)];
      std::string candidate;
      if (noun > 0 && noun <= s_.HighestNoun)
        if (const auto elements = Elements(s_.NounTable[static_cast<std::size_t>(noun)]))
          candidate = AutomaticWordName((*elements)[0], true);
      if (candidate.empty()) {
        const auto words = WordsOf(s_.ItemName[static_cast<std::size_t>(i)]);
        if (!words.empty()) candidate = words.back();
      }
      item_names_.push_back(
          Given(&SourceNames::items, i).value_or(things_.Make(candidate, "item", i)));
    }
    // Message names are indexed by message number, so the prompt has to fill place 0.
    message_names_.push_back("prompt");
    for (int m = 1; m <= s_.HighestMessage; ++m) {
      const auto words = WordsOf(*s_.Message(m));
      std::string candidate;
      // At most four words are joined, and none is added once the name has 24 characters; "You
      // can't go that way" becomes you_cant_go_that. The length is tested before a word is added,
      // so a name can end up longer than 24.
      for (std::size_t w = 0; w < words.size() && w < 4 && candidate.size() < 24; ++w)
        candidate += (candidate.empty() ? "" : "_") + words[w];
      message_names_.push_back(
          Given(&SourceNames::messages, m).value_or(things_.Make(candidate, "message", m)));
    }
    NameSlots();
  }

  // Flags set by the entries of a single typed command take its words as
  // their name (a flag set only by OPEN DOOR becomes door_open).
  void NameSlots() {
    // For each flag, the distinct verb and noun pairs whose entries set it. Several entries for
    // the same typed command count as one pair.
    std::map<int, std::set<std::pair<int, int>>> setters;
    ForEachEntry([&](const EntryFields& e) {
      for (std::size_t i = 0; i < e.commands.size(); ++i) {
        const int code = e.commands[i];
        if (code == CodeOf(Opcode::kSet) && i + 1 < e.commands.size())
          setters[e.commands[i + 1]].insert({e.verb, e.noun});
        const int count = action_format::IsCommand(code) ? action_format::ArgumentCount(code) : 0;
        // The arguments are stepped over so that an argument is not mistaken for a command code. A
        // negative count is treated as no arguments.
        i += static_cast<std::size_t>(std::max(count, 0));
      }
    });
    for (int slot = 0; slot < kFlagCount; ++slot) {
      if (flag_names_.contains(slot)) continue;
      std::string candidate;
      const auto found = setters.find(slot);
      if (found != setters.end() && found->second.size() == 1) {
        // Verb 0 marks an entry that no typed command starts, so it gives no name. With a verb but
        // no named noun, the flag is called after the verb, as in open_done.
        const auto [verb, noun] = *found->second.begin();
        const std::string verb_name = WordName(verbs_, verb);
        const std::string noun_name = WordName(nouns_, noun);
        if (!verb_name.empty() && verb != 0)
          candidate = noun_name.empty() ? verb_name + "_done" : noun_name + "_" + verb_name;
      }
      flag_names_[slot] =
          Given(&SourceNames::flags, slot).value_or(things_.Make(candidate, "flag", slot));
    }
    for (int slot = 0; slot < kCounterCount; ++slot)
      if (!counter_names_.contains(slot))
        counter_names_[slot] =
            Given(&SourceNames::counters, slot).value_or(things_.Make("", "counter", slot));
  }

  // The source's name for a thing, when its map gives one that can stand.
  std::optional<std::string> Given(std::map<int, std::string> SourceNames::*kind, int number) {
    if (!given_) return std::nullopt;
    const auto found = (given_->*kind).find(number);
    if (found == (given_->*kind).end() || !things_.Claim(found->second)) return std::nullopt;
    return found->second;
  }

  static std::string WordName(const WordTableView& t, int number) {
    if (number <= 0 || number > t.highest) return "";
    return t.names[static_cast<std::size_t>(number)];
  }

  // Stops at the first place that does not decode, since the start of the next entry is then
  // unknown. It serves only the naming of flags, so stopping early costs names and not output.
  void ForEachEntry(const std::function<void(const EntryFields&)>& visit) const {
    const std::span<const Int16> table(s_.ActionTable.data(),
                                       static_cast<std::size_t>(s_.HighestAction + 1));
    for (std::size_t at = 0; at < table.size();) {
      const auto entry = DecodeEntry(table, at);
      if (!entry) return;
      visit(entry->fields);
      at += entry->elements;
    }
  }

  // Output.
  void Line(const std::string& text) { out_ += text + "\n"; }

  void Header() {
    Line("game " + Quote(s_.DatabaseIdentifier));
    const int version = s_.DatabaseVersion;
    // The version is held in hundredths: 416 is written 4.16, 405 as 4.05, 410 as 4.1 and 400 as
    // 4.0. The sign is written separately, so that -50 becomes -0.5 and does not lose it to a
    // whole part of zero.
    const int magnitude = std::abs(version);
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2) fraction = "0" + fraction;
    if (fraction[1] == '0') fraction.resize(1);
    Line("version " + std::string(version < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." +
         fraction);
    if (s_.HighestMessage >= 0) {
      Line("prompt " + Quote(s_.Messages[0]));
      // The prompt has just taken number 0, so the next message the source names becomes number 1.
      next_message_ = 1;
    } else {
      Line("highest messages -1");
    }
    // Room 0 comes out as the number 0 here and for the treasure room, because room_zero_declared_
    // is set only later, in Rooms.
    Line("start " + Room(s_.StartRoom));
    Line("carry " + Number(s_.CarryLimitStart));
    Line("treasure " + Room(s_.TreasureRoomStart));
  }

  void WordTables() {
    for (WordTableView* t : {&verbs_, &nouns_, &prepositions_, &adverbs_}) {
      Line("");
      // The table lacks even the entries below first that need no declaration, so its size has to
      // be stated.
      if (t->highest < t->first - 1)
        Line(std::string("highest ") + t->table + " " + Number(t->highest));
      for (int i = 0; i <= t->highest; ++i) {
        const std::string& entry = t->entries[static_cast<std::size_t>(i)];
        if (i < t->first && entry == ",") continue;
        std::string head = t->keyword;
        if (i < t->first) head += " " + Number(i);
        const std::string& name = t->names[static_cast<std::size_t>(i)];
        const auto elements = Elements(entry);
        std::vector<std::string> words;
        if (elements)
          for (const std::string& e : *elements)
            if (auto w = WordElement(e)) words.push_back(*w);
        // One element that cannot be written as a word puts the whole entry in raw form, because
        // dropping it would change the table.
        if (!elements || words.size() != elements->size()) {
          Line(head + (name.empty() ? "" : " " + name) + " = " + Quote(entry));
          continue;
        }
        // The label gives a name the words do not produce by themselves, for example "noun lamp_2:
        // lamp, lantern".
        if (!t->named_by_word[static_cast<std::size_t>(i)]) head += " " + name + ":";
        std::string line = head;
        for (std::size_t w = 0; w < words.size(); ++w) line += (w == 0 ? " " : ", ") + words[w];
        Line(line);
      }
    }
  }

  void Substitutions() {
    if (s_.HighestSubstitution >= 0) Line("");
    for (int i = 0; i <= s_.HighestSubstitution; ++i) {
      const std::string& entry = s_.SubstitutionTable[static_cast<std::size_t>(i)];
      const auto elements = Elements(entry);
      std::string line;
      bool replaces = false;
      bool fits = elements.has_value();
      bool after_word = false;
      // An element that begins with = is the replacement for the words before it:
      // ",lantern,=lamp," becomes "replace lantern with lamp". An entry without one is written
      // with ignore. The loop stops as soon as something does not fit, and the line built so far
      // is thrown away.
      for (std::size_t e = 0; fits && e < elements->size(); ++e) {
        const std::string& element = (*elements)[e];
        if (element.starts_with('=')) {
          const std::string replacement = element.substr(1);
          // The replacement is one name or one text in quotes: a byte that
          // needs joining in by its number fits only the raw form.
          fits = after_word && std::all_of(replacement.begin(), replacement.end(),
                                           [](char c) { return c >= 32 && c < 127 && c != '"'; });
          line += " with " + (IsBareWord(replacement) ? replacement : Quote(replacement));
          replaces = true;
          // A replacement needs at least one word before it, so two in a row do not fit and lead
          // to the raw form.
          after_word = false;
          continue;
        }
        const auto word = WordElement(element);
        fits = fits && word.has_value();
        if (word) line += (line.empty() ? " " : ", ") + *word;
        after_word = true;
      }
      if (!fits) {
        Line("replace = " + Quote(entry));
      } else {
        Line((replaces ? "replace" : "ignore") + line);
      }
    }
  }

  // The flags and counters the source names, declared with their numbers
  // (names resolve after the whole source is read, so they may come last).
  void Slots() {
    if (used_flags_.empty() && used_counters_.empty()) return;
    Line("");
    // Reserved slots are left out, as the compiler already knows their names and numbers.
    for (int slot : used_flags_)
      if (!IsReserved(ReservedFlags(), slot))
        Line("flag " + flag_names_[slot] + " = " + Number(slot));
    for (int slot : used_counters_)
      if (!IsReserved(ReservedCounters(), slot))
        Line("counter " + counter_names_[slot] + " = " + Number(slot));
  }

  static bool IsReserved(std::span<const ReservedSlot> slots, int slot) {
    return std::any_of(slots.begin(), slots.end(),
                       [slot](const ReservedSlot& r) { return r.slot == slot; });
  }

  std::string FlagRef(int slot) {
    if (slot < 0 || slot >= kFlagCount) return Number(slot);
    // Recording the slot is what makes Slots declare the name; a name written without this would
    // be unknown to the compiler. A number outside the table has no name and is returned before it
    // is recorded.
    used_flags_.insert(slot);
    return flag_names_[slot];
  }

  std::string Room(int number) const {
    if (number >= 1 && number <= s_.HighestRoom)
      return room_names_[static_cast<std::size_t>(number)];
    if (number == 0 && s_.HighestRoom >= 0 && room_zero_declared_) return room_names_[0];
    return Number(number);
  }
  std::string Item(int number) const {
    if (number >= 1 && number <= s_.HighestItem)
      return item_names_[static_cast<std::size_t>(number)];
    if (number == 0 && s_.HighestItem >= 0 && ItemZeroDeclared()) return item_names_[0];
    return Number(number);
  }
  // Item 0 all empty is the compiler's own filler and is not declared, so
  // it has no name the source could use.
  bool ItemZeroDeclared() const {
    return !(s_.ItemName[0].empty() && s_.ItemLocation[0] == 0 && s_.ItemNoun[0] == 0 &&
             s_.ItemAttributes[0] == 0);
  }

  // Messages are numbered in the order the source names them; one whose
  // turn has come is written where it is used, the others before.
  void DeclareMessagesUpTo(int end) {
    // Declarations go before the declaration or entry being written, so
    // they would take their numbers before a text it has already written
    // in place.
    if (next_message_ < end && next_message_ <= s_.HighestMessage && item_inlined_)
      item_conflict_ = true;
    // Each declaration takes the next number, so the loop goes through them without gaps: with
    // next_message_ at 4 and end at 7 it declares 4, 5 and 6. The end itself is not declared, and
    // nothing beyond the highest message is.
    for (; next_message_ < end && next_message_ <= s_.HighestMessage; ++next_message_)
      pending_ += "message " + message_names_[static_cast<std::size_t>(next_message_)] + " " +
                  Quote(*s_.Message(next_message_)) + "\n";
  }

  // A text written in place stands for the message that already has the same text, so a later
  // message with an equal text can be reached only by its own declaration and name.
  bool TextSeenBefore(int m) const {
    for (int earlier = 1; earlier < m; ++earlier)
      if (*s_.Message(earlier) == *s_.Message(m)) return true;
    return false;
  }

  std::string MessageRef(int m) {
    if (m == 0) return "prompt";
    // A message first written in place was given no declaration and so has no name in the source.
    // Each further use must repeat its text.
    if (inline_.contains(m)) {
      item_inlined_ = true;
      return Quote(*s_.Message(m));
    }
    // With next_message_ at 5, a reference to message 7 first declares 5 and 6; 7 is then next in
    // turn and can stand in place, which moves next_message_ to 8. A reference to a lower number
    // that was declared just gives its name.
    DeclareMessagesUpTo(m);
    if (allow_inline_ && m == next_message_ && !TextSeenBefore(m)) {
      ++next_message_;
      inline_.insert(m);
      item_inlined_ = true;
      return Quote(*s_.Message(m));
    }
    if (m >= next_message_) DeclareMessagesUpTo(m + 1);
    return message_names_[static_cast<std::size_t>(m)];
  }

  // Writes one declaration or entry; where its texts cannot stand in place,
  // it is written again naming them.
  std::optional<std::string> Piece(const std::function<std::optional<std::string>()>& render) {
    // Rendering changes the numbering as it goes, so the state is saved and put back after each
    // failed attempt. The conflict arises when a piece writes message 5 in place and then needs 8:
    // 6 and 7 would be declared in front of the piece and take the number of 5. The second attempt
    // names all of them instead. If that fails too, nothing has been numbered and the caller picks
    // another form.
    const std::string saved = pending_;
    const int saved_next = next_message_;
    const std::set<int> saved_inline = inline_;
    for (bool allow : {true, false}) {
      allow_inline_ = allow;
      item_inlined_ = false;
      item_conflict_ = false;
      auto text = render();
      if (text && !item_conflict_) {
        allow_inline_ = true;
        return text;
      }
      pending_ = saved;
      next_message_ = saved_next;
      inline_ = saved_inline;
    }
    allow_inline_ = true;
    return std::nullopt;
  }

  void Flush(const std::string& text) {
    if (!pending_.empty() && !text.empty() && text.rfind("room ", 0) != 0) pending_ += "\n";
    // Declarations go out before the text, because the source must meet them in the order of their
    // numbers.
    out_ += pending_;
    pending_.clear();
    out_ += text;
  }

  void Rooms() {
    Line("");
    if (s_.HighestRoom < 0) Line("highest rooms -1");
    for (int r = 0; r <= s_.HighestRoom; ++r) {
      const auto& row = s_.RoomTable[static_cast<std::size_t>(r)];
      if (r == 0) {
        // A room 0 with no exits, description code 76, which is message 0, and picture 0 is what
        // the compiler fills in by itself.
        const bool filler =
            std::all_of(row.begin(), row.begin() + 6, [](Int16 v) { return v == 0; }) &&
            row[room_column::kDescription] == 76 && row[room_column::kPicture] == 0;
        if (filler) continue;
        room_zero_declared_ = true;
      }
      std::string line =
          "room " + std::string(r == 0 ? "0 " : "") + room_names_[static_cast<std::size_t>(r)];
      const int code = row[room_column::kDescription];
      if (code >= 76 && code - 76 <= s_.HighestMessage) {
        // The result can be read without a test: a lone reference declares what it needs before it
        // writes a text in place, so no conflict can arise.
        const std::string text = *Piece([&] { return std::optional(MessageRef(code - 76)); });
        // A quoted text may follow the room's name directly, but a message name needs the word
        // text to tell it from what else may stand there.
        line += (text.starts_with('"') ? " " : " text ") + text;
      } else {
        line += " text code " + Number(code);
      }
      std::string exits;
      for (int d = 0; d < 6; ++d)
        if (row[static_cast<std::size_t>(d)] != 0)
          exits +=
              "  " + std::string(kDirections[d]) + " " + Room(row[static_cast<std::size_t>(d)]);
      if (!exits.empty()) line += "\n " + exits;
      // The picture number defaults to the room's own number, so only a different one is written.
      if (row[room_column::kPicture] != r)
        line += "\n  picture " + Number(row[room_column::kPicture]);
      Flush(line + "\n");
    }
  }

  void Items() {
    Line("");
    if (s_.HighestItem < 0) Line("highest items -1");
    for (int i = 0; i <= s_.HighestItem; ++i) {
      const auto at = static_cast<std::size_t>(i);
      const int location = s_.ItemLocation[at];
      const int noun = s_.ItemNoun[at];
      const int attributes = s_.ItemAttributes[at];
      if (i == 0 && !ItemZeroDeclared()) continue;
      std::string line = "item " + std::string(i == 0 ? "0 " : "") + item_names_[at] + " " +
                         Quote(s_.ItemName[at]);
      if (location == -1) {
        line += " carried";
      } else if (location != 0) {
        line += " at " + Room(location);
      }
      const std::string same = item_names_[at];
      // An item without a noun clause takes the noun that has the item's own name. An item lamp
      // with noun lamp therefore needs none, while key_2 with noun key gets "noun key", and an
      // item named like a noun but without one gets "noun none". Where no such default exists the
      // clause is written in any case, except for item 0.
      int default_noun = 0;
      for (int n = 0; n <= s_.HighestNoun; ++n)
        if (nouns_.names[static_cast<std::size_t>(n)] == same) default_noun = n;
      if (noun != default_noun || (default_noun == 0 && i != 0)) {
        if (noun == 0) {
          line += " noun none";
        } else {
          const std::string name = WordName(nouns_, noun);
          line += " noun " + (name.empty() ? Number(noun) : name);
        }
      }
      if (attributes == kLightAttribute) {
        line += " light";
      } else if (attributes != 0) {
        line += " attributes " + Number(attributes);
      }
      Line(line);
    }
  }

  void Overlays() {
    if (s_.HighestOverlay >= 0) Line("");
    for (int i = 0; i <= s_.HighestOverlay; ++i) {
      const OverlayEntry& o = s_.OverlayTable[static_cast<std::size_t>(i)];
      std::string line = "overlay " + Item(o.item) + " at " + Room(o.room);
      // Overlay pictures count from 1 by default, so entry 0 with picture 1 needs no clause.
      if (o.picture != i + 1) line += " picture " + Number(o.picture);
      Line(line);
    }
  }

  void Spares() {
    if (s_.HighestSpare < 0) return;
    std::string line = "\nspare ";
    for (int i = 0; i <= s_.HighestSpare; ++i)
      line += (i == 0 ? "" : ", ") + Number(s_.SpareNumbers[static_cast<std::size_t>(i)]);
    Line(line);
  }

  // Arguments.
  std::optional<std::string> Arg(ArgKind kind, int value) {
    // Some values stand for the noun the player typed and not for a fixed thing. The kinds that
    // allow them test for these first, because the value would otherwise be written as an ordinary
    // number.
    const auto typed = [value]() -> std::optional<std::string> {
      for (const NounArgumentInfo& info : kNounArguments)
        if (value == ValueOf(info.argument)) return std::string(info.name);
      return std::nullopt;
    };
    switch (kind) {
      case ArgKind::kItem:
        if (auto t = typed()) return t;
        return Item(value);
      case ArgKind::kRoom:
        return Room(value);
      case ArgKind::kItemLocation:
        if (auto t = typed()) return t;
        [[fallthrough]];
      case ArgKind::kLocation:
        return value == 0 ? "nowhere" : Room(value);
      case ArgKind::kAnyLocation:
        if (auto t = typed()) return t;
        // Zero means carried for this kind, while it means nowhere for the two location kinds
        // above.
        return value == 0 ? "carried" : Room(value);
      case ArgKind::kFlag:
        return FlagRef(value);
      case ArgKind::kCounter:
        if (value >= kCounterCount) return Number(value);
        return CounterRef(value);
      case ArgKind::kWord:
        if (auto t = typed()) return t;
        [[fallthrough]];
      case ArgKind::kNounWord: {
        if (value == 0) return "any";
        const std::string name = WordName(nouns_, value);
        return name.empty() ? Number(value) : name;
      }
      case ArgKind::kVerb: {
        const std::string name = WordName(verbs_, value);
        return name.empty() ? Number(value) : name;
      }
      case ArgKind::kMessageCode: {
        // Codes 0 to 51 are messages 0 to 51, and codes from 128 are messages from 52 up, so 130
        // is message 54. The codes between name no message and are written as numbers, as are
        // those past the highest message.
        const int m = value < 52 ? value : value - 76;
        if ((value >= 52 && value < 128) || m > s_.HighestMessage) return "code " + Number(value);
        return MessageRef(m);
      }
      case ArgKind::kRoomText:
        if (value < 76 || value - 76 > s_.HighestMessage) return "code " + Number(value);
        return MessageRef(value - 76);
      case ArgKind::kValue:
      case ArgKind::kPicture:
        return Number(value);
    }
    return std::nullopt;
  }

  std::optional<std::string> Pattern(std::string_view name, std::string_view pattern,
                                     std::span<const ArgKind> kinds, std::span<const int> values) {
    std::string out(name);
    std::vector<std::optional<std::string>> args;
    // Each value is rendered once and in argument order, whatever the order in the pattern,
    // because Arg may number messages and record flags. The pattern then only places the results:
    // "$1 with $2" gives the name, the first argument, the word with and the second.
    for (std::size_t i = 0; i < values.size(); ++i) args.push_back(Arg(kinds[i], values[i]));
    while (!pattern.empty()) {
      const std::size_t blank = pattern.find(' ');
      const std::string_view part = pattern.substr(0, blank);
      pattern = blank == std::string_view::npos ? std::string_view{} : pattern.substr(blank + 1);
      if (part.size() == 2 && part[0] == '$') {
        const auto& arg = args[static_cast<std::size_t>(part[1] - '1')];
        if (!arg) return std::nullopt;
        out += " " + *arg;
      } else {
        out += " " + std::string(part);
      }
    }
    return out;
  }

  // Conditions.
  std::optional<std::string> LeafText(const ConditionNode& leaf, bool negated) {
    const ConditionField& w = leaf.words[0];
    const int a = w.argument;
    const int b = leaf.words.size() > 1 ? leaf.words[1].argument : 0;
    // The text has room only for the argument of the second word. If that word carries a code as
    // well, the condition cannot be written without losing it.
    if (leaf.words.size() > 1 && leaf.words[1].code != 0) return std::nullopt;
    // A list that ends in the middle of a two-word condition.
    if (action_format::TakesSecondWord(w.code) && leaf.words.size() < 2) return std::nullopt;
    if (w.code == kControlCode) {
      if (a == control::kLooseWords) return "loose";
      if (a == control::kExactWords) return "exact";
      return "control " + Number(a);
    }
    const std::string va = Number(a), vb = Number(b);
    switch (w.code) {
      case 8: {
        const std::string name = *Arg(ArgKind::kFlag, a);
        // "not door_open" is how the separate test with code 9 is written. A negated code 8
        // therefore becomes "not flag door_open", which keeps the two apart when the source is
        // compiled. A name that is also a condition word needs the same prefix.
        if (negated || IsConditionKeyword(name) || a >= kFlagCount) return "flag " + name;
        return name;
      }
      case 9:
        return a < kFlagCount ? "not " + FlagRef(a) : "unset " + va;
      case 15:
        return "current <= " + va;
      case 16:
        return "current > " + va;
      case 19:
        return "current = " + va;
      case 17:
      case 18:
        // The second word holds another counter for these codes, but a plain number for 20 and 21.
        return CounterRef(a) + (w.code == 17 ? " = " : " > ") + CounterRef(b);
      case 20:
      case 21:
        return CounterRef(a) + (w.code == 20 ? " = " : " >= ") + vb;
      default:
        break;
    }
    const ConditionForm* form = ConditionFormFor(w.code);
    // Codes without a form are written by number. So is code 0 with an argument, for which its
    // form has no place.
    if (!form || (w.code == 0 && a != 0)) {
      if (action_format::TakesSecondWord(w.code))
        return "test " + Number(w.code) + " " + va + " " + vb;
      return "test " + Number(w.code) + " " + va;
    }
    const int values[2] = {a, b};
    return Pattern(form->name, form->pattern, form->kinds,
                   std::span<const int>(values, static_cast<std::size_t>(form->arity)));
  }

  std::string CounterRef(int slot) {
    if (slot >= kCounterCount) return "counter " + Number(slot);
    used_counters_.insert(slot);
    return counter_names_[slot];
  }

  std::optional<std::string> Render(const ConditionNode& node, bool top) {
    using K = ConditionNode::Kind;
    switch (node.kind) {
      case K::kLeaf:
        return LeafText(node, false);
      case K::kNot: {
        const ConditionNode& inner = node.parts[0];
        // Double negation and a negated steering word have no form in the source. Refusing them
        // here sends Conditions to the literal list.
        if (inner.kind == K::kNot) return std::nullopt;
        if (inner.kind == K::kLeaf && inner.words[0].code == kControlCode) return std::nullopt;
        auto text = inner.kind == K::kLeaf ? LeafText(inner, true) : Render(inner, false);
        if (!text) return std::nullopt;
        return "not " + *text;
      }
      case K::kGroup: {
        auto text = Render(node.parts[0], true);
        if (!text) return std::nullopt;
        return "(" + *text + ")";
      }
      case K::kAnd:
      case K::kOr:
      case K::kXor: {
        const char* op = node.kind == K::kAnd ? " and " : node.kind == K::kOr ? " or " : " xor ";
        std::string out;
        for (std::size_t i = 0; i < node.parts.size(); ++i) {
          const ConditionNode& part = node.parts[i];
          auto text = Render(part, false);
          if (!text) return std::nullopt;
          // A chain inside a chain is written in parentheses, which make a
          // group; only groups come out of the words as chains inside chains.
          if (IsChain(part)) return std::nullopt;
          out += (i == 0 ? "" : op) + *text;
        }
        (void)top;
        return out;
      }
    }
    return std::nullopt;
  }

  static bool IsChain(const ConditionNode& node) {
    return node.kind == ConditionNode::Kind::kAnd || node.kind == ConditionNode::Kind::kOr ||
           node.kind == ConditionNode::Kind::kXor;
  }

  std::optional<std::string> Conditions(const std::vector<ConditionField>& words) {
    // A lone zero word means no conditions at all. The empty string says so and differs from no
    // value, which means the list cannot be written.
    if (words.size() == 1 && words[0].code == 0 && words[0].argument == 0) return "";
    const std::string saved = pending_;
    const int saved_next = next_message_;
    const std::set<int> saved_inline = inline_;
    if (auto tree = RecoverConditions(words))
      if (auto text = Render(*tree, true)) return text;
    // The failed rendering may already have declared messages or written some in place, and the
    // literal one must start from the same numbering.
    pending_ = saved;
    next_message_ = saved_next;
    inline_ = saved_inline;
    return Render(LiteralConditions(words), true);
  }

  // Commands.
  std::optional<std::string> Commands(const std::vector<int>& numbers) {
    if (numbers.size() == 1 && numbers[0] == 0) return "";
    std::string out;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const int code = numbers[i];
      std::string text;
      if (code == 0) {
        text = "nothing";
      } else if (!action_format::IsCommand(code)) {
        const int m = code < 52 ? code : code - 76;
        if (m > s_.HighestMessage) {
          text = "op " + Number(code);
        } else {
          const std::string ref = MessageRef(m);
          // A message name alone is a command that prints it. Where it is also a command word, say
          // in front keeps it from being read as that command.
          text = ref.starts_with('"') || !IsCommandKeyword(ref) ? ref : "say " + ref;
        }
      } else {
        const int count = action_format::ArgumentCount(code);
        // The arguments must all lie inside the list: with five numbers, a command at index 3 that
        // takes two would need indexes 4 and 5, so the entry cannot be written as commands.
        if (i + static_cast<std::size_t>(count) >= numbers.size()) return std::nullopt;
        const std::span<const int> args(numbers.data() + i + 1, static_cast<std::size_t>(count));
        const CommandForm* form = CommandFormFor(code);
        if (code == CodeOf(Opcode::kFunction)) {
          const CommandForm* named = CommandFormFor(code, args[0]);
          // The first argument selects a named form. That form is used only if it shows the second
          // argument or the second is 0; otherwise the general form is kept so that the value is
          // not lost.
          if (named && (named->arity == 1 || args[1] == 0)) {
            form = named;
          }
        }
        std::optional<std::string> rendered;
        if (form && form->selector >= 0) {
          rendered = Pattern(form->name, form->pattern, form->kinds,
                             args.subspan(1, static_cast<std::size_t>(form->arity)));
        } else if (form) {
          rendered = Pattern(form->name, form->pattern, form->kinds, args);
        }
        if (!rendered) return std::nullopt;
        text = *rendered;
        i += static_cast<std::size_t>(count);
      }
      out += "  " + text + "\n";
    }
    return out;
  }

  std::optional<std::string> Entry(const EntryFields& e) {
    std::string head;
    if (e.verb != 0) {
      const std::string verb = WordName(verbs_, e.verb);
      head = "on " + (verb.empty() ? Number(e.verb) : verb);
      if (e.noun != 0) {
        const std::string noun = WordName(nouns_, e.noun);
        head += " " + (noun.empty() ? Number(e.noun) : noun);
      }
    } else {
      if (!e.match.empty()) return std::nullopt;
      if (e.noun == 0) {
        head = "then";
      } else if (!seen_verb_) {
        head = e.noun == 100 ? "auto" : "auto " + Number(e.noun) + "%";
      } else {
        head = "then " + Number(e.noun) + "%";
      }
    }
    std::string body;
    for (std::size_t i = 0; i < e.match.size();) {
      const int kind = e.match[i].kind;
      if (kind == 0) return std::nullopt;
      body += kind == 3 ? "  prep " : kind == 2 ? "  particle " : "  adverb ";
      const WordTableView& table = kind == 1 ? adverbs_ : prepositions_;
      // Neighbouring fields of one kind share a line, separated by commas. The inner loop moves i
      // on, and it runs at least once because kind was read from the field at i.
      for (bool first = true; i < e.match.size() && e.match[i].kind == kind; ++i, first = false) {
        const MatchField& m = e.match[i];
        std::string word = m.value == 0 ? "any" : m.value == 1 ? "none" : WordName(table, m.value);
        if (word.empty()) word = Number(m.value);
        body += (first ? "" : ", ") + word;
        if (kind == 2 && m.second_noun != 0) {
          const std::string noun = WordName(nouns_, m.second_noun);
          body += " " + (noun.empty() ? Number(m.second_noun) : noun);
        }
      }
      body += "\n";
    }
    // Conditions are rendered before commands because that is their order in the text, and the
    // messages they name are numbered in that order.
    const auto conditions = Conditions(e.conditions);
    if (!conditions) return std::nullopt;
    if (!conditions->empty()) body += "  if " + *conditions + "\n";
    const auto commands = Commands(e.commands);
    if (!commands) return std::nullopt;
    return head + "\n" + body + *commands + "end\n";
  }

  void Raw(std::span<const Int16> elements) {
    std::string line = "raw ";
    for (std::size_t i = 0; i < elements.size(); ++i) {
      line += Number(elements[i]);
      // Sixteen numbers go on each line, and the comma stays at the end of a broken line so that
      // the list carries on.
      if (i + 1 < elements.size()) line += (i % 16 == 15) ? ",\n    " : ", ";
    }
    Flush(line + "\n");
  }

  void Entries() {
    const std::span<const Int16> table(s_.ActionTable.data(),
                                       static_cast<std::size_t>(std::max(s_.HighestAction + 1, 0)));
    for (std::size_t at = 0; at < table.size();) {
      const auto entry = raw_actions_ ? std::nullopt : DecodeEntry(table, at);
      // An entry that does not decode gives no length, so the next one cannot be found and the
      // rest of the table goes out as one raw list. With raw_actions_ this happens at the first
      // element, which writes the whole table that way.
      if (!entry) {
        out_ += "\n";
        Raw(table.subspan(at));
        return;
      }
      auto text = Piece([&] { return Entry(entry->fields); });
      out_ += "\n";
      if (text) {
        Flush(*text);
      } else {
        // Only this entry becomes numbers, since its length is known and the following ones can
        // still be written in full.
        Raw(table.subspan(at, entry->elements));
      }
      // Set even when the entry was written raw, because its place in the table decides how later
      // entries without a verb are headed.
      if (entry->fields.verb != 0) seen_verb_ = true;
      at += entry->elements;
    }
  }

  const GameState& s_;
  bool raw_actions_;
  const SourceNames* given_ = nullptr;  // the source's names, from its map
  std::string out_;
  // Message declarations that are numbered already but not yet written; Flush moves them to out_.
  std::string pending_;
  // The number the compiler will give to the next message the source names.
  int next_message_ = 0;
  std::set<int> inline_;  // messages written as text where they are used
  bool allow_inline_ = true;
  // Set once the current piece holds a text in place. A declaration needed after that sets
  // item_conflict_, and Piece rejects the attempt.
  bool item_inlined_ = false;
  bool item_conflict_ = false;
  std::set<int> used_flags_, used_counters_;
  bool seen_verb_ = false;
  bool room_zero_declared_ = false;
  WordTableView verbs_, nouns_, prepositions_, adverbs_;
  Names things_;
  std::vector<std::string> room_names_, item_names_, message_names_;
  std::map<int, std::string> flag_names_, counter_names_;
};

}  // namespace

std::string Decompile(const GameState& state, const SourceNames* names) {
  // The source is compiled again as a check; where the action table does
  // not come back element for element, it is written as raw numbers. The
  // source's names are kept where the source they give compiles back.
  const auto comes_back = [&state](const std::string& source) {
    MemoryFileReader files;
    files.Add("decompiled.kvs", source);
    const CompileResult again = Compile("decompiled.kvs", files);
    // An empty difference means that the tables agree, so a source that compiles without errors
    // but gives other tables is refused as well.
    return again.ok() && TableDifference(*again.state, state).empty();
  };
  if (names) {
    std::string named = Decompiler(state, false, names).Run();
    if (comes_back(named)) return named;
  }
  std::string source = Decompiler(state, false, nullptr).Run();
  if (comes_back(source)) return source;
  // With the action table as plain numbers there is nothing left to fall back on, so this text is
  // returned as it is.
  return Decompiler(state, true, nullptr).Run();
}

}  // namespace korv::authoring
