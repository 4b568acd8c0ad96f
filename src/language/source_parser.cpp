/*
 * Turns the tokens of one file into a list of declarations by recursive descent. Run takes one
 * declaration at a time: ParseDecl picks the form from its keyword and fills a Decl, with entries
 * going on to commands and conditions. The parse methods share one position in the tokens and
 * return false once a mistake is reported, after which Run moves to a place where reading can go
 * on. Names are kept as written and not looked up here. Line breaks matter in a few places,
 * chiefly where a declaration word begins a line.
 */
#include <algorithm>
#include <string_view>

#include "engine/action_format.h"
#include "language/lexer.h"
#include "language/syntax.h"

namespace korv::authoring {

namespace {

// Conditions are read by recursion, one level for each "not" and each
// parenthesis; far beyond any condition written by hand, a deeper one is
// refused before it can exhaust the stack.
constexpr int kMostConditionDepth = 200;

// Words that may stand before a name or number in a reference to say which table it belongs to, as
// in `room 5`.
constexpr std::string_view kQualifiers[] = {"room", "item", "flag",    "counter",
                                            "verb", "word", "message", "constant"};
// The order is that of Decl::exits: ParseRoom uses the index of the word found, so north fills
// exit 0 and down exit 5.
constexpr std::string_view kRoomClauses[] = {"north", "south", "east", "west", "up", "down"};
constexpr std::string_view kHighestTables[] = {"verbs", "nouns", "prepositions", "adverbs",
                                               "rooms", "items", "messages"};

// Counts one level of nesting for as long as it lives.
class DepthCount {
 public:
  // The count goes down in the destructor, so it is right again however ParseUnary returns, after
  // a mistake too.
  explicit DepthCount(int& depth) : depth_(depth) { ++depth_; }
  DepthCount(const DepthCount&) = delete;
  DepthCount& operator=(const DepthCount&) = delete;
  ~DepthCount() { --depth_; }

 private:
  int& depth_;
};

template <typename List>
bool InList(const List& list, std::string_view word) {
  for (std::string_view w : list)
    if (w == word) return true;
  return false;
}

class Parser {
 public:
  Parser(const std::vector<Token>& tokens, Diagnostics& diagnostics)
      : tokens_(tokens), diagnostics_(diagnostics) {}

  // A declaration that fails is left out of the list, but reading goes on, so one run reports
  // mistakes from the whole file.
  std::deque<Decl> Run() {
    std::deque<Decl> decls;
    while (!AtEnd()) {
      const Token& t = Peek();
      if (t.kind != TokenKind::kName || !IsDeclarationKeyword(t.text)) {
        Error(t,
              "expected a declaration (such as verb, room, item or on) but found " + Describe(t));
        SkipToDeclaration();
        continue;
      }
      Decl decl;
      if (ParseDecl(decl)) {
        decls.push_back(std::move(decl));
      } else if (!AtDeclarationStart() &&
                 !(decl.kind == DeclKind::kHeader && LineStart() && !AtEnd())) {
        // A mistake found at the last token of its line leaves the parser
        // at the next line, which is read rather than passed over when the
        // declaration ends with its line (as the header's do) or the next
        // one begins there.
        SkipToDeclaration();
      }
    }
    return decls;
  }

 private:
  // Tokens.
  const Token& Peek(std::size_t ahead = 0) const {
    // Looking past the end gives the last token, kEnd, so callers can look ahead without checking
    // bounds. The list must not be empty.
    const std::size_t at = std::min(at_ + ahead, tokens_.size() - 1);
    return tokens_[at];
  }
  bool AtEnd() const { return Peek().kind == TokenKind::kEnd; }
  const Token& Next() {
    const Token& t = Peek();
    // The position never passes kEnd, so repeated calls at the end keep returning it. The
    // reference returned stays valid, as the tokens do not change during the parse.
    if (at_ + 1 < tokens_.size()) ++at_;
    return t;
  }
  bool LineStart(std::size_t ahead = 0) const {
    const std::size_t at = at_ + ahead;
    if (at == 0) return true;
    if (at >= tokens_.size()) return true;
    // Lines are told apart by the places of neighbouring tokens, since the lexer makes no token
    // for a line end.
    return tokens_[at - 1].where.line != tokens_[at].where.line;
  }
  // A line that begins with a declaration word begins a new declaration.
  bool AtDeclarationStart() const {
    return AtEnd() ||
           (LineStart() && Peek().kind == TokenKind::kName && IsDeclarationKeyword(Peek().text));
  }
  // Takes the word only when it is next; otherwise the position stays, so callers can try one
  // alternative after another.
  bool AcceptName(std::string_view word) {
    if (!Peek().IsName(word)) return false;
    Next();
    return true;
  }
  bool AcceptSign(std::string_view sign) {
    if (!Peek().IsSign(sign)) return false;
    Next();
    return true;
  }

