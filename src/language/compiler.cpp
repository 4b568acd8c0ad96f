/*
 * Compiles adventure source into the tables of a game state, together with diagnostics, a source
 * map, name uses and a list of picture files. The source and its includes become one ordered list
 * of declarations, over which two passes run. Declare hands out numbers and names and turns texts
 * into messages; Define resolves references, which may point forward, and fills rooms, items,
 * overlays and action entries. Finish then sets the header values, highest numbers and fillers.
 * Errors are collected rather than thrown, so later steps must cope with declarations that failed,
 * often marked by the number -1.
 */
#include "language/compiler.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>

#include "database/text.h"
#include "engine/opcodes.h"
#include "language/action_encoding.h"
#include "language/condition_tree.h"
#include "language/lexer.h"
#include "language/syntax.h"
#include "language/vocabulary.h"
#include "platform/graphics.h"

namespace korv::authoring {

std::string GamePicture::FileName() const {
  // C++ keeps the sign in a remainder, so 1000 is added to bring negative numbers into 0 to 999.
  // Numbers that differ by a multiple of 1000 share a name: 'R' with 12 or with 1012 gives
  // R012.PAK.
  const int digits = ((number % 1000) + 1000) % 1000;
  std::string name(1, kind);
  name += static_cast<char>('0' + digits / 100);
  name += static_cast<char>('0' + digits / 10 % 10);
  name += static_cast<char>('0' + digits % 10);
  return name + ".PAK";
}

namespace {

// Counts the files open at once, the main file included: the main file and 31 nested includes
// pass, one more is refused.
constexpr int kMostIncludeDepth = 32;
constexpr int kMostActionNumber = action_format::kLargestNumber;
constexpr int kMostConditionArgument = action_format::kLargestConditionArgument;
// The order matters: the position of a direction is also the index of its exit in a declaration
// and its column in RoomTable.
constexpr std::string_view kDirections[] = {"north", "south", "east", "west", "up", "down"};

// A location with a negative file marks a name the compiler supplied itself. Messages, the use
// list and the source map leave such places out.
struct Symbol {
  int number = 0;
  SourceLocation where;
};
using Symbols = std::map<std::string, Symbol, std::less<>>;

// Looks at ASCII letters alone; bytes outside a to z do not count.
bool HasSmallLetter(std::string_view word) {
  return std::any_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// One of the four word tables with the numbers given so far.
struct WordTable {
  const char* what = "";
  std::span<std::string> entries;
  int first = 1;  // the number of the first entry a declaration takes
  // The lowest number a declaration without one may take. It never goes down, even when a filler
  // below first is given later.
  int next = 1;
  int highest = 0;
  std::vector<bool> given;  // entries the source declares, fillers not counted
  Symbols names;
  std::map<std::string, int, std::less<>> words;  // word -> first entry holding it
  bool full_reported = false;
};

// Holds the state of one compilation. Its parts depend on the order set in Run and share the name
// maps, the message list and the counters below, so an instance serves for a single run.
class Compiler {
 public:
  // The state is reached through result.state, which must already point to a GameState. The
  // references kept here tie the compiler to the caller's result.
  Compiler(FileReader& files, CompileResult& result)
      : files_(files), result_(result), state_(*result.state), d_(result.diagnostics) {}

  // Movement is expanded first so that its counters, texts and entries pass through both passes
  // like written ones. Slots without a number wait until the explicit numbers are known, and
  // Define starts when the names are complete, so an entry can use a room declared below it.
  // Finish needs the final counts. When not even the main file could be read, no tables are built.
  void Run(std::string_view main_path) {
    std::vector<Including> stack;
    Load(std::string(main_path), SourceLocation{}, stack);
    if (d_.FileCount() == 0) return;
    ExpandMovement();
    SetUpTables();
    for (Decl& decl : decls_) Declare(decl);
    AllocateSlots();
    for (Decl& decl : decls_) Define(decl);
    WarnOfExitsNobodyTakes();
    Finish();
    MapSource();
  }

 private:
  // Loading files, includes spliced in where they stand. A file is known
  // by its identity, not its path, so that "./x.kvs" and ".//x.kvs" are the
  // same file.
  struct Including {
    std::string path;
    std::string identity;
  };
  // Reads one file and appends its declarations to decls_. The stack holds the files being
  // included at the moment, while loaded_ holds the files read so far. A failure is reported at
  // the include and leaves the rest of the including file to be compiled.
  void Load(const std::string& path, SourceLocation from, std::vector<Including>& stack) {
    if (static_cast<int>(stack.size()) >= kMostIncludeDepth) {
      d_.Error(from, "includes nest more than " + std::to_string(kMostIncludeDepth) + " deep");
      return;
    }
    Result<SourceFile> source = files_.Read(path);
    if (!source) {
      const std::string& why = source.error().message;
      d_.Error(from, "cannot read the file '" + path + "'" + (why.empty() ? "" : ": " + why));
      return;
    }
    const std::string& identity = source->identity;
    const auto cycle = std::find_if(stack.begin(), stack.end(), [&](const Including& file) {
      return file.identity == identity;
    });
    // Has to come before the loaded_ test: a file still open is in loaded_ too, and the cycle
    // would pass without a word. If a includes b and b includes a, the chain reads "a includes b
    // includes a".
    if (cycle != stack.end()) {
      std::string chain;
      for (auto file = cycle; file != stack.end(); ++file) chain += file->path + " includes ";
      d_.Error(from, "'" + path + "' includes itself: " + chain + path);
      return;
    }
    // A file included a second time, with no cycle, is skipped silently, so a shared file declares
    // its names once.
    if (!loaded_.insert(identity).second) return;
    // The text is moved into the diagnostics, and the lexer reads it from there; source->text must
    // not be used after this. The identity is a separate field and stays valid.
    const int file = d_.AddFile(path, std::move(source->text));
    std::deque<Decl> decls = Parse(Lex(d_.FileText(file), file, d_), d_);
    stack.push_back({path, identity});
    // The recursion stands in the middle of the loop, so an included file's declarations land
    // between those before and after the include. Numbering and entry order rely on this.
    for (Decl& decl : decls) {
      if (decl.kind == DeclKind::kInclude) {
        Load(IncludedPath(path, decl.text->text), decl.text->where, stack);
      } else {
        decls_.push_back(std::move(decl));
      }
    }
    stack.pop_back();
  }

  // "movement standard" stands for the entries of the usual movement: for
  // each direction verb of the adventure (a verb named north, south, east,
  // west, up or down), an entry that reads the exit of the player's room
  // that way, one that takes the player through it, redraws and describes
  // the new room, and one that says there is no way. They are written as
  // source, stand where the declaration stands (so that the author's own
  // entries before it come first) and are placed at the declaration.
  void ExpandMovement() {
    // Verbs are known here by the name they will get in DeclareWords: the written one, or the
    // automatic one made from the first word. Numbers are not needed yet.
    std::set<std::string, std::less<>> verbs;
    for (const Decl& decl : decls_)
      if (decl.kind == DeclKind::kWords && decl.keyword == "verb")
        verbs.insert(decl.name.empty() && !decl.words.empty()
                         ? AutomaticWordName(decl.words[0].text, true)
                         : decl.name);
    bool counters_declared = false;
    for (auto at = decls_.begin(); at != decls_.end();) {
      if (at->kind != DeclKind::kMovement) {
        ++at;
        continue;
      }
      // Moved out before the erase destroys it. Erasing from and inserting into a deque invalidate
      // its iterators, so at is taken anew from each call's result.
      const Decl movement = std::move(*at);
      at = decls_.erase(at);
      std::string source;
      // Several movement declarations share one pair of counters; declaring them again would be an
      // error for a name given twice.
      if (!counters_declared) source += "counter movement_column\ncounter movement_exit\n";
      counters_declared = true;
      const std::string no_way =
          movement.name.empty() ? "\"I can't go that way.\"" : "say " + movement.name;
      bool answered = false;
      // The index of the direction doubles as the column of its exit in the room table, which the
      // generated entry puts in movement_column.
      for (std::size_t way = 0; way < kDirectionNames.size(); ++way) {
        if (!verbs.contains(kDirectionNames[way])) continue;
        answered = true;
        // The three entries work as a chain. The first stores the exit in movement_exit and
        // continues; of the next two, one tests for an exit other than zero and moves the player,
        // the other tests for zero and answers that there is no way.
        source += std::string("on ") + kDirectionNames[way] +
                  "\n  let movement_column = " + std::to_string(way) +
                  "\n  read_cell movement_exit room player_room column movement_column"
                  "\n  continue\nend\n"
                  "then\n  if not zero movement_exit\n"
                  "  copy movement_exit to player_room  set redraw  draw_room  describe\nend\n"
                  "then\n  if zero movement_exit\n  " +
                  no_way + "\nend\n";
      }
      if (!answered)
        d_.Warning(movement.where,
                   "no verb is named north, south, east, west, up or down, so the movement "
                   "answers no direction; name the direction verbs so (verb north: N, NORTH)");
      std::deque<Decl> made = Parse(Lex(source, movement.where.file, d_), d_);
      // Places from lexing the generated source would point into text the author never wrote, so
      // they are replaced by that of the declaration. The author's own text goes in after parsing,
      // which spares quoting it as source.
      for (Decl& decl : made) {
        PlaceAt(decl, movement.where);
        // The text where there is no way is the author's, as it was read.
        if (movement.text)
          for (Command& command : decl.entry.commands)
            if (command.message && !command.args.empty() &&
                command.args[0].kind == Ref::Kind::kText)
              command.args[0].text = movement.text->text;
      }
      // insert returns the first new declaration, and stepping over all of them keeps the loop
      // from looking at its own output.
      at = decls_.insert(at, std::make_move_iterator(made.begin()),
                         std::make_move_iterator(made.end()));
      at += static_cast<std::ptrdiff_t>(made.size());
    }
  }

  static void PlaceAt(Ref& ref, SourceLocation where) { ref.where = where; }
  static void PlaceAt(Condition& condition, SourceLocation where) {
    condition.where = where;
    for (Ref& arg : condition.args) PlaceAt(arg, where);
    for (Condition& part : condition.parts) PlaceAt(part, where);
  }
  // Covers the parts that generated declarations have: names, numbers, the verb, the condition
  // tree and the command arguments. An expansion with a noun or a match list would need those
  // placed here as well.
  static void PlaceAt(Decl& decl, SourceLocation where) {
    decl.where = decl.name_where = decl.number_where = where;
    Entry& entry = decl.entry;
    entry.where = where;
    PlaceAt(entry.verb, where);
    if (entry.condition) PlaceAt(*entry.condition, where);
    for (Command& command : entry.commands) {
      command.where = where;
      for (Ref& arg : command.args) PlaceAt(arg, where);
    }
  }

  // Exits move nobody by themselves: an entry has to take the player
  // through them. A game whose rooms have exits and whose entries never
  // move the player most likely lacks them.
  void WarnOfExitsNobodyTakes() {
    if (first_exit_where_.file < 0) return;
    for (const Decl& decl : decls_) {
      if (decl.kind == DeclKind::kRaw) return;  // raw elements may move the player
      if (decl.kind != DeclKind::kEntry) continue;
      for (const Command& command : decl.entry.commands) {
        // goto is looked for both as a plain code and as a named command form. A mention of
        // player_room as an argument is enough, even where it is merely read, so in doubt the
        // warning is not given.
        const int goto_code = CodeOf(Opcode::kGoto);
        if (command.code == goto_code || (command.form && command.form->code == goto_code)) return;
        for (const Ref& arg : command.args)
          if (arg.kind == Ref::Kind::kName && arg.name == "player_room") return;
      }
    }
    d_.Warning(first_exit_where_,
               "rooms have exits, but no entry moves the player; write "
               "\"movement standard\" for the usual movement, or entries "
               "with goto");
  }

  // Ties the four word tables to their arrays in the game state and enters the names that exist
  // without being declared. Prepositions start at 2 because a match list uses 0 for any word and 1
  // for no word.
  void SetUpTables() {
    verbs_ = {"verb", state_.VerbTable, 1, 1, 0, {}, {}, {}, false};
    nouns_ = {"noun", state_.NounTable, 1, 1, 0, {}, {}, {}, false};
    prepositions_ = {"preposition", state_.PrepositionTable, 2, 2, 1, {}, {}, {}, false};
    adverbs_ = {"adverb", state_.AdverbTable, 1, 1, 0, {}, {}, {}, false};
    for (WordTable* table : {&verbs_, &nouns_, &prepositions_, &adverbs_})
      table->given.assign(table->entries.size(), false);
    // Message 0 belongs to the prompt. Its place is taken here so that the first text of the
    // source becomes message 1 and a prompt declaration can fill it at any time.
    messages_.push_back("");
    message_names_["prompt"] = {0, {}};
    // A room without a text of its own is described by message 0, so that
    // its description code names a message.
    for (auto& row : state_.RoomTable) row[room_column::kDescription] = 76;
    for (const ReservedSlot& slot : ReservedFlags())
      flags_[std::string(slot.name)] = {slot.slot, {}};
    for (const ReservedSlot& slot : ReservedCounters())
      counters_[std::string(slot.name)] = {slot.slot, {}};
    // Reserved slots count as taken, so AllocateSlots never gives one to a name of the author's.
    for (const ReservedSlot& slot : ReservedFlags()) flag_taken_.insert(slot.slot);
    for (const ReservedSlot& slot : ReservedCounters()) counter_taken_.insert(slot.slot);
    constants_["light"] = {kLightAttribute, {}};
  }

  // Names.
  bool CheckName(const Decl& decl, std::string_view what) {
    if (IsValueKeyword(decl.name) || IsDeclarationKeyword(decl.name)) {
      d_.Error(decl.name_where, "'" + decl.name + "' is a word of the language and cannot name " +
                                    std::string(what));
      return false;
    }
    return true;
  }

  // The first declaration of a name keeps it; a second is an error and changes nothing. The
  // earlier line is quoted if there is one, which names supplied by the compiler lack.
  bool AddName(Symbols& names, const std::string& name, int number, SourceLocation where,
               std::string_view what) {
    const auto [found, added] = names.emplace(name, Symbol{number, where});
    if (added) {
      NoteUse(names, name, number, where, true);
      return true;
    }
    std::string message = "there is already " + std::string(what) + " named '" + name + "'";
    if (found->second.where.file >= 0)
      message += " (line " + std::to_string(found->second.where.line) + ")";
    d_.Error(where, message);
    return false;
  }

  // Gives the declaration its number in a numbered table; -1 when it does
  // not fit.
  int TakeNumber(const Decl& decl, int& next, int capacity, const char* what, bool& reported) {
    // Given numbers must rise through the source, gaps allowed. With next at 5, the number 9 is
    // accepted and next becomes 10; a later 7 is refused. On failure next stays as it was, so the
    // following declarations are not disturbed.
    int number = next;
    if (decl.number) {
      if (*decl.number < next) {
        d_.Error(decl.number_where, std::string(what) + " " + std::to_string(*decl.number) +
                                        " is already given; the next free number is " +
                                        std::to_string(next));
        return -1;
      }
      // The written number is a long long. Cutting it to the capacity before the cast avoids
      // overflow, and the test below still refuses it.
      number = static_cast<int>(std::min<long long>(*decl.number, capacity));
    }
    if (number >= capacity) {
      // The caller keeps the flag, so a table that overflows is reported once and not for each
      // further declaration.
      if (!reported)
        d_.Error(decl.where, std::string("too many: there is room for ") +
                                 std::to_string(capacity) + " " + what + "s, numbered 0 to " +
                                 std::to_string(capacity - 1));
      reported = true;
      return -1;
    }
    next = number + 1;
    return number;
  }

  // Reports a text that is too long but does not shorten it or stop; the caller goes on with the
  // text as written.
  void CheckText(const std::string& text, SourceLocation where, const char* what) {
    if (text.size() > kMaxText)
      d_.Error(where, std::string(what) + " has " + std::to_string(text.size()) +
                          " characters; a text holds at most 255");
  }

  // Messages.
  int NewMessage(const std::string& text, SourceLocation where) {
    if (static_cast<int>(messages_.size()) >= kMessageCapacity) {
      if (!messages_full_)
        d_.Error(where, "too many messages: there is room for 301, numbered 0 to 300");
      messages_full_ = true;
      return -1;
    }
    CheckText(text, where, "this text");
    // Recorded before push_back, while the size is still the number this message is about to get.
    // Returning size - 1 afterwards gives that same number.
    result_.source_map.messages[static_cast<int>(messages_.size())] = where;
    messages_.push_back(text);
    return static_cast<int>(messages_.size()) - 1;
  }

  // A text written where it is used; the same text written twice is one
  // message.
  int InlineMessage(const std::string& text, SourceLocation where) {
    // Begins at 1 so that a text equal to the prompt's name does not become message 0, which
    // prints nothing as a command. The search also finds declared messages, while a message
    // declaration always takes a new number.
    for (std::size_t i = 1; i < messages_.size(); ++i)
      if (messages_[i] == text) return static_cast<int>(i);
    return NewMessage(text, where);
  }

  // Turns a text written in place into a reference to its message number.
  void AllocateText(Ref& ref) {
    // The text stays in the reference after its kind changes to a number: Mismatch looks at it to
    // tell a written text from a message number. When the message table is full the reference gets
    // 0, the error having been reported.
    if (ref.kind != Ref::Kind::kText) return;
    const int number = InlineMessage(ref.text, ref.where);
    ref.kind = Ref::Kind::kNumber;
    ref.qualifier = "message";
    ref.number = std::max(number, 0);
  }

  void AllocateTexts(Condition& condition) {
    for (Ref& arg : condition.args) AllocateText(arg);
    for (Condition& part : condition.parts) AllocateTexts(part);
  }

  // The first pass: numbers and names, in the order of the source.
  void Declare(Decl& decl) {
    // Changes declarations in place: rooms and items get their final number, texts written in
    // place become message numbers. Overlays, special pictures, spare numbers and raw elements
    // hand out no names and are left to Define.
    switch (decl.kind) {
      case DeclKind::kHeader:
        DeclareHeader(decl);
        return;
      case DeclKind::kWords:
        DeclareWords(decl);
        return;
      case DeclKind::kSubstitution:
        DeclareSubstitution(decl);
        return;
      case DeclKind::kRoom:
        DeclareNumbered(decl, next_room_, highest_room_, kRoomCapacity, "room", rooms_full_,
                        rooms_);
        // A room that was refused a number has -1 by now, and its text takes up no message.
        if (decl.text && decl.text->kind == Ref::Kind::kText && *decl.number >= 0)
          AllocateText(*decl.text);
        return;
      case DeclKind::kItem:
        DeclareNumbered(decl, next_item_, highest_item_, kItemCapacity, "item", items_full_,
                        items_);
        return;
      case DeclKind::kMessage: {
        // The message gets its number even if its name is then refused, so the numbers of later
        // messages do not depend on that error.
        const int number = NewMessage(decl.text->text, decl.text->where);
        if (number >= 0 && CheckName(decl, "a message"))
          AddName(message_names_, decl.name, number, decl.name_where, "a message");
        return;
      }
      case DeclKind::kSlot:
        DeclareSlot(decl);
        return;
      case DeclKind::kConstant:
        if (*decl.number < -32768 || *decl.number > 32767)
          d_.Error(decl.number_where, "a constant is a number from -32768 to 32767");
        if (CheckName(decl, "a constant"))
          AddName(constants_, decl.name, static_cast<int>(*decl.number), decl.name_where,
                  "a constant");
        return;
      case DeclKind::kEntry:
        // Texts are numbered in the order they stand in the source.
        if (decl.entry.condition) AllocateTexts(*decl.entry.condition);
        for (Command& command : decl.entry.commands)
          for (Ref& arg : command.args) AllocateText(arg);
        return;
      case DeclKind::kHighest:
        DeclareHighest(decl);
        return;
      default:
        return;
    }
  }

  // A room or an item: the next number, or the one given; number 0, a
  // filler, may be given before the rest.
  void DeclareNumbered(Decl& decl, int& next_free, int& highest, int capacity, const char* what,
                       bool& full, Symbols& names) {
    // Number 0 is let through while no numbered entry has been placed yet, by starting TakeNumber
    // at 0. The maximum below keeps next_free at 1 afterwards, so the first ordinary room or item
    // is still number 1.
    int next = decl.number && *decl.number == 0 && next_free == 1 ? 0 : next_free;
    const int number = TakeNumber(decl, next, capacity, what, full);
    next_free = std::max(next_free, next);
    // The result is written back for the second pass, where -1 makes DefineRoom and DefineItem
    // skip the declaration.
    decl.number = number;
    if (number < 0) return;
    highest = std::max(highest, number);
    const std::string article = std::string(what) == "item" ? "an item" : "a room";
    if (CheckName(decl, article)) AddName(names, decl.name, number, decl.name_where, article);
  }

  void DeclareHeader(const Decl& decl) {
    // Handles just the header texts. Numbers such as the start room may name things declared later
    // and wait for HeaderValues; the place stored here tells it which of several equal headers
    // counts.
    const auto [found, added] = header_seen_.emplace(decl.keyword, decl.where);
    if (!added) {
      d_.Error(decl.where, "'" + decl.keyword + "' is already given on line " +
                               std::to_string(found->second.line));
      return;
    }
    if (decl.keyword == "prompt") {
      CheckText(decl.text->text, decl.text->where, "the prompt's name");
      messages_[0] = decl.text->text;
    } else if (decl.keyword == "game") {
      CheckText(decl.text->text, decl.text->where, "the game's name");
      state_.DatabaseIdentifier = decl.text->text;
    }
  }

  WordTable& TableOf(std::string_view keyword) {
    if (keyword == "verb") return verbs_;
    if (keyword == "noun") return nouns_;
    if (keyword == "preposition") return prepositions_;
    return adverbs_;
  }

  void DeclareWords(Decl& decl) {
    WordTable& table = TableOf(decl.keyword);
    int next = table.next;
    // Number 0, or for prepositions also 1, lies below the table's first ordinary number. Starting
    // at 0 allows it at any point, and the maximum below keeps table.next from falling back.
    if (decl.number && *decl.number < table.first) next = 0;  // fillers may be given again
    const int number = TakeNumber(decl, next, static_cast<int>(table.entries.size()), table.what,
                                  table.full_reported);
    if (number < 0) return;
    table.next = std::max(table.next, next);
    table.highest = std::max(table.highest, number);
    std::string text;
    if (decl.raw) {
      text = decl.raw->text;
    } else {
      // Words are stored between commas, so N and NORTH become ",N,NORTH,". A raw entry is taken
      // as it is written, without the checks on its words.
      text = ",";
      for (const WordElement& word : decl.words) {
        text += word.text + ",";
        if (HasSmallLetter(word.text))
          d_.Warning(word.where, "'" + word.text +
                                     "' has small letters; the player's line is read in "
                                     "capitals, so it never matches");
        // Words ending in '#' and the word "*" stay out of the duplicate check, so several entries
        // may hold them without a warning.
        if (word.text.ends_with('#') || word.text == "*") continue;
        // emplace keeps the first number for a word. The same word repeated within one entry has
        // the same number and gives no warning.
        const auto [found, added] = table.words.emplace(word.text, number);
        if (!added && found->second != number)
          d_.Warning(word.where, "'" + word.text + "' is also " + table.what + " " +
                                     std::to_string(found->second) +
                                     "; the player's word always means the first");
      }
    }
    CheckText(text, decl.where, "this word entry");
    table.entries[static_cast<std::size_t>(number)] = text;
    table.given[static_cast<std::size_t>(number)] = true;
    std::string name = decl.name;
    SourceLocation where = decl.name_where;
    // An entry without a name is named after its first word. If that gives no name, or one already
    // in use, the entry quietly stays unnamed; a name the author wrote goes on to AddName, where a
    // clash is an error.
    if (name.empty() && !decl.words.empty()) {
      const bool word_place = &table == &verbs_ || &table == &nouns_;
      name = AutomaticWordName(decl.words[0].text, word_place);
      where = decl.words[0].where;
      if (name.empty() || table.names.contains(name)) return;
    } else if (name.empty()) {
      return;
    } else if (name == "any" || name == "none") {
      d_.Error(where, "'" + name + "' is a word of the language and cannot name " + table.what);
      return;
    }
    AddName(table.names, name, number, where, std::string("a ") + table.what);
  }

  void DeclareSubstitution(const Decl& decl) {
    if (substitution_count_ >= kSubstitutionCapacity) {
      // The count goes one past the capacity so that the error appears at the first substitution
      // too many. Finish cuts the count back before using it.
      if (substitution_count_ == kSubstitutionCapacity)
        d_.Error(decl.where, "too many substitutions: there is room for 101");
      ++substitution_count_;
      return;
    }
    std::string text;
    if (decl.raw) {
      text = decl.raw->text;
    } else {
      text = ",";
      for (const WordElement& word : decl.words) {
        text += word.text + ",";
        // Commas separate the parts of the stored text, so a comma inside a replacement would
        // split it in two.
        if (word.text.starts_with('=') && word.text.find(',') != std::string::npos)
          d_.Error(word.where, "a replacement cannot hold a comma");
        if (HasSmallLetter(word.text))
          d_.Warning(word.where, "'" + word.text +
                                     "' has small letters; substitutions work on the line in "
                                     "capitals");
      }
    }
    CheckText(text, decl.where, "this substitution");
    state_.SubstitutionTable[static_cast<std::size_t>(substitution_count_++)] = text;
  }

  void DeclareSlot(Decl& decl) {
    const bool flag = decl.keyword == "flag";
    if (!CheckName(decl, flag ? "a flag" : "a counter")) return;
    if (!decl.number) {
      // The pointer stays valid because decls_ no longer grows or shrinks once ExpandMovement is
      // done.
      pending_slots_.push_back(&decl);
      return;
    }
    if (*decl.number < 0 || *decl.number > 63) {
      d_.Error(decl.number_where,
               std::string(flag ? "flags" : "counters") + " are numbered 0 to 63");
      return;
    }
    // Two names may be given the same slot number; the set just keeps AllocateSlots away from it.
    // Names, not numbers, must be unique.
    const int slot = static_cast<int>(*decl.number);
    (flag ? flag_taken_ : counter_taken_).insert(slot);
    AddName(flag ? flags_ : counters_, decl.name, slot, decl.name_where,
            flag ? "a flag" : "a counter");
  }

  // Slots without a number take the lowest ones free, in the order declared.
  void AllocateSlots() {
    // The automatic choice starts at flag 1 but at counter 0, so flag 0 is reached by an explicit
    // number alone. With flags 1 and 3 taken, two flags without numbers get 2 and 4.
    int next_flag = 1;
    int next_counter = 0;
    for (Decl* decl : pending_slots_) {
      const bool flag = decl->keyword == "flag";
      std::set<int>& taken = flag ? flag_taken_ : counter_taken_;
      int& next = flag ? next_flag : next_counter;
      while (next < 64 && taken.contains(next)) ++next;
      if (next >= 64) {
        d_.Error(decl->name_where, std::string("no ") + (flag ? "flag" : "counter") +
                                       " is left for '" + decl->name + "'");
        continue;
      }
      taken.insert(next);
      AddName(flag ? flags_ : counters_, decl->name, next, decl->name_where,
              flag ? "a flag" : "a counter");
    }
  }

  void DeclareHighest(const Decl& decl) {
    // Keeps a copy of the first declaration for each table name; Highest looks it up once the real
    // counts are known.
    if (!highest_given_.emplace(decl.name, decl).second)
      d_.Error(decl.where, "the highest number of the " + decl.name + " is already given");
  }

  // Remembers a declared or resolved name for the editor's navigation.
  // Names the compiler gives by itself have no place and are left out.
  void NoteUse(const Symbols& names, const std::string& name, int number, SourceLocation where,
               bool declaration) {
    if (where.file < 0) return;
    // The kind follows from the address of the map passed in, not from its contents. Callers must
    // therefore pass the member map itself, never a copy, or the use is lost.
    const std::pair<const Symbols*, NameKind> kinds[] = {
        {&rooms_, NameKind::kRoom},
        {&items_, NameKind::kItem},
        {&message_names_, NameKind::kMessage},
        {&flags_, NameKind::kFlag},
        {&counters_, NameKind::kCounter},
        {&constants_, NameKind::kConstant},
        {&verbs_.names, NameKind::kVerb},
        {&nouns_.names, NameKind::kNoun},
        {&prepositions_.names, NameKind::kPreposition},
        {&adverbs_.names, NameKind::kAdverb}};
    for (const auto& [symbols, kind] : kinds)
      if (symbols == &names) result_.uses.push_back({kind, name, number, where, declaration});
  }

  // Resolving names.
  std::optional<long long> Find(const Symbols& names, const Ref& ref, std::string_view what) {
    const auto found = names.find(ref.name);
    if (found != names.end()) {
      NoteUse(names, ref.name, found->second.number, ref.where, false);
      return found->second.number;
    }
    // Callers pass either "a room" or plain "room". The article is cut off because the message
    // supplies its own wording: "there is no room named".
    if (what.starts_with("a ")) what.remove_prefix(2);
    if (what.starts_with("an ")) what.remove_prefix(3);
    d_.Error(ref.where, "there is no " + std::string(what) + " named '" + ref.name + "'" +
                            NameHint(names, ref.name, what));
    return std::nullopt;
  }

  // What to do about a name that is not of the kind wanted: it names
  // another kind of thing, or one of the kind is spelt nearly so, or it is
  // yet to be declared.
  std::string NameHint(const Symbols& names, std::string_view name, std::string_view what) {
    // A name found under another kind is the better hint and is tried before spelling. The table
    // being searched is skipped, since the name is known to be missing there.
    const std::pair<const char*, const Symbols*> kinds[] = {
        {"a room", &rooms_},       {"an item", &items_},           {"a flag", &flags_},
        {"a counter", &counters_}, {"a message", &message_names_}, {"a constant", &constants_},
        {"a verb", &verbs_.names}, {"a noun", &nouns_.names}};
    for (const auto& [kind, symbols] : kinds)
      if (symbols != &names && symbols->contains(name))
        return "; '" + std::string(name) + "' is " + kind;
    std::string_view nearest;
    // The comparison is strict, so 3 admits distances 1 and 2: "celar" suggests "cellar" at
    // distance 1. Among equally near names the first in alphabetical order wins, as the map is
    // sorted.
    std::size_t nearest_distance = 3;  // a slip of one or two letters
    for (const auto& [known, symbol] : names) {
      const std::size_t distance = EditDistance(name, known);
      if (distance < nearest_distance) nearest = known, nearest_distance = distance;
    }
    if (!nearest.empty()) return "; did you mean '" + std::string(nearest) + "'?";
    return "; declare it (" + std::string(what) + " " + std::string(name) + " ...)";
  }

  // The number of letters to insert, delete or change to turn a into b.
  static std::size_t EditDistance(std::string_view a, std::string_view b) {
    // Keeps a single row of the edit table. After round i, row[j] is the distance between the
    // first i letters of a and the first j of b. From "cat" to "cot" the last element ends at 1,
    // for the one changed letter.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
      std::size_t diagonal = row[0];
      row[0] = i;
      for (std::size_t j = 1; j <= b.size(); ++j) {
        // The old row[j] is needed twice: for this step's deletion and, as diagonal, for the next
        // step's replacement. It is saved before being overwritten.
        const std::size_t above = row[j];
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
        diagonal = above;
      }
    }
    return row[b.size()];
  }

  // Always returns nothing, so that a caller can report and leave in one statement.
  std::optional<long long> Mismatch(const Ref& ref, std::string_view expected) {
    std::string written = ref.name.empty() ? "this" : "'" + ref.name + "'";
    // A text written in place is a message number by now, its text kept.
    const bool text =
        ref.kind == Ref::Kind::kText || (ref.qualifier == "message" && !ref.text.empty());
    if (text) written = "a text";
    if (ref.kind == Ref::Kind::kNoun || ref.kind == Ref::Kind::kNoun2 ||
        ref.kind == Ref::Kind::kWith)
      written += " (which stands for the typed word's item or word)";
    // A text where a command wants a value is most often a print of it:
    // the text alone is that.
    const std::string fix = text ? "; a text alone in the commands prints it (write it without "
                                   "the command), and a message name stands for its text"
                                 : "";
    d_.Error(ref.where, written + " cannot stand here; expected " + std::string(expected) + fix);
    return std::nullopt;
  }

  bool QualifierFits(const Ref& ref, std::string_view table) {
    // A reference without a qualifier fits every table; a written one must match, so "room cellar"
    // is refused where an item is wanted.
    return ref.qualifier.empty() || ref.qualifier == table;
  }

  std::optional<long long> Named(const Ref& ref, std::string_view table, const Symbols& names,
                                 std::string_view what) {
    if (!QualifierFits(ref, table)) return Mismatch(ref, what);
    return Find(names, ref, what);
  }

  std::optional<long long> Message(const Ref& ref) {
    if (ref.kind == Ref::Kind::kNumber && (ref.qualifier.empty() || ref.qualifier == "message")) {
      // In the second pass the message list is complete, so a number may refer to a message that
      // stands further down in the source.
      if (ref.number < 0 || ref.number >= static_cast<long long>(messages_.size())) {
        d_.Error(ref.where, "there is no message " + std::to_string(ref.number));
        return std::nullopt;
      }
      return ref.number;
    }
    if (ref.kind == Ref::Kind::kName) return Named(ref, "message", message_names_, "a message");
    return Mismatch(ref, "a message");
  }

  // Messages below 52 are their own code and the rest are moved up by 76: 51 stays 51, 52 becomes
  // 128, 300 becomes 376. Room texts do not use this split; they add 76 to every number.
  static long long MessageCode(long long message) { return message < 52 ? message : message + 76; }

  // Turns a reference into the number its place in the table needs, or reports why it cannot stand
  // there. The range is not checked here; callers pass the result through InRange with the limits
  // of their own field.
  std::optional<long long> Resolve(const Ref& ref, ArgKind kind) {
    using R = Ref::Kind;
    // A plain number is accepted as written for the other kinds. Message kinds still have to turn
    // it into a code, and a number marked as a message must go on to the switch, where a text in
    // the wrong place is reported.
    if (ref.kind == R::kNumber && ref.qualifier != "message" && kind != ArgKind::kMessageCode &&
        kind != ArgKind::kRoomText)
      return ref.number;
    const bool typed_word = ref.kind == R::kNoun || ref.kind == R::kNoun2 || ref.kind == R::kWith;
    const NounArgument typed_argument = ref.kind == R::kNoun    ? NounArgument::kNoun
                                        : ref.kind == R::kNoun2 ? NounArgument::kNoun2
                                                                : NounArgument::kWith;
    // Has a meaning just where typed_word is true; for other references it holds the value for
    // kWith and is not used.
    const long long typed = ValueOf(typed_argument);
    switch (kind) {
      case ArgKind::kItem:
        if (typed_word) return typed;
        if (ref.kind == R::kName) return Named(ref, "item", items_, "an item");
        return Mismatch(ref, "an item");
      case ArgKind::kRoom:
        if (ref.kind == R::kName) return Named(ref, "room", rooms_, "a room");
        return Mismatch(ref, "a room");
      case ArgKind::kItemLocation:
        if (typed_word) return typed;
        [[fallthrough]];
      case ArgKind::kLocation:
        // Here 0 means nowhere, while in the kAnyLocation case below 0 stands for carried. The two
        // kinds must not be exchanged.
        if (ref.kind == R::kNowhere) return 0;
        if (ref.kind == R::kCarried) {
          d_.Error(ref.where,
                   "carried (-1) cannot be stored in the action table; give the item with "
                   "'give' or test it with 'carried'");
          return std::nullopt;
        }
        if (ref.kind == R::kName) return Named(ref, "room", rooms_, "a room");
        return Mismatch(ref, "a room or nowhere");
      case ArgKind::kAnyLocation:
        if (typed_word) return typed;
        if (ref.kind == R::kCarried) return 0;
        if (ref.kind == R::kName) return Named(ref, "room", rooms_, "a room");
        return Mismatch(ref, "a room or carried");
      case ArgKind::kFlag:
        if (ref.kind == R::kName) return Named(ref, "flag", flags_, "a flag");
        return Mismatch(ref, "a flag");
      case ArgKind::kCounter:
        if (ref.kind == R::kName) return Named(ref, "counter", counters_, "a counter");
        return Mismatch(ref, "a counter");
      case ArgKind::kWord:
        if (typed_word) return typed;
        [[fallthrough]];
      case ArgKind::kNounWord:
        if (ref.kind == R::kAny) return 0;
        if (ref.kind == R::kName) return Named(ref, "word", nouns_.names, "a noun");
        return Mismatch(ref, "a noun");
      case ArgKind::kVerb:
        if (ref.kind == R::kName) return Named(ref, "verb", verbs_.names, "a verb");
        return Mismatch(ref, "a verb");
      case ArgKind::kMessageCode:
        if (ref.kind == R::kCode) return ref.number;
        if (auto m = Message(ref)) return MessageCode(*m);
        return std::nullopt;
      case ArgKind::kRoomText:
        if (ref.kind == R::kCode) return ref.number;
        if (auto m = Message(ref)) return *m + 76;
        return std::nullopt;
      case ArgKind::kPicture:
        // A picture may be named through a constant alone; the name of a room or an item is not
        // looked up here.
        if (ref.kind == R::kName) return Named(ref, "constant", constants_, "a constant");
        return Mismatch(ref, "a picture number");
      case ArgKind::kValue:
        return Value(ref);
    }
    return std::nullopt;
  }

  // A plain number: written, a constant, or the number of a named thing.
  std::optional<long long> Value(const Ref& ref) {
    using R = Ref::Kind;
    if (ref.kind == R::kNumber && ref.qualifier == "message") return Message(ref);
    if (ref.kind == R::kNumber) return ref.number;
    if (ref.kind != R::kName) return Mismatch(ref, "a number");
    const std::string& q = ref.qualifier;
    if (q == "room") return Find(rooms_, ref, "room");
    if (q == "item") return Find(items_, ref, "item");
    if (q == "flag") return Find(flags_, ref, "flag");
    if (q == "counter") return Find(counters_, ref, "counter");
    if (q == "verb") return Find(verbs_.names, ref, "verb");
    if (q == "word") return Find(nouns_.names, ref, "noun");
    if (q == "message") return Message(ref);
    if (q == "constant") return Find(constants_, ref, "constant");
    // A bare name is looked up among constants, rooms and items, and must have exactly one meaning
    // there. Flags, counters, verbs, nouns and messages need their qualifier, such as "flag lit".
    std::vector<std::pair<const char*, int>> meanings;
    if (auto c = constants_.find(ref.name); c != constants_.end())
      meanings.emplace_back("constant", c->second.number);
    if (auto r = rooms_.find(ref.name); r != rooms_.end())
      meanings.emplace_back("room", r->second.number);
    if (auto i = items_.find(ref.name); i != items_.end())
      meanings.emplace_back("item", i->second.number);
    if (meanings.size() == 1) {
      const std::string_view meaning = meanings[0].first;
      // The table itself is chosen again because NoteUse recognises the kind of name by the map's
      // address.
      const Symbols& names = meaning == "constant" ? constants_
                             : meaning == "room"   ? rooms_
                                                   : items_;
      NoteUse(names, ref.name, meanings[0].second, ref.where, false);
      return meanings[0].second;
    }
    if (meanings.empty()) {
      d_.Error(ref.where, "there is no constant, room or item named '" + ref.name + "'" +
                              NameHint(constants_, ref.name, "constant"));
    } else {
      d_.Error(ref.where, "'" + ref.name + "' names both a " + meanings[0].first + " and a " +
                              meanings[1].first + "; write " + meanings[0].first + " " + ref.name +
                              " or " + meanings[1].first + " " + ref.name);
    }
    return std::nullopt;
  }

  std::optional<int> InRange(std::optional<long long> value, const Ref& ref, long long low,
                             long long high, std::string_view what) {
    // A missing value has been reported by whoever failed to resolve it, so no second error is
    // added.
    if (!value) return std::nullopt;
    // Values at or beyond the ceiling are called too large or too small without printing the
    // number. The test comes first; otherwise the message below would quote it.
    if (*value >= kNumberCeiling || *value <= -kNumberCeiling) {
      d_.Error(ref.where, std::string(what) + " is too " + (*value > 0 ? "large" : "small") +
                              "; it lies within " + std::to_string(low) + " to " +
                              std::to_string(high));
      return std::nullopt;
    }
    if (*value < low || *value > high) {
      d_.Error(ref.where, std::string(what) + " is " + std::to_string(*value) + ", outside " +
                              std::to_string(low) + " to " + std::to_string(high));
      return std::nullopt;
    }
    return static_cast<int>(*value);
  }

  // A field of a table of the game state: any 16-bit number.
  std::optional<int> Field(const Ref& ref, ArgKind kind, std::string_view what) {
    return InRange(Resolve(ref, kind), ref, -32768, 32767, what);
  }

  // The second pass: every reference resolved, the tables filled.
  void Define(const Decl& decl) {
    switch (decl.kind) {
      case DeclKind::kRoom:
        DefineRoom(decl);
        return;
      case DeclKind::kItem:
        DefineItem(decl);
        return;
      case DeclKind::kOverlay:
        DefineOverlay(decl);
        return;
      case DeclKind::kSpare:
        for (const Ref& value : decl.values) {
          if (spare_count_ >= kSpareCapacity) {
            // Each surplus number raises the count, but only the first meets the equality, so the
            // error appears once.
            if (spare_count_++ == kSpareCapacity)
              d_.Error(value.where, "too many spare numbers: there is room for 101");
            continue;
          }
          const auto number = InRange(value.number, value, -32768, 32767, "a spare number");
          // A number out of range is stored as 0 instead of being left out, so the spare numbers
          // after it keep their places.
          state_.SpareNumbers[static_cast<std::size_t>(spare_count_++)] =
              static_cast<Int16>(number.value_or(0));
        }
        return;
      case DeclKind::kSpecial:
        // A file name has three digits, so a larger number would fall on the name of another
        // picture.
        if (*decl.number < 0 || *decl.number > 999) {
          d_.Error(decl.number_where, "special pictures are numbered 0 to 999");
          return;
        }
        AddPicture('S', static_cast<int>(*decl.number), &*decl.text, decl);
        return;
      case DeclKind::kEntry:
        DefineEntry(decl.entry);
        return;
      case DeclKind::kRaw:
        DefineRaw(decl);
        return;
      default:
        return;
    }
  }

  void AddPicture(char kind, int number, const std::string& source, SourceLocation where) {
    AddPicture({kind, number, source, 0, 0, where});
  }
  // The picture a declaration names, with the image's position if it gives
  // one.
  void AddPicture(char kind, int number, const Ref* image, const Decl& decl) {
    GamePicture picture{kind, number, image ? image->text : "",
                        0,    0,      image ? image->where : decl.where};
    if (decl.picture_at) {
      const auto x = InRange((*decl.picture_at)[0].number, (*decl.picture_at)[0], 0,
                             kScreenWidthPx - 1, "the picture's x position");
      const auto y = InRange((*decl.picture_at)[1].number, (*decl.picture_at)[1], 0,
                             kScreenHeightPx - 1, "the picture's y position");
      // A coordinate out of range is reported and replaced by 0, and the picture is still listed.
      picture.at_x_px = x.value_or(0);
      picture.at_y_px = y.value_or(0);
    }
    AddPicture(std::move(picture));
  }
  void AddPicture(GamePicture added) {
    for (GamePicture& picture : result_.pictures) {
      // There is one record for each kind and number. A record without a source is replaced by a
      // later one, and an addition without a source changes nothing. So an entry that shows
      // picture 5 and a declaration that gives its file agree in either order; two different files
      // or positions are an error.
      if (picture.kind != added.kind || picture.number != added.number) continue;
      if (picture.source.empty()) {
        picture = std::move(added);
      } else if (!added.source.empty() &&
                 (added.source != picture.source || added.at_x_px != picture.at_x_px ||
                  added.at_y_px != picture.at_y_px)) {
        d_.Error(added.where, "picture " + picture.FileName() + " is already made from '" +
                                  picture.source + "'");
      }
      return;
    }
    result_.pictures.push_back(std::move(added));
  }

  // A negative picture number is a table value a loaded game may hold; it
  // names no picture file, so none may be made for it.
  std::optional<int> PictureNumber(const Decl& decl, int default_number) {
    // Without a written number the caller's default holds: the room's own number, or the overlay's
    // position counted from 1.
    if (!decl.picture) return default_number;
    const auto number =
        InRange(decl.picture->number, *decl.picture, -32768, 32767, "a picture number");
    if (number && *number < 0 && decl.picture_file) {
      d_.Error(decl.picture->where, "a picture made from a file needs a number from 0");
      return std::nullopt;
    }
    return number;
  }
  void NamePicture(char kind, int number, const Decl& decl) {
    // Listed even without an image file, so the result names the pictures the rooms and overlays
    // refer to. Negative numbers go into the table but not into this list.
    if (number >= 0)
      AddPicture(kind, number, decl.picture_file ? &*decl.picture_file : nullptr, decl);
  }

  void DefineRoom(const Decl& decl) {
    // The room was refused a number in the first pass and has no row to fill.
    if (*decl.number < 0) return;
    auto& row = state_.RoomTable[static_cast<std::size_t>(*decl.number)];
    for (int direction = 0; direction < 6; ++direction) {
      const auto& exit = decl.exits[static_cast<std::size_t>(direction)];
      if (!exit) continue;
      const auto room = Field(*exit, ArgKind::kRoom,
                              std::string("the exit ") + std::string(kDirections[direction]));
      if (room) row[static_cast<std::size_t>(direction)] = static_cast<Int16>(*room);
      // Kept for WarnOfExitsNobodyTakes. An exit to room 0 does not count, and only the first real
      // exit in the source is remembered.
      if (room && *room != 0 && first_exit_where_.file < 0) first_exit_where_ = exit->where;
    }
    if (decl.text) {
      if (const auto code = Field(*decl.text, ArgKind::kRoomText, "the room's text code"))
        row[room_column::kDescription] = static_cast<Int16>(*code);
    } else if (*decl.number != 0) {
      d_.Warning(decl.where, "room '" + decl.name +
                                 "' has no text to describe it; write one after its name "
                                 "(room " +
                                 decl.name + " \"a dark cellar\")");
    }
    // The picture follows the room's number unless one is given: room 7 gets picture 7 and the
    // file R007.PAK.
    const auto picture = PictureNumber(decl, static_cast<int>(*decl.number));
    if (!picture) return;
    row[room_column::kPicture] = static_cast<Int16>(*picture);
    NamePicture('R', *picture, decl);
  }

  void DefineItem(const Decl& decl) {
    if (*decl.number < 0) return;
    const auto i = static_cast<std::size_t>(*decl.number);
    CheckText(decl.text->text, decl.text->where, "the item's name");
    state_.ItemName[i] = decl.text->text;
    if (decl.location) {
      if (decl.location->kind == Ref::Kind::kCarried) {
        // Written directly because Resolve refuses carried for a location, a rule meant for the
        // action table. An item's starting place may hold it.
        state_.ItemLocation[i] = kCarried;
      } else if (const auto room = Field(*decl.location, ArgKind::kLocation, "the location")) {
        state_.ItemLocation[i] = static_cast<Int16>(*room);
      }
    }
    if (decl.noun) {
      if (decl.noun->kind == Ref::Kind::kNone) {
        state_.ItemNoun[i] = 0;
      } else if (const auto noun = Field(*decl.noun, ArgKind::kNounWord, "the noun")) {
        state_.ItemNoun[i] = static_cast<Int16>(*noun);
      }
    } else if (const auto same = nouns_.names.find(decl.name); same != nouns_.names.end()) {
      // Without a noun of its own, an item takes the noun of the same name if there is one. "noun
      // none" stores 0 and avoids the warning; item 0, the filler, is not warned about.
      state_.ItemNoun[i] = static_cast<Int16>(same->second.number);
    } else if (i != 0) {
      d_.Warning(decl.name_where, "item '" + decl.name +
                                      "' has no noun, so the player cannot name it; give it "
                                      "one with 'noun' (or 'noun none')");
    }
    int attributes = 0;
    if (decl.attributes)
      attributes = Field(*decl.attributes, ArgKind::kValue, "the attributes").value_or(0);
    // light adds its bit to the written attributes instead of replacing them, so both may be
    // given.
    if (decl.light) attributes |= kLightAttribute;
    state_.ItemAttributes[i] = static_cast<Int16>(attributes);
  }

  void DefineOverlay(const Decl& decl) {
    if (overlay_count_ >= kOverlayCapacity) {
      if (overlay_count_++ == kOverlayCapacity)
        d_.Error(decl.where, "too many overlays: there is room for 100");
      return;
    }
    // The count is raised before the picture's default is taken from it: the first overlay fills
    // row 0 and its default picture is 1. The row stays in use even if one of its fields fails,
    // which then holds 0.
    OverlayEntry& overlay = state_.OverlayTable[static_cast<std::size_t>(overlay_count_)];
    ++overlay_count_;
    overlay.item = static_cast<Int16>(Field(*decl.item, ArgKind::kItem, "the item").value_or(0));
    overlay.room =
        static_cast<Int16>(Field(*decl.location, ArgKind::kRoom, "the room").value_or(0));
    const auto picture = PictureNumber(decl, overlay_count_);
    if (!picture) return;
    overlay.picture = static_cast<Int16>(*picture);
    NamePicture('B', *picture, decl);
  }

  // Entries.
  std::optional<int> ActionNumber(const Ref& ref, ArgKind kind, std::string_view what) {
    // The limit is that of a Number in the action table, narrower than the 16-bit fields served by
    // Field: negative values are refused.
    return InRange(Resolve(ref, kind), ref, 0, kMostActionNumber, what);
  }

  std::optional<int> ConditionArgument(const Ref& ref, ArgKind kind) {
    return InRange(Resolve(ref, kind), ref, 0, kMostConditionArgument, "a condition's argument");
  }

  std::optional<ConditionNode> Leaf(int code, std::optional<int> first,
                                    std::optional<int> second = 0, bool two = false) {
    // Either argument may have failed and been reported. The default for second is a present 0, so
    // tests of one word pass here.
    if (!first || !second) return std::nullopt;
    ConditionNode leaf;
    leaf.words.push_back({code, *first});
    // The second word carries only an argument. Its code is ignored when the condition is
    // evaluated, so 0 is stored.
    if (two) leaf.words.push_back({0, *second});
    return leaf;
  }

  std::optional<ConditionNode> BuildTest(const Condition& c) {
    if (c.code == kControlCode || c.kind == Condition::Kind::kTest) {
      const ConditionForm* form = c.code == kControlCode ? nullptr : ConditionFormFor(c.code);
      // Without a known form, or with a number of arguments that does not suit it, the arguments
      // are taken as the numbers written. Otherwise the form says what kind of name each argument
      // may be.
      const bool raw = form == nullptr || c.args.size() != static_cast<std::size_t>(form->arity);
      if (raw) {
        // Steering words and "test CODE ARGUMENT": numbers as written.
        const auto first = c.args.empty() ? std::optional<int>(0)
                                          : InRange(c.args[0].number, c.args[0], 0,
                                                    kMostConditionArgument, "the argument");
        const bool two = c.args.size() > 1;
        const auto second =
            two ? InRange(c.args[1].number, c.args[1], 0, kMostConditionArgument, "the argument")
                : std::optional<int>(0);
        return Leaf(c.code, first, second, two);
      }
      const bool two = form->arity == 2;
      const auto first =
          form->arity > 0 ? ConditionArgument(c.args[0], form->kinds[0]) : std::optional<int>(0);
      const auto second =
          two ? ConditionArgument(c.args[1], form->kinds[1]) : std::optional<int>(0);
      return Leaf(c.code, first, second, two);
    }
    return std::nullopt;
  }

  bool RightIsCounter(const Ref& ref) {
    if (ref.qualifier == "counter") return true;
    // A bare name that is a counter is read as one even if a constant has the same name; writing
    // "constant" before it chooses the number instead.
    return ref.kind == Ref::Kind::kName && ref.qualifier.empty() && counters_.contains(ref.name);
  }

  std::optional<ConditionNode> BuildCompare(const Condition& c) {
    const Ref& right = c.args[1];
    if (c.current) {
      // Comparisons with the current counter need no left argument and fit in one word. The signs
      // not listed here have no code of their own and are refused.
      const int code = c.sign == "<=" ? 15 : c.sign == ">" ? 16 : c.sign == "=" ? 19 : -1;
      if (code < 0) {
        d_.Error(c.where, "the current counter is compared with '<=', '>' or '='");
        return std::nullopt;
      }
      return Leaf(code, ConditionArgument(right, ArgKind::kValue));
    }
    // Resolved before the sign is checked, so an unknown counter and an unsuitable sign are
    // reported together.
    const auto left = ConditionArgument(c.args[0], ArgKind::kCounter);
    if (RightIsCounter(right)) {
      const int code = c.sign == "=" ? 17 : c.sign == ">" ? 18 : -1;
      if (code < 0) {
        d_.Error(c.where, "two counters are compared with '=' or '>'; for '" + c.sign +
                              "' swap them or write 'not'");
        return std::nullopt;
      }
      return Leaf(code, left, ConditionArgument(right, ArgKind::kCounter), true);
    }
    const int code = c.sign == "=" ? 20 : c.sign == ">=" ? 21 : -1;
    if (code < 0) {
      d_.Error(c.where, "a counter is compared with a number by '=' or '>='; for '" + c.sign +
                            "' write 'not' and the other sign");
      return std::nullopt;
    }
    // Two words: the counter, then the number. For counter 12, ">= 5" becomes code 21 with
    // argument 12, followed by a word with argument 5.
    return Leaf(code, left, ConditionArgument(right, ArgKind::kValue), true);
  }

  // Builds the tree without writing condition words; EmitConditions does that once the whole tree
  // is good. A missing result means the error is already reported.
  std::optional<ConditionNode> BuildCondition(const Condition& c) {
    using K = Condition::Kind;
    switch (c.kind) {
      case K::kTest:
        return BuildTest(c);
      case K::kCompare:
        return BuildCompare(c);
      case K::kNot: {
        const Condition& inner = c.parts[0];
        // Only a direct 'not not' is refused. With parentheses between them the inner part is a
        // group, and it is built.
        if (inner.kind == K::kNot) {
          d_.Error(c.where, "'not not' cancels itself; leave both out");
          return std::nullopt;
        }
        if (inner.kind == K::kTest && inner.code == kControlCode) {
          d_.Error(c.where, "'not' cannot stand before a steering word");
          return std::nullopt;
        }
        auto built = BuildCondition(inner);
        if (!built) return std::nullopt;
        ConditionNode node;
        node.kind = ConditionNode::Kind::kNot;
        node.parts.push_back(std::move(*built));
        return node;
      }
      case K::kGroup: {
        auto built = BuildCondition(c.parts[0]);
        if (!built) return std::nullopt;
        ConditionNode node;
        node.kind = ConditionNode::Kind::kGroup;
        node.parts.push_back(std::move(*built));
        return node;
      }
      case K::kAnd:
      case K::kOr:
      case K::kXor: {
        ConditionNode node;
        node.kind = c.kind == K::kAnd  ? ConditionNode::Kind::kAnd
                    : c.kind == K::kOr ? ConditionNode::Kind::kOr
                                       : ConditionNode::Kind::kXor;
        bool ok = true;
        // The remaining parts are built even after one fails, so that one compilation reports the
        // errors of all of them.
        for (const Condition& part : c.parts) {
          auto built = BuildCondition(part);
          if (built) node.parts.push_back(std::move(*built));
          ok = ok && built.has_value();
        }
        if (!ok) return std::nullopt;
        return node;
      }
    }
    return std::nullopt;
  }

  // Appends the Numbers of one command to out. On failure some may already be there, so the caller
  // has to drop the whole entry when this returns false.
  bool BuildCommand(const Command& command, std::vector<int>& out) {
    if (command.message) {
      const auto message = Message(command.args[0]);
      if (!message) return false;
      if (*message == 0) {
        d_.Error(command.where, "message 0 is the prompt's name; the code 0 prints nothing");
        return false;
      }
      out.push_back(static_cast<int>(MessageCode(*message)));
      return true;
    }
    // A command written by its code has no form to check against: its arguments are plain values,
    // and their count is taken as written.
    if (!command.form) {
      out.push_back(command.code);
      for (const Ref& arg : command.args) {
        const auto value = ActionNumber(arg, ArgKind::kValue, "an argument");
        if (!value) return false;
        out.push_back(*value);
      }
      return true;
    }
    const CommandForm& form = *command.form;
    if (form.code == CodeOf(Opcode::kTake)) uses_take_ = true;
    out.push_back(form.code);
    // Some forms share one opcode and are told apart by a selector, which goes between the code
    // and the arguments.
    if (form.selector >= 0) out.push_back(form.selector);
    bool ok = true;
    for (int i = 0; i < form.arity; ++i) {
      const auto value = ActionNumber(command.args[static_cast<std::size_t>(i)],
                                      form.kinds[static_cast<std::size_t>(i)], "an argument");
      if (value) out.push_back(*value);
      ok = ok && value.has_value();
      // A picture shown by number is listed without a source, so the result names its file even if
      // no declaration does. A "special" declaration may supply the source.
      if (value && (form.code == CodeOf(Opcode::kShowPicture) ||
                    (form.code == CodeOf(Opcode::kFunction) &&
                     form.selector == ValueOf(FunctionSelector::kDrawSpecial))))
        AddPicture('S', *value, "", command.where);
    }
    // A command with a selector but no argument is filled up with 0, so that it takes three
    // Numbers.
    if (form.selector >= 0 && form.arity == 0) out.push_back(0);
    return ok;
  }

  std::optional<MatchField> BuildMatch(const MatchAlternative& m) {
    MatchField field;
    field.kind = m.kind;
    // Adverbs have their own table; prepositions and particles are both looked up among the
    // prepositions.
    WordTable& table = m.kind == 1 ? adverbs_ : prepositions_;
    if (m.word.kind == Ref::Kind::kAny) {
      field.value = 0;
    } else if (m.word.kind == Ref::Kind::kNone) {
      field.value = 1;
    } else if (m.word.kind == Ref::Kind::kName) {
      const auto found = Find(table.names, m.word, table.what);
      if (!found) return std::nullopt;
      field.value = static_cast<int>(*found);
    } else {
      field.value = static_cast<int>(m.word.number);
    }
    // Checked after the cases above because names, too, can lead to numbers beyond what a match
    // item holds.
    if (field.value < 0 || field.value > 63) {
      d_.Error(m.where, "a word in a match list is numbered 0 to 63");
      return std::nullopt;
    }
    if (m.second_noun) {
      const auto noun = ActionNumber(*m.second_noun, ArgKind::kNounWord, "the second noun");
      if (!noun) return std::nullopt;
      field.second_noun = *noun;
    }
    return field;
  }

  void DefineEntry(const Entry& e) {
    EntryFields fields;
    bool ok = true;
    // A missing value leaves the default in place and clears ok, so the remaining parts are still
    // examined and their errors reported before the entry is dropped.
    const auto take = [&ok](auto value, int& into) {
      if (value) into = *value;
      ok = ok && value.has_value();
    };
    if (e.kind == Entry::Kind::kOn) {
      take(ActionNumber(e.verb, ArgKind::kVerb, "the verb"), fields.verb);
      if (ok && fields.verb == 0) {
        d_.Error(e.verb.where, "verb 0 marks the entries without a verb; write auto or then");
        ok = false;
      }
      if (e.noun) take(ActionNumber(*e.noun, ArgKind::kNounWord, "the noun"), fields.noun);
      for (const MatchAlternative& m : e.match) {
        auto field = BuildMatch(m);
        if (field) fields.match.push_back(*field);
        ok = ok && field.has_value();
      }
    } else {
      // Entries without a verb use the noun field for their chance in percent. A plain auto gets
      // 100, a plain then gets 0, and "auto 25" is stored as verb 0 with noun 25.
      fields.noun = e.kind == Entry::Kind::kAuto ? 100 : 0;
      if (e.chance)
        take(InRange(e.chance->number, *e.chance, 0, kMostActionNumber, "the chance"), fields.noun);
      if (!e.match.empty()) {
        d_.Error(e.match[0].where,
                 "only an entry with a verb has prepositions, particles and "
                 "adverbs to match");
        ok = false;
      }
    }
    if (e.condition) {
      auto tree = BuildCondition(*e.condition);
      if (tree) fields.conditions = EmitConditions(*tree);
      ok = ok && tree.has_value();
    } else {
      // An entry needs at least one condition word to carry the end marker, so an entry without a
      // condition gets code 0 with argument 0.
      fields.conditions.push_back({0, 0});
    }
    // The call stands to the left of && so that it is still made after an earlier command has
    // failed.
    for (const Command& command : e.commands) ok = BuildCommand(command, fields.commands) && ok;
    if (fields.commands.empty()) fields.commands.push_back(0);
    // Runs before a faulty entry is dropped: an entry with a verb counts for the order of the
    // entries even when something else in it is wrong.
    CheckEntryPlace(e, fields);
    if (!ok) return;
    const int match_size = MatchElements(fields.match);
    if (match_size > kMostMatchElements) {
      d_.Error(e.where, "the match list takes " + std::to_string(match_size) +
                            " elements; at most 15 fit in an entry");
      return;
    }
    const int command_size = CommandElements(fields.commands);
    // The limit is on encoded elements, not on commands. Ten Numbers of which seven are 128 or
    // more take 3 + 14 = 17 elements and are refused.
    if (command_size > kMostCommandElements) {
      d_.Error(e.where, "the commands take " + std::to_string(command_size) +
                            " elements of the action table; at most 16 fit in an entry (go on "
                            "in a 'then' entry after 'continue')");
      return;
    }
    std::vector<Int16> elements;
    AppendEntry(elements, fields);
    Append(elements, e.where);
  }

  // Automatic entries stand before every entry with a verb: the automatic
  // scan stops at the first of those.
  void CheckEntryPlace(const Entry& e, const EntryFields& fields) {
    if (e.kind == Entry::Kind::kOn) {
      // Set in source order by written entries and by raw ones in DefineRaw; once true it stays
      // true.
      seen_verb_ = true;
      return;
    }
    if (e.kind == Entry::Kind::kAuto && seen_verb_) {
      d_.Error(e.where,
               "this automatic entry stands after an entry with a verb, where the "
               "automatic scan never reaches it; move it up, or write 'then' for a "
               "continuation");
    } else if (e.kind == Entry::Kind::kAuto && fields.noun == 0) {
      d_.Warning(e.where,
                 "an automatic entry with the chance 0% runs only as a continuation; "
                 "write 'then'");
    } else if (e.kind == Entry::Kind::kThen && fields.noun != 0 && !seen_verb_) {
      d_.Warning(e.where,
                 "among the automatic entries a 'then' entry with a chance runs every "
                 "turn like an automatic entry; write 'auto'");
    }
  }

  void DefineRaw(const Decl& decl) {
    std::vector<Int16> elements;
    for (const Ref& value : decl.values) {
      const auto number = InRange(value.number, value, -32768, 32767, "an element");
      elements.push_back(static_cast<Int16>(number.value_or(0)));
    }
    // The raw elements are decoded just to learn whether a verb occurs among them. At the first
    // place that does not decode the scan ends, yet the elements are stored in full below.
    for (std::size_t at = 0; at < elements.size();) {
      const auto entry = DecodeEntry(elements, at);
      if (!entry) break;
      if (entry->fields.verb != 0) seen_verb_ = true;
      at += entry->elements;
    }
    Append(elements, decl.where);
  }

  void Append(const std::vector<Int16>& elements, SourceLocation where) {
    // An entry goes in whole or not at all, so the table never ends in the middle of one.
    if (actions_.size() + elements.size() > static_cast<std::size_t>(kActionCapacity)) {
      if (!actions_full_) d_.Error(where, "the action table is full: it holds 8000 elements");
      actions_full_ = true;
      return;
    }
    // The key is the index of the entry's first element, which is the table's size before the
    // insertion.
    result_.source_map.entries[static_cast<int>(actions_.size())] = where;
    actions_.insert(actions_.end(), elements.begin(), elements.end());
  }

  // A highest number given for a table must keep every declared entry in it.
  int Highest(const char* table, int computed, int capacity) {
    const auto given = highest_given_.find(table);
    if (given == highest_given_.end()) return computed;
    const Decl& decl = given->second;
    // at() throws for a table without an entry, so Finish fills declared_entries_ before it calls
    // this. A floor of -1 allows the highest number -1, an empty table.
    const int floor = declared_entries_.at(table);
    if (*decl.number < floor || *decl.number >= capacity) {
      d_.Error(decl.number_where, std::string("the highest number of the ") + table +
                                      " must lie from " + std::to_string(floor) + " to " +
                                      std::to_string(capacity - 1));
      return computed;
    }
    return static_cast<int>(*decl.number);
  }

  void HeaderValues() {
    for (const Decl& decl : decls_) {
      if (decl.kind != DeclKind::kHeader || decl.values.empty()) continue;
      // A header given twice was reported in the first pass. The place remembered there picks the
      // first one, and the later ones are passed over.
      if (header_seen_.at(decl.keyword).line != decl.where.line ||
          header_seen_.at(decl.keyword).file != decl.where.file)
        continue;
      const Ref& value = decl.values[0];
      if (decl.keyword == "version") {
        state_.DatabaseVersion = static_cast<Int16>(
            InRange(value.number, value, -32768, 32767, "the version times 100").value_or(0));
      } else if (decl.keyword == "start") {
        state_.StartRoom =
            static_cast<Int16>(Field(value, ArgKind::kRoom, "the start room").value_or(0));
      } else if (decl.keyword == "treasure") {
        state_.TreasureRoomStart =
            static_cast<Int16>(Field(value, ArgKind::kRoom, "the treasure room").value_or(0));
      } else if (decl.keyword == "carry") {
        state_.CarryLimitStart =
            static_cast<Int16>(Field(value, ArgKind::kValue, "the carry limit").value_or(0));
      }
    }
    // The version is stored times 100, so a program without one becomes version 1.00.
    if (!header_seen_.contains("version")) state_.DatabaseVersion = 100;
    // A program without rooms is not asked for a start room as well.
    if (!header_seen_.contains("start") && !rooms_.empty())
      d_.Error(SourceLocation{0, 1, 1}, "the program names no start room; write 'start ROOM'");
    if (!header_seen_.contains("carry") && uses_take_)
      d_.Warning(SourceLocation{0, 1, 1},
                 "no carry limit is given, so 'take' refuses every item; write 'carry N'");
  }

  void Finish() {
    // Comes first because the start and treasure rooms need names, which are complete by now. What
    // follows is in order too: declared_entries_, then the highest numbers, then the fillers that
    // depend on them.
    HeaderValues();
    // The fillers before the first declared entry may be cut away.
    declared_entries_["verbs"] = verbs_.next > verbs_.first ? verbs_.highest : -1;
    declared_entries_["nouns"] = nouns_.next > nouns_.first ? nouns_.highest : -1;
    declared_entries_["prepositions"] =
        prepositions_.next > prepositions_.first ? prepositions_.highest : -1;
    declared_entries_["adverbs"] = adverbs_.next > adverbs_.first ? adverbs_.highest : -1;
    declared_entries_["rooms"] = next_room_ > 1 ? highest_room_ : -1;
    declared_entries_["items"] = next_item_ > 1 ? highest_item_ : -1;
    declared_entries_["messages"] = messages_.size() > 1 || header_seen_.contains("prompt")
                                        ? static_cast<int>(messages_.size()) - 1
                                        : -1;
    state_.HighestVerb = static_cast<Int16>(Highest("verbs", verbs_.highest, kVerbCapacity));
    state_.HighestNoun = static_cast<Int16>(Highest("nouns", nouns_.highest, kNounCapacity));
    state_.HighestPreposition =
        static_cast<Int16>(Highest("prepositions", prepositions_.highest, kPrepositionCapacity));
    state_.HighestAdverb =
        static_cast<Int16>(Highest("adverbs", adverbs_.highest, kAdverbCapacity));
    state_.HighestRoom = static_cast<Int16>(Highest("rooms", highest_room_, kRoomCapacity));
    state_.HighestItem = static_cast<Int16>(Highest("items", highest_item_, kItemCapacity));
    // Takes back the default description code that SetUpTables gave every room, for the rooms
    // above the highest number.
    for (int room = state_.HighestRoom + 1; room < kRoomCapacity; ++room)
      state_.RoomTable[static_cast<std::size_t>(room)][room_column::kDescription] = 0;
    const int highest_message =
        Highest("messages", static_cast<int>(messages_.size()) - 1, kMessageCapacity);
    state_.HighestMessage = static_cast<Int16>(highest_message);
    for (std::size_t i = 0; i < messages_.size(); ++i) state_.Messages[i] = messages_[i];
    // Fillers up to a highest number given beyond the declared entries.
    for (WordTable* table : {&verbs_, &nouns_, &prepositions_, &adverbs_}) {
      const int highest = table == &verbs_          ? state_.HighestVerb
                          : table == &nouns_        ? state_.HighestNoun
                          : table == &prepositions_ ? state_.HighestPreposition
                                                    : state_.HighestAdverb;
      // With nouns 1 and 4 declared and 4 the highest, entries 0, 2 and 3 become ",", an entry
      // without words, and those from 5 on are emptied. Entries marked as given are left as
      // written.
      for (int i = 0; i < static_cast<int>(table->entries.size()); ++i) {
        std::string& entry = table->entries[static_cast<std::size_t>(i)];
        if (i > highest) {
          entry.clear();
        } else if (!table->given[static_cast<std::size_t>(i)]) {
          entry = ",";
        }
      }
    }
    // The counts may stand one or more above the capacity after an overflow, hence the minimum.
    // With nothing declared the result is -1.
    state_.HighestSubstitution =
        static_cast<Int16>(std::min(substitution_count_, kSubstitutionCapacity) - 1);
    state_.HighestOverlay = static_cast<Int16>(std::min(overlay_count_, kOverlayCapacity) - 1);
    state_.HighestSpare = static_cast<Int16>(std::min(spare_count_, kSpareCapacity) - 1);
    state_.HighestAction = static_cast<Int16>(static_cast<int>(actions_.size()) - 1);
    // Append has kept the list within kActionCapacity, so the copy fits. HighestAction, not a
    // marker in the table, says where the entries end.
    std::copy(actions_.begin(), actions_.end(), state_.ActionTable.begin());
    // Special picture 0 is listed for every game. If a declaration has already given it a file,
    // this addition changes nothing.
    AddPicture('S', 0, "", SourceLocation{});
    std::sort(result_.pictures.begin(), result_.pictures.end(),
              [](const GamePicture& a, const GamePicture& b) {
                // AddPicture leaves no two records with the same kind and number, so the order is
                // the same in every run.
                if (a.kind != b.kind) return a.kind < b.kind;
                return a.number < b.number;
              });
  }

  // The places and the names of the named rooms, items, flags, counters,
  // words and messages (a message's place is its first text's, kept as
  // the texts are numbered; entries are mapped as they are made). Names the
  // compiler gives by itself, such as the reserved flags', have no place
  // and are left out.
  void MapSource() {
    SourceMap& map = result_.source_map;
    SourceNames& names = result_.names;
    const auto copy = [](const Symbols& symbols, std::map<int, SourceLocation>* places,
                         std::map<int, std::string>& to) {
      // emplace keeps the first entry for a number. When two names share a slot, the one earlier
      // in alphabetical order represents it.
      for (const auto& [written, symbol] : symbols) {
        if (symbol.where.file < 0) continue;
        if (places) places->emplace(symbol.number, symbol.where);
        to.emplace(symbol.number, written);
      }
    };
    copy(rooms_, &map.rooms, names.rooms);
    copy(items_, &map.items, names.items);
    copy(flags_, &map.flags, names.flags);
    copy(counters_, &map.counters, names.counters);
    copy(verbs_.names, &map.verbs, names.verbs);
    copy(nouns_.names, &map.nouns, names.nouns);
    // No places are passed for messages because NewMessage has already recorded those of their
    // texts. The loop below then replaces the place of a named message with that of its name.
    copy(message_names_, nullptr, names.messages);
    for (const auto& [name, symbol] : message_names_)
      if (symbol.where.file >= 0) map.messages[symbol.number] = symbol.where;
  }

  FileReader& files_;
  CompileResult& result_;
  GameState& state_;
  Diagnostics& d_;
  // The declarations in the order of the source. pending_slots_ points into this deque, so it must
  // not be changed after AllocateSlots has been prepared for by the first pass.
  std::deque<Decl> decls_;
  SourceLocation first_exit_where_;  // of the first exit to a room, for the warning
  std::set<std::string> loaded_;

  WordTable verbs_, nouns_, prepositions_, adverbs_;
  // The index is the message number, with the prompt at 0. Copied to the game state in Finish.
  std::vector<std::string> messages_;
  bool messages_full_ = false;
  Symbols message_names_, rooms_, items_, flags_, counters_, constants_;
  std::set<int> flag_taken_, counter_taken_;
  std::vector<Decl*> pending_slots_;
  std::map<std::string, SourceLocation> header_seen_;
  std::map<std::string, Decl> highest_given_;
  // For each table the highest number that a declaration has used, or -1; the lower bound for a
  // written highest number.
  std::map<std::string, int> declared_entries_;
  // Numbering starts at 1; number 0 is a filler that must be asked for. The highest number begins
  // at 0, so the filler belongs to the table even when nothing is declared.
  int next_room_ = 1, highest_room_ = 0;
  int next_item_ = 1, highest_item_ = 0;
  bool rooms_full_ = false, items_full_ = false;
  int substitution_count_ = 0, overlay_count_ = 0, spare_count_ = 0;
  // The encoded entries, one after another. Their order in the source is their order in the table.
  std::vector<Int16> actions_;
  bool actions_full_ = false;
  bool seen_verb_ = false;
  // Set when a command uses take, so that a missing carry limit is worth a warning.
  bool uses_take_ = false;
};

}  // namespace

CompileResult Compile(std::string_view main_path, FileReader& files) {
  CompileResult result;
  // The compiler keeps references to the local result and is gone before the result is returned.
  // The result comes back after errors too, so a caller has to look at its diagnostics before
  // using the state.
  Compiler(files, result).Run(main_path);
  return result;
}

}  // namespace korv::authoring
