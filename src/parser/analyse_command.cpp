// Sentence analysis: the classified words of one command become the slots
// of ParsedCommand. Also finds where the next command of the line begins,
// expands lists of nouns into one command per noun and repeats the previous
// command for AGAIN.
#include <algorithm>
#include <string>
#include <string_view>

#include "output/number_text.h"
#include "output/writer.h"
#include "parser/parser.h"
#include "parser/word_tables.h"
#include "state/game.h"

namespace korv {

namespace {

// Prepositions 2 and 3 introduce instruments: every noun after them goes
// into Withlist.
bool IsInstrument(Int16 preposition) {
  return preposition == 2 || preposition == 3;
}

class Analysis {
 public:
  explicit Analysis(Game& game)
      : game_(game), parser_(game.parser), command_(game.parser.command), text_(game.parser.text) {}

  void Run() {
    PronounNoun_ = command_.Noun2 != 0 ? command_.Noun2 : command_.Noun;
    parser_.CommandRejected = false;
    command_.Verb = command_.Noun = command_.Prep = command_.Partp = command_.Noun2 =
        command_.Adverb = 0;
    withsz_ = 0;
    const int last = std::min<int>(parser_.LastWordIndex, kHighestWordIndex);
    for (int i = 0; i <= last; ++i) ApplyRules(i);
    game_.state.SetCounter(counter::kWithsz, static_cast<Int16>(withsz_));
  }

 private:
  void ApplyRules(int i) {
    const WordEntry& word = parser_.WordList[static_cast<std::size_t>(i)];
    Int16 c = word.WordClass;
    Int16 v = word.WordValue;
    if (c == word_class::kPronoun) {
      c = word_class::kNoun;
      v = PronounNoun_;
    }

    // The first word is the verb, unless it is an adverb; then the verb may
    // follow it.
    if ((c == word_class::kVerb && i == 1 && command_.Adverb != 0) ||
        (i == 0 && c != word_class::kAdverb)) {
      if (c == word_class::kVerb) {
        command_.Verb = v;
      } else {
        Say("I Don't know how to ", i, " something!");
        NewLine(game_);
        Reject();
      }
      return;
    }
    if (parser_.NextCommandStart != 0) return;
    if (c == word_class::kVerb || c == word_class::kRepeat) {
      parser_.NextCommandStart = static_cast<Int16>(i);
      return;
    }
    if (c == word_class::kNoun) return ApplyNounRules(i, v);
    if (c == word_class::kPreposition) return ApplyPrepositionRules(v);
    if (c == word_class::kAdverb) {
      if (command_.Adverb == 0) {
        command_.Adverb = v;
      } else {
        TooManyElements();
      }
      return;
    }
    Reject();
    Say("I don't know what ", i, " means.");
    NewLine(game_);
  }

  void ApplyNounRules(int i, Int16 v) {
    if (command_.Noun == 0) {
      command_.Noun = v;
      return;
    }
    if (command_.Partp == 0 && VerbTakesInstrument()) {
      command_.Partp = 2;
      TakeSecondNoun(i, v);
      return;
    }
    if (command_.Partp == 0) {
      ExpandList(i);
      parser_.NextCommandStart = 1;
      return;
    }
    TakeSecondNoun(i, v);
  }

  // A noun after the particle: the second noun, and with an instrument
  // preposition also the next entry of Withlist.
  void TakeSecondNoun(int i, Int16 v) {
    if (command_.Noun2 == 0) {
      command_.Noun2 = v;
      if (!IsInstrument(command_.Partp)) return;
    }
    if (IsInstrument(command_.Partp)) {
      // Nouns beyond the capacity of Withlist are left out.
      if (withsz_ < kWithlistCapacity) command_.Withlist[static_cast<std::size_t>(++withsz_)] = v;
      return;
    }
    Say("I don't know what to do with ", i, "");
    NewLine(game_);
    Reject();
  }