  static std::string Describe(const Token& t) {
    switch (t.kind) {
      case TokenKind::kName:
        return "'" + t.text + "'";
      case TokenKind::kNumber:
        return "the number " + t.text;
      case TokenKind::kText:
        return "a text";
      case TokenKind::kSign:
        return "'" + t.text + "'";
      case TokenKind::kEnd:
        return "the end of the file";
    }
    return "something else";
  }

  void Error(const Token& t, std::string message) {
    diagnostics_.Error(t.where, std::move(message));
  }
  // Returns false in every case, so a caller can report the mistake and fail in one return
  // statement.
  bool Expected(std::string_view what) {
    Error(Peek(), "expected " + std::string(what) + " but found " + Describe(Peek()));
    return false;
  }
  bool ExpectName(std::string_view word) {
    if (AcceptName(word)) return true;
    return Expected("'" + std::string(word) + "'");
  }
  bool ExpectSign(std::string_view sign) {
    if (AcceptSign(sign)) return true;
    return Expected("'" + std::string(sign) + "'");
  }

  void SkipToDeclaration() {
    // Steps over the current token first, so that each recovery makes progress even when the
    // mistake stands on a token that would stop the search.
    if (!AtEnd()) Next();
    while (!AtDeclarationStart()) Next();
  }
  // After a mistake inside an entry: on after its "end", or at the next
  // declaration when the entry has none.
  void SkipToEntryEnd() {
    while (!AtEnd()) {
      if (Peek().IsName("end")) {
        Next();
        return;
      }
      // flag and counter also qualify names inside an entry, so a line beginning with one of them
      // may still belong to it and does not stop the search.
      if (LineStart() && Peek().kind == TokenKind::kName && IsDeclarationKeyword(Peek().text) &&
          !Peek().IsName("flag") && !Peek().IsName("counter"))
        return;
      Next();
    }
  }

  // Values.
  bool ParseNumber(long long& value, SourceLocation* where = nullptr) {
    // The minus is taken only with a number behind it; otherwise it stays the next token and the
    // report points at it.
    const bool negative = Peek().IsSign("-") && Peek(1).kind == TokenKind::kNumber;
    if (negative) Next();
    if (Peek().kind != TokenKind::kNumber) return Expected("a number");
    // The token is passed over after the report, so the parser does not meet it again.
    if (Peek().decimal) {
      Error(Peek(), "a whole number is needed here");
      Next();
      return false;
    }
    // The place is that of the digits, after any minus sign.
    if (where) *where = Peek().where;
    // No range is checked here. A huge number arrives as the lexer's ceiling, which lies beyond
    // every 16-bit value, so a later range check still catches it.
    value = negative ? -Next().number : Next().number;
    return true;
  }

  // The code of a command or condition written by its number.
  bool ParseCode(const Token& keyword, long long highest, const char* what, int& code) {
    long long value = 0;
    if (!ParseNumber(value)) return false;
    if (value < 0 || value > highest) {
      Error(keyword, std::string(what) + " is a number from 0 to " + std::to_string(highest));
      return false;
    }
    code = static_cast<int>(value);
    return true;
  }

  // A text: one or more pieces joined by "&", each a text in double quotes
  // or the number of one byte.
  bool ParseText(Ref& ref) {
    ref.kind = Ref::Kind::kText;
    ref.where = Peek().where;
    ref.text.clear();
    // `"a" & 10 & "b"` gives three bytes, the middle one with the value 10. Each "&" needs another
    // piece after it, possibly on the next line.
    while (true) {
      if (Peek().kind == TokenKind::kText) {
        ref.text += Next().text;
      } else if (Peek().kind == TokenKind::kNumber && !Peek().decimal) {
        const Token& t = Next();
        // Only the upper end needs a check: the minus is a token of its own, so the number here
        // cannot be negative.
        if (t.number > 255) {
          Error(t, "a byte in a text is a number from 0 to 255");
          return false;
        }
        ref.text += static_cast<char>(t.number);
      } else {
        return Expected("a text in double quotes");
      }
      if (!AcceptSign("&")) return true;
    }
  }

