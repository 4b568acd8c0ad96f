#pragma once
// The syntax tree of a source file: declarations in the order written, with
// names not yet resolved. The compiler gives them their numbers.

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "language/diagnostics.h"
#include "language/lexer.h"
#include "language/vocabulary.h"

namespace korv::authoring {

// A value written in an argument place: a name (perhaps with the kind of
// thing it names before it), a number, a text, or one of the words with a
// meaning of their own.
struct Ref {
  enum class Kind {
    kName,
    kNumber,
    kText,
    kNoun,
    kNoun2,
    kWith,
    kAny,
    kNone,
    kCarried,
    kNowhere,
    kCode
  };
  Kind kind = Kind::kNumber;
  std::string qualifier;  // room, item, flag, counter, verb, word, message, constant or empty
  std::string name;       // the name, or the word as written for the keyword kinds
  long long number = 0;   // kNumber and kCode
  std::string text;       // kText
  SourceLocation where;
};

// A condition expression. A term is one condition (code and arguments) or a
// comparison of counters; expressions join terms with one kind of operator
// each; a parenthesised expression is a group of its own.
struct Condition {
  enum class Kind { kTest, kCompare, kNot, kAnd, kOr, kXor, kGroup };
  Kind kind = Kind::kTest;
  int code = 0;           // kTest: the condition code, 31 for the steering words
  std::vector<Ref> args;  // kTest: the arguments; kCompare: left and right
  std::string sign;       // kCompare: "=", ">", ">=" or "<="
  bool current = false;   // kCompare: the left side is the current counter itself
  std::vector<Condition> parts;
  SourceLocation where;
};

struct Command {
  const CommandForm* form = nullptr;  // nullptr: a message, or a command by number
  bool message = false;
  int code = 0;  // a command by number ("op")
  std::vector<Ref> args;
  SourceLocation where;
};

struct MatchAlternative {
  int kind = 0;  // 3 preposition, 2 particle, 1 adverb
  Ref word;
  std::optional<Ref> second_noun;  // particles only
  SourceLocation where;
};

struct Entry {
  enum class Kind { kOn, kAuto, kThen };
  Kind kind = Kind::kOn;
  Ref verb;
  std::optional<Ref> noun;
  std::optional<Ref> chance;
  std::vector<MatchAlternative> match;
  std::optional<Condition> condition;
  std::vector<Command> commands;
  SourceLocation where;
};

struct WordElement {
  std::string text;
  SourceLocation where;
};

enum class DeclKind {
  kHeader,        // keyword: game, version, start, carry, treasure, prompt
  kWords,         // keyword: verb, noun, preposition, adverb
  kSubstitution,  // keyword: replace, ignore
  kRoom,
  kItem,
  kMessage,
  kOverlay,
  kSlot,  // keyword: flag, counter
  kConstant,
  kSpare,
  kSpecial,
  kHighest,
  kInclude,
  kEntry,
  kRaw,
  kMovement,  // keyword: movement
};

// One declaration; which members are used depends on its kind.
struct Decl {
  DeclKind kind = DeclKind::kHeader;
  std::string keyword;
  SourceLocation where;
  std::optional<long long> number;  // an explicit number or slot, a constant's value
  SourceLocation number_where;
  std::string name;
  SourceLocation name_where;
  std::vector<WordElement> words;  // word entries; substitutions ("=" begins a replacement)
  std::optional<Ref> raw;          // an entry written as its exact text
  std::vector<Ref> values;         // header value, spare numbers, raw elements, include name
  std::optional<Ref> text;         // room description, item name, message, special picture file
  std::array<std::optional<Ref>, 6> exits;
  std::optional<Ref> picture;
  std::optional<Ref> picture_file;
  // Where the picture file's image lies on the screen (`at X, Y`).
  std::optional<std::array<Ref, 2>> picture_at;
  std::optional<Ref> location;  // item start location, overlay room
  std::optional<Ref> noun;      // item noun
  std::optional<Ref> item;      // overlay item
  std::optional<Ref> attributes;
  bool light = false;
  Entry entry;
};

// Parses one file's tokens into declarations; mistakes are reported and the
// parser goes on at the next declaration.
std::deque<Decl> Parse(const std::vector<Token>& tokens, Diagnostics& diagnostics);

}  // namespace korv::authoring