  void ApplyPrepositionRules(Int16 v) {
    if (command_.Prep == 0 && command_.Noun == 0) {
      command_.Prep = v;
    } else if (command_.Noun == 0) {
      TooManyElements();
    } else if (command_.Partp == 0 && command_.Noun2 == 0) {
      command_.Partp = v;
    } else if (!IsInstrument(command_.Partp)) {
      TooManyElements();
    }
  }

  // The verb's entry marked with "*" takes a second noun as an instrument
  // even without a preposition. The entry of the Verb slot is read as it
  // stands, so a command without a verb reads entry 0.
  bool VerbTakesInstrument() const {
    const GameState& state = game_.state;
    return TableEntry(state.VerbTable, state.HighestVerb, command_.Verb).find('*') !=
           std::string_view::npos;
  }

  // A further noun with no particle before it: the word before it is
  // dropped and the rest of the words, led by the first word again, become
  // the next command, so TAKE LAMP KEY runs as TAKE LAMP, then TAKE KEY.
  void ExpandList(int i) {
    for (int j = i - 1; j >= 1; --j)
      parser_.WordList[static_cast<std::size_t>(j)] =
          parser_.WordList[static_cast<std::size_t>(j - 1)];
  }

  void TooManyElements() {
    if (parser_.CommandRejected) return;
    PrintWrapped(game_, parser_.TooManyElementsText);
    Reject();
  }

  void Say(std::string_view before, int i, std::string_view after) {
    text_.assign(before);
    text_.append(WordText(game_, i));
    text_.append(after);
    PrintWrapped(game_, text_);
  }

  void Reject() { parser_.CommandRejected = true; }

  Game& game_;
  ParserState& parser_;
  ParsedCommand& command_;
  std::string& text_;
  Int16 PronounNoun_ = 0;
  int withsz_ = 0;
};

void AppendSlot(std::string& line, std::string_view label, Int16 value) {
  line.append(label);
  AppendNumberText(line, value);
  line.push_back(' ');
}

// The developer's view of the parsed command, written straight to the
// console.
void DumpCommand(Game& game) {
  const ParsedCommand& command = game.parser.command;
  const Int16 withsz = game.state.Counter(counter::kWithsz);
  std::string& line = game.parser.text;
  line.clear();
  AppendSlot(line, "Verb:", command.Verb);
  AppendSlot(line, "Noun:", command.Noun);
  AppendSlot(line, "Prep:", command.Prep);
  AppendSlot(line, "Partp:", command.Partp);
  AppendSlot(line, "Noun2:", command.Noun2);
  AppendSlot(line, "Adverb:", command.Adverb);
  AppendSlot(line, "Withsz:", withsz);
  WriteDirect(game, line);
  EndLineDirect(game);
  if (withsz == 0) return;

  // Withsz is a counter the adventure can change; only the entries Withlist
  // has are listed.
  PrintWrapped(game, "Withlist:");
  const GameState& state = game.state;
  for (int k = 1; k <= std::min<int>(withsz, kWithlistCapacity); ++k) {
    const Int16 noun = command.Withlist[static_cast<std::size_t>(k)];
    PrintWrapped(game, EntryFirstWord(TableEntry(state.NounTable, state.HighestNoun, noun)));
  }
  NewLine(game);
}

}  // namespace

void AnalyseCommand(Game& game) {
  ParserState& parser = game.parser;
  if (parser.WordList[0].WordClass == word_class::kRepeat) {
    // The previous command stays as it is and runs again.
    if (parser.LastWordIndex >= 1) parser.NextCommandStart = 1;
  } else {
    Analysis(game).Run();
  }
  if (game.settings.DebugLevel != 0) DumpCommand(game);
}

void MovePendingCommand(Game& game) {
  ParserState& parser = game.parser;
  const int start = parser.NextCommandStart;
  const int last = std::min<int>(parser.LastWordIndex, kHighestWordIndex);
  if (start <= 0 || start > last) return;
  for (int k = start; k <= last; ++k)
    parser.WordList[static_cast<std::size_t>(k - start)] =
        parser.WordList[static_cast<std::size_t>(k)];
  parser.LastWordIndex = static_cast<Int16>(last - start);
}

}  // namespace korv