  // Reads a reference to anything: a text, a number, a qualified name, one of the reserved words
  // or a plain name. The first token decides, with one token of lookahead for a minus or a
  // qualifier. Whether the name exists, or fits its place, is not checked here.
  bool ParseRef(Ref& ref) {
    ref = Ref{};
    const Token& t = Peek();
    ref.where = t.where;
    if (t.kind == TokenKind::kText) return ParseText(ref);
    if (t.kind == TokenKind::kNumber || (t.IsSign("-") && Peek(1).kind == TokenKind::kNumber)) {
      ref.kind = Ref::Kind::kNumber;
      return ParseNumber(ref.number);
    }
    if (t.kind != TokenKind::kName) return Expected("a name or a number");
    // A qualifier counts as one only when something it can qualify follows. In `item = 3` the word
    // is itself the name, because a "=" comes next.
    if (InList(kQualifiers, t.text) &&
        (Peek(1).kind == TokenKind::kName || Peek(1).kind == TokenKind::kNumber ||
         Peek(1).kind == TokenKind::kText || Peek(1).IsSign("-"))) {
      ref.qualifier = Next().text;
      if (Peek().kind == TokenKind::kText) {
        // A message is the one thing that can be given by its text; `room "Cave"` is a mistake.
        if (ref.qualifier != "message") return Expected("a name or a number");
        return ParseText(ref);
      }
      // The name is taken as it stands, before the reserved words are looked at, so `room none`
      // means a room named none.
      if (Peek().kind == TokenKind::kName) {
        ref.kind = Ref::Kind::kName;
        ref.name = Next().text;
        return true;
      }
      ref.kind = Ref::Kind::kNumber;
      return ParseNumber(ref.number);
    }
    ref.name = Next().text;
    // `code 12` gives a number marked as kCode, which keeps it apart from the plain number 12.
    if (ref.name == "code") {
      ref.kind = Ref::Kind::kCode;
      return ParseNumber(ref.number);
    }
    // The reserved words keep their spelling in ref.name as well, so a later step can still show
    // or compare it.
    ref.kind = ref.name == "noun"      ? Ref::Kind::kNoun
               : ref.name == "noun2"   ? Ref::Kind::kNoun2
               : ref.name == "with"    ? Ref::Kind::kWith
               : ref.name == "any"     ? Ref::Kind::kAny
               : ref.name == "none"    ? Ref::Kind::kNone
               : ref.name == "carried" ? Ref::Kind::kCarried
               : ref.name == "nowhere" ? Ref::Kind::kNowhere
                                       : Ref::Kind::kName;
    return true;
  }

  // A name (or number) of a word, on the line of the entry's head.
  bool ParseSimpleRef(Ref& ref) {
    // Of the reserved words only "any" is known here. Callers that allow "none" look at ref.name
    // afterwards, and qualifiers are not read at all.
    ref = Ref{};
    ref.where = Peek().where;
    if (Peek().kind == TokenKind::kName) {
      ref.name = Next().text;
      ref.kind = ref.name == "any" ? Ref::Kind::kAny : Ref::Kind::kName;
      return true;
    }
    ref.kind = Ref::Kind::kNumber;
    return ParseNumber(ref.number);
  }

  // A template of a command or condition: "$n" places and fixed words.
  bool ParsePattern(std::string_view pattern, std::vector<Ref>& args, int arity) {
    // All places are made first, so a template may fill them in any order. With the pattern "$1 to
    // $2", `lamp to cave` puts lamp in args[0], demands the word "to" and puts cave in args[1].
    // The digit after "$" must lie from 1 to the arity, as it is used as an index unchecked.
    args.assign(static_cast<std::size_t>(arity), Ref{});
    while (!pattern.empty()) {
      const std::size_t blank = pattern.find(' ');
      const std::string_view part = pattern.substr(0, blank);
      pattern = blank == std::string_view::npos ? std::string_view{} : pattern.substr(blank + 1);
      if (part.size() == 2 && part[0] == '$') {
        if (!ParseRef(args[static_cast<std::size_t>(part[1] - '1')])) return false;
      } else if (part == "=") {
        if (!ExpectSign("=")) return false;
      } else if (!ExpectName(part)) {
        return false;
      }
    }
    return true;
  }

