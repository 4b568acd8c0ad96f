#pragma once
// A game with a small vocabulary put straight into the game state, and
// helpers that run the parser the way the turn loop does.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "database/text.h"
#include "parser/parser.h"
#include "support/test_host.h"

namespace korv::testing {

// Names the cases of a parameterised test by their name member, and
// PrintTo(const Case&, std::ostream*) beside each case type shows that name
// in a failure instead of the case's bytes.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return std::string(info.param.name);
  }
};

// Word numbers of the fixture's vocabulary.
namespace verb {
constexpr Int16 kTake = 1, kDrop = 2, kLook = 3, kCut = 4, kPut = 5, kLight = 6, kWait = 7;
}
namespace noun {
constexpr Int16 kLamp = 1, kKey = 2, kSword = 3, kBox = 4, kRope = 5, kLight = 6, kRuby = 7,
                kApple = 8, kBrick = 9;
}
namespace prep {
constexpr Int16 kAt = 1, kWith = 2, kBy = 3, kIn = 4, kOn = 5;
}
namespace adverb {
constexpr Int16 kQuickly = 1, kSlowly = 2;
}

// The slots of one parsed command and what the analysis left around them.
struct Slots {
  Int16 verb = 0, noun = 0, prep = 0, partp = 0, noun2 = 0, adverb = 0;
  std::vector<Int16> withlist = {};
  Int16 next = 0;
  bool rejected = false;
  bool operator==(const Slots&) const = default;
};

inline void PrintTo(const Slots& s, std::ostream* os) {
  *os << "{verb " << s.verb << ", noun " << s.noun << ", prep " << s.prep << ", partp " << s.partp
      << ", noun2 " << s.noun2 << ", adverb " << s.adverb << ", with [";
  for (Int16 w : s.withlist) *os << ' ' << w;
  *os << " ], next " << s.next << (s.rejected ? ", rejected}" : "}");
}

struct Word {
  Int16 word_class = 0;
  Int16 value = 0;
  std::string text;
  bool operator==(const Word&) const = default;
};

inline void PrintTo(const Word& w, std::ostream* os) {
  *os << "{" << w.text << ": " << w.word_class << ", " << w.value << "}";
}

class ParserTest : public ::testing::Test {
 protected:
  ParserTest() {
    host.SetWidth(80);
    GameState& s = game.state;
    Load(s.VerbTable, s.HighestVerb,
         {",", ",TAKE,GET,", ",DROP,", ",LOOK,", ",CUT,*,", ",PUT,", ",LIGHT,", ",WAIT,Z,"});
    Load(s.NounTable, s.HighestNoun,
         {",", ",LAMP,LANTERN,", ",KEY,", ",SWORD,", ",BOX,", ",ROPE,", ",LIGHT,", ",RUBY,RED#,",
          ",APPLE,RED#,GREEN#,", ",BRICK,RED#STONE,"});
    Load(s.PrepositionTable, s.HighestPreposition,
         {",", ",AT,", ",WITH,USING,", ",BY,", ",IN,INTO,", ",ON,"});
    Load(s.AdverbTable, s.HighestAdverb, {",", ",QUICKLY,", ",SLOWLY,", ",AGAIN,"});
    s.HighestSubstitution = -1;
    // Items 1 to 3 share the qualifying word RED; where they are is up to
    // each test (0: out of play).
    s.HighestItem = 3;
    const char* names[] = {"nothing", "a ruby", "an apple", "a brick"};
    const Int16 nouns[] = {0, noun::kRuby, noun::kApple, noun::kBrick};
    for (int i = 0; i <= 3; ++i) {
      s.ItemName[static_cast<std::size_t>(i)] = names[i];
      s.ItemNoun[static_cast<std::size_t>(i)] = nouns[i];
      s.ItemLocation[static_cast<std::size_t>(i)] = 0;
    }
    s.SetCounter(counter::kPlayerRoom, 1);
    game.parser.TooManyElementsText =
        "Your sentence has too many elements for me to understand. Please try to simplify it.";
  }

  template <std::size_t N>
  static void Load(std::array<std::string, N>& table, Int16& highest,
                   std::vector<std::string> entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) table[i] = entries[i];
    highest = static_cast<Int16>(entries.size() - 1);
  }

  void Substitutions(std::vector<std::string> entries) {
    Load(game.state.SubstitutionTable, game.state.HighestSubstitution, std::move(entries));
  }

  void PlaceItem(int item, Int16 location) {
    game.state.ItemLocation[static_cast<std::size_t>(item)] = location;
  }

  // What the turn loop does with a typed line before the scan.
  void Scan(std::string typed) {
    UpperCaseText(typed);
    game.parser.CommandLine = typed;
    game.parser.CommandRejected = false;
    ScanCommandLine(game);
  }

  std::vector<Word> Words() const {
    std::vector<Word> words;
    for (int i = 0; i <= game.parser.LastWordIndex; ++i) {
      const WordEntry& e = game.parser.WordList[static_cast<std::size_t>(i)];
      words.push_back({e.WordClass, e.WordValue, std::string(WordText(game, i))});
    }
    return words;
  }

  Slots Current() const {
    const ParsedCommand& c = game.parser.command;
    Slots s{c.Verb, c.Noun, c.Prep, c.Partp, c.Noun2, c.Adverb};
    const Int16 withsz = game.state.Counter(counter::kWithsz);
    for (int k = 1; k <= withsz && k <= kWithlistCapacity; ++k)
      s.withlist.push_back(c.Withlist[static_cast<std::size_t>(k)]);
    s.next = game.parser.NextCommandStart;
    s.rejected = game.parser.CommandRejected;
    return s;
  }

  // One analysis, as the turn loop runs it after a scan or for a pending
  // command.
  Slots AnalyseNext() {
    if (game.parser.NextCommandStart != 0) MovePendingCommand(game);
    game.parser.NextCommandStart = 0;
    game.parser.CommandRejected = false;
    AnalyseCommand(game);
    return Current();
  }

  // Every command of a typed line, in the order the turn loop runs them,
  // up to the first rejected one. Empty when the scan refuses the line.
  std::vector<Slots> Parse(std::string typed) {
    Scan(std::move(typed));
    std::vector<Slots> commands;
    if (game.parser.CommandRejected) return commands;
    do {
      commands.push_back(AnalyseNext());
      // A line of 41 words holds 41 commands at most.
      if (commands.size() > kHighestWordIndex + 1) {
        ADD_FAILURE() << "the line never ends";
        break;
      }
    } while (!commands.back().rejected && commands.back().next != 0);
    return commands;
  }

  // The whole screen as one text, rows joined by blanks, so that messages
  // can be found however they wrapped.
  std::string Seen() const {
    std::string text;
    for (int r = 1; r <= kLastTextRow; ++r) {
      const std::string row = host.Row(r);
      if (row.empty()) continue;
      if (!text.empty()) text += ' ';
      text += row;
    }
    return text;
  }

  TestHost host;
  Game& game = *host.game;
};

}  // namespace korv::testing