  // Declarations.
  bool ParseDecl(Decl& decl) {
    // Each branch sets decl.kind before it reads further, because Run looks at the kind after a
    // failure to decide how to recover.
    const Token& keyword = Next();
    decl.keyword = keyword.text;
    decl.where = keyword.where;
    const std::string& k = decl.keyword;
    if (k == "game" || k == "prompt") {
      decl.kind = DeclKind::kHeader;
      decl.text.emplace();
      return ParseText(*decl.text);
    }
    if (k == "version") {
      decl.kind = DeclKind::kHeader;
      return ParseVersion(decl);
    }
    if (k == "start" || k == "carry" || k == "treasure") {
      decl.kind = DeclKind::kHeader;
      decl.values.emplace_back();
      return ParseRef(decl.values.back());
    }
    if (k == "verb" || k == "noun" || k == "preposition" || k == "adverb") return ParseWords(decl);
    if (k == "replace" || k == "ignore") return ParseSubstitution(decl);
    if (k == "room") return ParseRoom(decl);
    if (k == "item") return ParseItem(decl);
    if (k == "message") {
      decl.kind = DeclKind::kMessage;
      if (!ParseDeclName(decl)) return false;
      decl.text.emplace();
      return ParseText(*decl.text);
    }
    if (k == "overlay") return ParseOverlay(decl);
    if (k == "flag" || k == "counter") {
      decl.kind = DeclKind::kSlot;
      if (!ParseDeclName(decl)) return false;
      // Without "=" the number stays unset, which is different from a 0 that was written.
      if (!AcceptSign("=")) return true;
      decl.number.emplace();
      return ParseNumber(*decl.number, &decl.number_where);
    }
    if (k == "constant") {
      decl.kind = DeclKind::kConstant;
      if (!ParseDeclName(decl) || !ExpectSign("=")) return false;
      decl.number.emplace();
      return ParseNumber(*decl.number, &decl.number_where);
    }
    if (k == "spare" || k == "raw") {
      decl.kind = k == "spare" ? DeclKind::kSpare : DeclKind::kRaw;
      do {
        decl.values.emplace_back();
        // The place is taken before the number is read, so for a negative value it is that of the
        // minus sign.
        decl.values.back().where = Peek().where;
        if (!ParseNumber(decl.values.back().number)) return false;
      } while (AcceptSign(","));
      return true;
    }
    if (k == "special") {
      decl.kind = DeclKind::kSpecial;
      decl.number.emplace();
      if (!ParseNumber(*decl.number, &decl.number_where)) return false;
      decl.text.emplace();
      // The position is read only when the text was, and it may be left out.
      return ParseText(*decl.text) && ParseImagePosition(decl);
    }
    if (k == "highest") {
      decl.kind = DeclKind::kHighest;
      if (Peek().kind != TokenKind::kName || !InList(kHighestTables, Peek().text))
        return Expected("a table (verbs, nouns, prepositions, adverbs, rooms, items, messages)");
      decl.name = Next().text;
      decl.number.emplace();
      return ParseNumber(*decl.number, &decl.number_where);
    }
    if (k == "movement") {
      // movement standard ["TEXT" | MESSAGE]: what to say where there is no way.
      decl.kind = DeclKind::kMovement;
      if (!ExpectName("standard")) return false;
      if (Peek().kind == TokenKind::kText) {
        decl.text.emplace();
        return ParseText(*decl.text);
      }
      // The message's name has to stand on the keyword's line and must not be a declaration word,
      // so that what follows on later lines is not taken for it. With neither text nor name the
      // declaration is still complete.
      if (Peek().kind == TokenKind::kName && Peek().where.line == keyword.where.line &&
          !IsDeclarationKeyword(Peek().text))
        return ParseDeclName(decl);
      return true;
    }
    if (k == "include") {
      decl.kind = DeclKind::kInclude;
      decl.text.emplace();
      // Checked before ParseText, which would also accept a byte number as the first piece.
      if (Peek().kind != TokenKind::kText) return Expected("the name of a file in double quotes");
      return ParseText(*decl.text);
    }
    // Any keyword not handled above begins an entry. After a mistake the rest of the entry is
    // passed over, so that its commands are not read as declarations.
    decl.kind = DeclKind::kEntry;
    if (ParseEntry(decl.entry, keyword)) return true;
    SkipToEntryEnd();
    return false;
  }

  bool ParseDeclName(Decl& decl) {
    if (Peek().kind != TokenKind::kName) return Expected("a name");
    decl.name_where = Peek().where;
    decl.name = Next().text;
    return true;
  }

  // The version as written, 2.1 for the database version 210.
  bool ParseVersion(Decl& decl) {
    const bool negative = AcceptSign("-");
    if (Peek().kind != TokenKind::kNumber) return Expected("a version number such as 2.1");
    const Token& t = Next();
    // The fraction comes from the token's text, since the number holds the whole part alone and
    // would not tell 2.1 from 2.01.
    const std::size_t point = t.text.find('.');
    std::string fraction = point == std::string::npos ? "" : t.text.substr(point + 1);
    if (fraction.size() > 2) {
      Error(t, "a version has at most two digits after its point");
      return false;
    }
    // Padding on the right makes one digit count as tenths: 2.1 has the fraction "10" and gives
    // 210, 2.05 gives 205, and a plain 2 gives 200.
    fraction.resize(2, '0');
    long long value = t.number * 100 + (fraction[0] - '0') * 10 + (fraction[1] - '0');
    Ref ref;
    ref.kind = Ref::Kind::kNumber;
    ref.where = t.where;
    // The sign goes on at the end, so it covers the fraction too: -2.1 gives -210, not -190.
    ref.number = negative ? -value : value;
    decl.values.push_back(ref);
    return true;
  }

  bool ParseOptionalNumber(Decl& decl) {
    // Only a number without a sign counts; anything else is left for the caller, and decl.number
    // stays unset.
    if (Peek().kind != TokenKind::kNumber) return true;
    decl.number.emplace();
    return ParseNumber(*decl.number, &decl.number_where);
  }

  bool ParseWordElement(WordElement& element) {
    element.where = Peek().where;
    const Token& t = Peek();
    if (t.kind == TokenKind::kName || (t.kind == TokenKind::kNumber && !t.decimal) ||
        t.kind == TokenKind::kText || t.IsSign("*")) {
      // The text is kept as written whatever the kind of token, so the word 007 keeps its zeros.
      element.text = Next().text;
    } else {
      return Expected("a word");
    }
    // A "#" written against the word makes it a qualifying word.
    if (Peek().IsSign("#") && Peek().joined) element.text += Next().text;
    return true;
  }

  // A declaration of words given instead as the raw text of its entry
  // ("= text").
  bool ParseRaw(Decl& decl) {
    // Creating decl.raw marks the declaration as given in raw form, even when its text is empty;
    // decl.words stays empty then.
    decl.raw.emplace();
    return ParseText(*decl.raw);
  }

  // The next word element of a declaration's list.
  bool ParseWordOfList(Decl& decl) {
    decl.words.emplace_back();
    return ParseWordElement(decl.words.back());
  }

  bool ParseWords(Decl& decl) {
    decl.kind = DeclKind::kWords;
    if (!ParseOptionalNumber(decl)) return false;
    // The sign after it tells a name from the first word. `verb 3 take: take, get` has the number
    // 3, the name take and two words, while `verb take, get` has two words and no name.
    if (Peek().kind == TokenKind::kName && (Peek(1).IsSign(":") || Peek(1).IsSign("="))) {
      decl.name_where = Peek().where;
      decl.name = Next().text;
      // A "=" is left in place here, because the next step needs it to choose the raw form.
      AcceptSign(":");
    }
    if (AcceptSign("=")) return ParseRaw(decl);
    do {
      if (!ParseWordOfList(decl)) return false;
    } while (AcceptSign(","));
    return true;
  }

  bool ParseSubstitution(Decl& decl) {
    decl.kind = DeclKind::kSubstitution;
    if (AcceptSign("=")) return ParseRaw(decl);
    do {
      if (!ParseWordOfList(decl)) return false;
      if (Peek().IsName("with")) {
        // ignore shares this loop with replace, so the clause it does not allow is refused here
        // with a message of its own.
        if (decl.keyword == "ignore") {
          Error(Peek(), "ignore drops its words; use replace to put other words in their place");
          return false;
        }
        Next();
        WordElement replacement;
        replacement.where = Peek().where;
        if (Peek().kind == TokenKind::kName || Peek().kind == TokenKind::kText ||
            Peek().kind == TokenKind::kNumber) {
          // A replacement follows its word in the same list, marked by a leading "=". So `replace
          // a with b, c with d` gives the four elements a, =b, c and =d, and their order must be
          // kept.
          replacement.text = "=" + Next().text;
        } else {
          return Expected("the words that replace them");
        }
        decl.words.push_back(std::move(replacement));
      }
    } while (AcceptSign(","));
    return true;
  }

  bool ParsePictureClause(Decl& decl) {
    // A negative number is a table value like any other (a loaded game may
    // hold one), so it reads back from what the decompiler writes.
    if (Peek().kind == TokenKind::kNumber ||
        (Peek().IsSign("-") && Peek(1).kind == TokenKind::kNumber)) {
      decl.picture.emplace();
      decl.picture->where = Peek().where;
      if (!ParseNumber(decl.picture->number)) return false;
    }
    // A number and a file may stand together, as in `picture 5 "cave.img"`, and then both are
    // kept. A position can follow only the file.
    if (Peek().kind == TokenKind::kText) {
      decl.picture_file.emplace();
      return ParseText(*decl.picture_file) && ParseImagePosition(decl);
    }
    if (!decl.picture) return Expected("a picture number or the name of a picture file");
    return true;
  }

  // `at X, Y` after the name of an image: where its top-left pixel lies on
  // the screen.
  bool ParseImagePosition(Decl& decl) {
    // An "at" without a number behind it is not a position. It stays unread, and the clause still
    // succeeds.
    if (!Peek().IsName("at") || Peek(1).kind != TokenKind::kNumber) return true;
    Next();
    // Both coordinates come into being together, x in at[0] and y in at[1]; the comma and y are
    // required once x is there.
    auto& at = decl.picture_at.emplace();
    at[0].where = Peek().where;
    if (!ParseNumber(at[0].number)) return false;
    if (!AcceptSign(",")) return Expected("a comma and the picture's y position");
    at[1].where = Peek().where;
    return ParseNumber(at[1].number);
  }

  bool ParseRoom(Decl& decl) {
    decl.kind = DeclKind::kRoom;
    if (!ParseOptionalNumber(decl) || !ParseDeclName(decl)) return false;
    if (Peek().kind == TokenKind::kText) {
      decl.text.emplace();
      if (!ParseText(*decl.text)) return false;
    }
    // Clauses come in any order and on any number of lines, until a declaration word begins a line
    // or something other than a name follows. A clause given twice replaces the earlier one.
    while (!AtDeclarationStart() && Peek().kind == TokenKind::kName) {
      const std::string word = Peek().text;
      std::size_t direction = 0;
      while (direction < 6 && kRoomClauses[direction] != word) ++direction;
      // The search stops at 6 when the word is no exit, which leaves text, picture or a mistake.
      if (direction < 6) {
        Next();
        decl.exits[direction].emplace();
        if (!ParseRef(*decl.exits[direction])) return false;
      } else if (word == "text") {
        Next();
        // Replaces a text given straight after the name. Unlike that one it may be any reference,
        // so a room can share a message by its name or number.
        decl.text.emplace();
        if (!ParseRef(*decl.text)) return false;
      } else if (word == "picture") {
        Next();
        if (!ParsePictureClause(decl)) return false;
      } else {
        return Expected("an exit (north, south, east, west, up, down), text or picture");
      }
    }
    return true;
  }

  bool ParseItem(Decl& decl) {
    decl.kind = DeclKind::kItem;
    if (!ParseOptionalNumber(decl) || !ParseDeclName(decl)) return false;
    // An item must have its text, while a room may do without.
    decl.text.emplace();
    if (!ParseText(*decl.text)) return false;
    while (!AtDeclarationStart() && Peek().kind == TokenKind::kName) {
      const Token& t = Peek();
      if (t.IsName("at")) {
        Next();
        decl.location.emplace();
        if (!ParseRef(*decl.location)) return false;
      } else if (t.IsName("carried") || t.IsName("nowhere")) {
        // The word is itself the place, so it is not stepped over first: ParseRef takes it and
        // sets the kind. As the word is already known to be there, that cannot fail and the result
        // is not looked at.
        decl.location.emplace();
        ParseRef(*decl.location);
      } else if (t.IsName("noun")) {
        Next();
        decl.noun.emplace();
        if (!ParseSimpleRef(*decl.noun)) return false;
        // ParseSimpleRef reads "none" as an ordinary name; here it means that the item has no
        // noun.
        if (decl.noun->name == "none") decl.noun->kind = Ref::Kind::kNone;
      } else if (t.IsName("light")) {
        Next();
        decl.light = true;
      } else if (t.IsName("attributes")) {
        Next();
        decl.attributes.emplace();
        if (!ParseRef(*decl.attributes)) return false;
      } else {
        return Expected("at, carried, nowhere, noun, light or attributes");
      }
    }
    return true;
  }

  bool ParseOverlay(Decl& decl) {
    decl.kind = DeclKind::kOverlay;
    decl.item.emplace();
    if (!ParseRef(*decl.item) || !ExpectName("at")) return false;
    decl.location.emplace();
    if (!ParseRef(*decl.location)) return false;
    if (!AtDeclarationStart() && AcceptName("picture")) return ParsePictureClause(decl);
    return true;
  }

  // Entries.
  bool ParseEntry(Entry& entry, const Token& keyword) {
    entry.where = keyword.where;
    const int head_line = keyword.where.line;
    // The verb, noun and chance must stand on the keyword's line. The line end is what separates
    // them from the first command, which may begin with a name as well.
    const auto on_head_line = [&] { return !AtEnd() && Peek().where.line == head_line; };
    if (keyword.text == "on") {
      entry.kind = Entry::Kind::kOn;
      if (!on_head_line()) return Expected("the verb the entry answers");
      if (!ParseSimpleRef(entry.verb)) return false;
      // Without a second word entry.noun stays unset, which is not the same as a noun written as
      // `any`.
      if (on_head_line()) {
        entry.noun.emplace();
        if (!ParseSimpleRef(*entry.noun)) return false;
      }
    } else {
      entry.kind = keyword.text == "auto" ? Entry::Kind::kAuto : Entry::Kind::kThen;
      // A number on the head line must be followed by "%", as in `auto 50%`. Its range is not
      // checked here.
      if (on_head_line() && Peek().kind == TokenKind::kNumber) {
        entry.chance.emplace();
        entry.chance->where = Peek().where;
        if (!ParseNumber(entry.chance->number) || !ExpectSign("%")) return false;
      }
    }
    if (on_head_line()) return Expected("the end of the line");
    // The clauses may come in any order and more than once. All their alternatives go into the one
    // list entry.match, each with the kind of the clause it came from.
    while (Peek().IsName("prep") || Peek().IsName("particle") || Peek().IsName("adverb")) {
      const std::string clause = Next().text;
      const int kind = clause == "prep" ? 3 : clause == "particle" ? 2 : 1;
      do {
        MatchAlternative alternative;
        alternative.kind = kind;
        alternative.where = Peek().where;
        if (!ParseSimpleRef(alternative.word)) return false;
        if (alternative.word.name == "none") alternative.word.kind = Ref::Kind::kNone;
        // A particle may bring a second noun, as in `particle up lamp`. It has to stand on the
        // particle's line, because a name on the next line may already be a command.
        if (kind == 2 && Peek().kind != TokenKind::kSign && !Peek().IsName("end") &&
            Peek().where.line == alternative.where.line) {
          alternative.second_noun.emplace();
          if (!ParseSimpleRef(*alternative.second_noun)) return false;
        }
        entry.match.push_back(std::move(alternative));
      } while (AcceptSign(","));
    }
    if (AcceptName("if")) {
      // The condition is created only when "if" is there, so an entry without one has none rather
      // than an empty one.
      entry.condition.emplace();
      if (!ParseExpression(*entry.condition)) return false;
    }
    while (!Peek().IsName("end")) {
      // An "on", "auto" or "then" at the start of a line shows that the "end" was forgotten. The
      // report points at the head of the entry, and the result is true so that the commands read
      // so far are kept and Run goes on with the next entry, not skipping it.
      if (AtEnd() || (LineStart() && Peek().kind == TokenKind::kName &&
                      (Peek().IsName("on") || Peek().IsName("auto") || Peek().IsName("then")))) {
        diagnostics_.Error(entry.where, "this entry has no 'end'");
        return true;
      }
      Command command;
      if (!ParseCommand(command)) return false;
      entry.commands.push_back(std::move(command));
    }
    // The loop stops before "end", which is taken here.
    Next();
    return true;
  }

  // The order of the cases decides what a word means: a text, then `say` and `op`, then the named
  // commands, and last a message. A misspelt command is therefore read as a message name here.
  bool ParseCommand(Command& command) {
    const Token& t = Peek();
    command.where = t.where;
    if (t.kind == TokenKind::kText) {
      command.message = true;
      command.args.emplace_back();
      return ParseText(command.args.back());
    }
    if (t.kind != TokenKind::kName) return Expected("a command, a message or 'end'");
    // What follows is read as a reference and not as a command, so a message that shares its name
    // with a command can still be printed.
    if (t.IsName("say")) {
      Next();
      command.message = true;
      command.args.emplace_back();
      return ParseRef(command.args.back());
    }
    if (t.IsName("op")) {
      Next();
      if (!ParseCode(t, 32767, "a command code", command.code)) return false;
      const long long code = command.code;
      // A code that is not a known command is accepted and takes no arguments. For a known one the
      // number of references to read comes from the format, so the token after them begins the
      // next command.
      const int count = action_format::IsCommand(static_cast<int>(code))
                            ? action_format::ArgumentCount(static_cast<int>(code))
                            : 0;
      for (int i = 0; i < count; ++i) {
        command.args.emplace_back();
        if (!ParseRef(command.args.back())) return false;
      }
      return true;
    }
    // The form is kept with the command, and its pattern says which fixed words must stand between
    // the arguments.
    if (const CommandForm* form = CommandFormNamed(t.text)) {
      Next();
      command.form = form;
      return ParsePattern(form->pattern, command.args, form->arity);
    }
    // Any other name is a message to print.
    command.message = true;
    command.args.emplace_back();
    return ParseRef(command.args.back());
  }

  // Conditions.
  bool ParseExpression(Condition& out) {
    Condition first;
    if (!ParseUnary(first)) return false;
    const auto op_kind = [this]() -> std::optional<Condition::Kind> {
      if (Peek().IsName("and")) return Condition::Kind::kAnd;
      if (Peek().IsName("or")) return Condition::Kind::kOr;
      if (Peek().IsName("xor")) return Condition::Kind::kXor;
      return std::nullopt;
    };
    const std::optional<Condition::Kind> kind = op_kind();
    // A single operand is handed on as it is, with no node around it.
    if (!kind) {
      out = std::move(first);
      return true;
    }
    out = Condition{};
    out.kind = *kind;
    out.where = first.where;
    out.parts.push_back(std::move(first));
    // The chain ends at the first token that is no operator, which is left for the caller: a ")"
    // within a group, or the first command of the entry.
    while (const auto next = op_kind()) {
      if (*next != *kind) {
        Error(Peek(), "'" + Peek().text +
                          "' cannot follow another kind of operator without parentheses; "
                          "write the part that belongs together in ( )");
        return false;
      }
      Next();
      Condition part;
      if (!ParseUnary(part)) return false;
      out.parts.push_back(std::move(part));
    }
    return true;
  }

  bool ParseUnary(Condition& out) {
    const Token& t = Peek();
    // Checked before going deeper, and only where another level would begin, so a plain term at
    // the limit is still read.
    if ((t.IsName("not") || t.IsSign("(")) && condition_depth_ >= kMostConditionDepth) {
      Error(t, "this condition nests more than " + std::to_string(kMostConditionDepth) +
                   " deep in 'not' and parentheses; write it in steps");
      return false;
    }
    const DepthCount depth(condition_depth_);
    if (t.IsName("not")) {
      Next();
      // "not" before a bare flag name is the test that the flag is clear.
      if (Peek().kind == TokenKind::kName && !IsConditionKeyword(Peek().text) &&
          !IsCompareSign(Peek(1))) {
        // `not dark` becomes the single test with code 9 instead of a kNot around the test with
        // code 8 that ParseTerm makes for a bare flag.
        out = Condition{};
        out.where = t.where;
        out.code = 9;
        out.args.emplace_back();
        return ParseRef(out.args.back());
      }
      // Everything else is negated as a whole. `not gold >= 5` comes here because of the sign
      // after the name, and the comparison becomes the part of the kNot.
      out = Condition{};
      out.kind = Condition::Kind::kNot;
      out.where = t.where;
      out.parts.emplace_back();
      return ParseUnary(out.parts.back());
    }
    if (t.IsSign("(")) {
      Next();
      out = Condition{};
      // The parentheses get a node of their own, so the tree still shows where the source had
      // them.
      out.kind = Condition::Kind::kGroup;
      out.where = t.where;
      out.parts.emplace_back();
      if (!ParseExpression(out.parts.back())) return false;
      return ExpectSign(")");
    }
    return ParseTerm(out);
  }

  // "<" is included although there is no such test: `gold < 5` then reaches ParseCompare, which
  // says what to write instead, rather than passing as a flag named gold.
  static bool IsCompareSign(const Token& t) {
    return t.IsSign("=") || t.IsSign(">") || t.IsSign(">=") || t.IsSign("<=") || t.IsSign("<");
  }

  bool ParseCompare(Condition& out, bool current) {
    out.kind = Condition::Kind::kCompare;
    out.current = current;
    if (current) {
      Next();
      // The left side is an empty reference that holds the place, so the right side is args[1] in
      // both forms; out.current tells them apart.
      out.args.emplace_back();
    } else {
      out.args.emplace_back();
      if (!ParseRef(out.args.back())) return false;
    }
    if (!IsCompareSign(Peek())) return Expected("'=', '>', '>=' or '<='");
    if (Peek().IsSign("<")) {
      Error(Peek(), "there is no test for 'less than'; write 'not A >= B'");
      return false;
    }
    out.sign = Next().text;
    out.args.emplace_back();
    return ParseRef(out.args.back());
  }

  bool ParseTerm(Condition& out) {
    out = Condition{};
    const Token& t = Peek();
    out.where = t.where;
    if (t.kind != TokenKind::kName) return Expected("a condition");
    if (t.IsName("current")) return ParseCompare(out, true);
    // A comparison without a keyword is known by its second token, as in `gold >= 5`. After
    // `counter` the sign stands one token further on, so there the keyword decides by itself.
    if (t.IsName("counter") || IsCompareSign(Peek(1))) return ParseCompare(out, false);
    if (t.IsName("loose") || t.IsName("exact")) {
      out.code = action_format::kControlCode;
      out.args.emplace_back();
      // These two words are short for `control` with a fixed number and give the same code.
      out.args.back().number = t.IsName("loose") ? action_format::control::kLooseWords
                                                 : action_format::control::kExactWords;
      Next();
      return true;
    }
    if (t.IsName("control")) {
      Next();
      out.code = action_format::kControlCode;
      out.args.emplace_back();
      out.args.back().where = Peek().where;
      return ParseNumber(out.args.back().number);
    }
    // The raw form of a condition: a code and then its numbers, two when the code takes a second
    // word and one otherwise. Names are not accepted here.
    if (t.IsName("test")) {
      Next();
      if (!ParseCode(t, action_format::kLargestConditionCode, "a condition code", out.code))
        return false;
      const int count = action_format::TakesSecondWord(out.code) ? 2 : 1;
      for (int i = 0; i < count; ++i) {
        out.args.emplace_back();
        out.args.back().where = Peek().where;
        if (!ParseNumber(out.args.back().number)) return false;
      }
      return true;
    }
    if (t.IsName("located")) {
      Next();
      out.args.emplace_back();
      if (!ParseRef(out.args.back())) return false;
      // The check comes before the word is taken, so a mistake is reported at the word that stands
      // there instead.
      if (!Peek().IsName("in") && !Peek().IsName("at"))
        return Expected("'in' a counter or 'at' a place");
      // The word between the two references chooses the test: `located lamp in c1` has code 23,
      // `located lamp at cave` code 26.
      out.code = Next().text == "in" ? 23 : 26;
      out.args.emplace_back();
      return ParseRef(out.args.back());
    }
    if (const ConditionForm* form = ConditionFormNamed(t.text)) {
      Next();
      // The code comes from the table of forms; the pattern then reads the arguments and any fixed
      // words between them.
      out.code = form->code;
      return ParsePattern(form->pattern, out.args, form->arity);
    }
    // A bare name is a flag that must be set.
    out.code = 8;
    out.args.emplace_back();
    return ParseRef(out.args.back());
  }

  const std::vector<Token>& tokens_;
  Diagnostics& diagnostics_;
  std::size_t at_ = 0;
  int condition_depth_ = 0;  // the "not"s and parentheses the parser stands within
};

}  // namespace

// The tokens must end with kEnd, as those from Lex do: the parser stops there and takes the last
// token for every look beyond it. The list has to outlive the call, since the parser holds a
// reference to it and no copy.
std::deque<Decl> Parse(const std::vector<Token>& tokens, Diagnostics& diagnostics) {
  return Parser(tokens, diagnostics).Run();
}

}  // namespace korv::authoring
