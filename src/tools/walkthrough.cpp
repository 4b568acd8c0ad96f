/*
 * Turns the text of a walkthrough into steps with checks, and judges one check against one
 * response. ParseWalkthrough cuts the text into numbered lines and feeds them in order to a
 * Reader, which takes settings until the first typed line and checks after it, gathers errors
 * instead of stopping at the first, and gives up the result in Finish. CheckResponse keeps no
 * state and works on the finished checks. The two sides meet in FlowedText: check texts are stored
 * flowed, so the response text has to be flowed by the caller before a search can match across
 * wrapped rows.
 */
#include "tools/walkthrough.h"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>

#include "language/vocabulary.h"
#include "tools/table_walk.h"

namespace korv::authoring {

namespace {

using Kind = WalkthroughCheck::Kind;
using Comparison = WalkthroughCheck::Comparison;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The result is a view into the caller's characters, as are the pieces from Words, so the text
// behind it must outlive them.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

template <typename T>
std::optional<T> NumberOf(std::string_view word) {
  T value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be used up: "12x" stops early and is refused, and an empty word, a leading
  // "+" or a value too large for T gives an error code. With Int16, "40000" is therefore nothing
  // rather than a wrapped number.
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

struct ComparisonSign {
  std::string_view sign;
  Comparison comparison;
};
// Looked up by comparing the whole word, so "<" cannot be taken for "<=" and the order of the rows
// does not matter.
constexpr ComparisonSign kComparisonSigns[] = {
    {"=", Comparison::kEqual},   {"!=", Comparison::kNotEqual},
    {"<", Comparison::kLess},    {"<=", Comparison::kLessOrEqual},
    {">", Comparison::kGreater}, {">=", Comparison::kGreaterOrEqual},
};

bool Compare(Int16 left, Comparison comparison, Int16 right) {
  switch (comparison) {
    case Comparison::kEqual:
      return left == right;
    case Comparison::kNotEqual:
      return left != right;
    case Comparison::kLess:
      return left < right;
    case Comparison::kLessOrEqual:
      return left <= right;
    case Comparison::kGreater:
      return left > right;
    case Comparison::kGreaterOrEqual:
      return left >= right;
  }
  return false;
}

// Memory a pattern may take once compiled: far beyond any pattern written
// by hand; a pattern beyond it is refused when the walkthrough is read.
constexpr std::int64_t kPatternMemory = 1 << 20;

// The check's regular expression, matched in time linear in the response
// (RE2 never backtracks nor recurses on the text, so no answer can make a
// match crash or run for ever). Bytes are characters, as the screen's
// cells are; the error says why a pattern is refused.
std::unique_ptr<RE2> Pattern(const WalkthroughCheck& check) {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_case_sensitive(!check.ignore_case);
  // A refused pattern is reported through error() by the reader, with the line it stands on, so
  // RE2's own log output is kept quiet.
  options.set_log_errors(false);
  options.set_max_mem(kPatternMemory);
  return std::make_unique<RE2>(check.text, options);
}

// Holds the walkthrough being built, the slot names its settings declared and the errors so far.
// Lines must arrive in file order, because the number of steps decides how the next one is read.
class Reader {
 public:
  explicit Reader(std::string_view path) {
    walkthrough_.path = path;
    walkthrough_.steps.emplace_back();  // the start-up
  }

  void Line(int number, std::string_view line) {
    line_ = number;
    // Files with CR LF line ends are cut at the LF only, so the CR is still here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only a "#" or ">" in the first column counts; an indented one falls through and is read as a
    // setting or a check.
    if (line.empty() || line.front() == '#') return;
    if (line.front() == '>') {
      line.remove_prefix(1);
      // One blank after ">" is layout and the rest is typed as it stands: ">  look" types " look",
      // and ">" alone types an empty line.
      if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      walkthrough_.steps.push_back({std::string(line), number, {}});
      return;
    }
    if (Trimmed(line).empty()) return;
    // Only the start-up step exists, so no line has been typed yet and this must be a setting. It
    // follows that the start-up step never gets checks from a file.
    if (walkthrough_.steps.size() == 1) {
      Setting(Trimmed(line));
      return;
    }
    WalkthroughCheck check;
    check.line = number;
    check.source = Trimmed(line);
    if (Check(Trimmed(line), check)) walkthrough_.steps.back().checks.push_back(std::move(check));
  }

  Result<Walkthrough> Finish() {
    // With an empty file no line was read, and this error carries line number 0.
    if (walkthrough_.steps.size() == 1) Fail("no typed line (a line beginning with >)");
    // One bad line refuses the whole walkthrough, however many others were read well.
    if (!errors_.empty()) return Error{errors_};
    return std::move(walkthrough_);
  }

 private:
  // The message may quote the line, which is shown as the game's text is.
  void Fail(std::string_view message) {
    errors_ += walkthrough_.path + ":" + std::to_string(line_) + ": error: ";
    errors_ += ShownText(message);
    errors_ += '\n';
  }

  // The settings before the first typed line.
  void Setting(std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    // There is a first word because Line passes on only trimmed lines that are not empty.
    const std::string_view key = words.front();
    if (key == "game" && words.size() >= 2) {
      // Takes the rest of the line rather than the second word, so a directory name may contain
      // blanks.
      walkthrough_.game_directory = Trimmed(line.substr(key.size()));
    } else if (key == "seed" && words.size() == 2) {
      if (const auto seed = NumberOf<std::uint64_t>(words[1])) {
        walkthrough_.seed = *seed;
      } else {
        Fail("the seed is not a whole number from 0 to 18446744073709551615");
      }
    } else if (key == "developer" && words.size() == 1) {
      walkthrough_.developer = true;
    } else if ((key == "flag" || key == "counter") && words.size() == 4 && words[2] == "=") {
      // A name declared twice keeps its last number, and checks see the finished table since
      // settings cannot follow a typed line.
      const auto slot = NumberOf<int>(words[3]);
      if (!slot || *slot < 0 || *slot >= (key == "flag" ? kFlagCount : kCounterCount)) {
        Fail(std::string(key) + " numbers run from 0 to 63");
        return;
      }
      (key == "flag" ? flags_ : counters_)[std::string(words[1])] = *slot;
    } else {
      Fail(
          "unknown setting (game DIR, seed N, developer, flag NAME = N, counter NAME = N); "
          "checks follow a typed line");
    }
  }

  // A flag or counter by its name, a reserved name or its number.
  std::optional<int> Slot(std::string_view word, bool flag) {
    const auto& names = flag ? flags_ : counters_;
    // Declared names come first, so they can hide a reserved name or even a number: after "flag 5
    // = 9", the check "@ flag 5 set" looks at flag 9.
    if (const auto named = names.find(std::string(word)); named != names.end())
      return named->second;
    for (const ReservedSlot& reserved : flag ? ReservedFlags() : ReservedCounters())
      if (reserved.name == word) return reserved.slot;
    const auto number = NumberOf<int>(word);
    if (number && *number >= 0 && *number < (flag ? kFlagCount : kCounterCount)) return number;
    Fail(std::string("no ") + (flag ? "flag" : "counter") + " named " + std::string(word) +
         " (name it with a setting before the first typed line, or give its number)");
    return std::nullopt;
  }

  bool Check(std::string_view line, WalkthroughCheck& check) {
    // Must be tested before the single "@" below, which would otherwise take the line for a state
    // check.
    if (line.starts_with("@@")) {
      const std::vector<std::string_view> words = Words(line);
      if (words.size() < 3 || words[0] != "@@" || words[1] != "video") {
        Fail("a picture check reads @@ video HASH [palette P background B pictures 0|1]");
        return false;
      }
      check.kind = Kind::kVideo;
      // The leading "@@ video" stays in the text because CheckResponse compares it word by word
      // with the response's whole video line.
      check.text = FlowedText(line);
      return true;
    }
    if (line.front() == '@') return StateCheck(Words(line.substr(1)), check);
    if (line.front() == '\\') {
      check.text = FlowedText(line.substr(1));
      return true;
    }
    // The "@" and "\" forms have already returned, so "!" applies only to the patterns and plain
    // texts below.
    if (line.front() == '!') {
      check.negated = true;
      line = Trimmed(line.substr(1));
    }
    if (line.size() >= 2 && line.front() == '/') {
      const bool ignore_case = line.ends_with("/i") && line.size() >= 3;
      // Drops the delimiters: "/ab/i" has 5 characters and keeps 5 - 3 = 2, "/ab/" has 4 and keeps
      // 4 - 2 = 2. The last case only keeps the length in range, as such a line is refused next.
      const std::string_view body = line.substr(1, line.size() - (ignore_case           ? 3
                                                                  : line.ends_with('/') ? 2
                                                                                        : 1));
      if (!line.ends_with('/') && !ignore_case) {
        Fail("a regular expression is written /PATTERN/ or /PATTERN/i");
        return false;
      }
      check.kind = Kind::kPattern;
      // Runs of blanks in the expression shrink to one, as they do in the flowed response it is
      // matched against.
      check.text = FlowedText(body);
      check.ignore_case = ignore_case;
      // Compiled here only to refuse a bad expression at reading time; CheckResponse compiles it
      // again from the stored text. The case flag must be set before this, since Pattern reads it.
      if (const std::unique_ptr<RE2> pattern = Pattern(check); !pattern->ok()) {
        Fail("the regular expression cannot be read: " + pattern->error());
        return false;
      }
      return true;
    }
    // Only a lone "!" gets here, its text having been stripped above.
    if (line.empty()) {
      Fail("! needs a text or a /pattern/ after it");
      return false;
    }
    check.text = FlowedText(line);
    return true;
  }

  bool StateCheck(const std::vector<std::string_view>& words, WalkthroughCheck& check) {
    if (words.size() == 1 && words[0] == "end") {
      check.kind = Kind::kEnded;
      return true;
    }
    if (words.size() == 3 && words[0] == "flag" && (words[2] == "set" || words[2] == "clear")) {
      const auto slot = Slot(words[1], true);
      // Slot has already recorded why the name is unknown, so no second error is added.
      if (!slot) return false;
      check.kind = Kind::kFlag;
      check.slot = *slot;
      check.flag_set = words[2] == "set";
      return true;
    }
    if (words.size() == 4 && words[0] == "counter") {
      const auto sign = std::find_if(std::begin(kComparisonSigns), std::end(kComparisonSigns),
                                     [&](const ComparisonSign& s) { return s.sign == words[2]; });
      const auto value = NumberOf<Int16>(words[3]);
      if (sign == std::end(kComparisonSigns) || !value) {
        Fail(
            "a counter check reads @ counter NAME = N (or !=, <, <=, >, >=), N from -32768 "
            "to 32767");
        return false;
      }
      const auto slot = Slot(words[1], false);
      if (!slot) return false;
      check.kind = Kind::kCounter;
      check.slot = *slot;
      check.comparison = sign->comparison;
      check.value = *value;
      return true;
    }
    Fail("a state check reads @ flag NAME set|clear, @ counter NAME = N or @ end");
    return false;
  }

  Walkthrough walkthrough_;
  // Flags and counters have separate tables, so one name may stand for a slot in each.
  std::map<std::string, int> flags_;
  std::map<std::string, int> counters_;
  std::string errors_;
  int line_ = 0;
};

}  // namespace

std::string FlowedText(std::string_view text) {
  std::string flowed;
  flowed.reserve(text.size());
  bool blank = false;
  for (const char c : Trimmed(text)) {
    if (IsBlank(c)) {
      blank = true;
      continue;
    }
    // A blank is written only once a further character follows, so a run of any length gives one:
    // "a \n  b" becomes "a b".
    if (blank) flowed.push_back(' ');
    blank = false;
    flowed.push_back(c);
  }
  return flowed;
}

Result<Walkthrough> ParseWalkthrough(std::string_view path, std::string_view text) {
  Reader reader(path);
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    reader.Line(++number, text.substr(0, end));
    // The last line may lack its line end. Without this break, npos + 1 would wrap to 0, nothing
    // would be removed and the loop would not end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return reader.Finish();
}

std::optional<std::string> CheckResponse(const WalkthroughCheck& check, const Response& response) {
  switch (check.kind) {
    case Kind::kText:
    case Kind::kPattern: {
      const bool found =
          check.kind == Kind::kText
              ? response.text.find(check.text) != std::string_view::npos
              : RE2::PartialMatch(re2::StringPiece(response.text.data(), response.text.size()),
                                  *Pattern(check));
      // Wrong in two cases: found though negated, or missing though wanted. With "!" and no match,
      // found is false and negated true, so the check holds.
      if (found == check.negated)
        return std::string(check.negated ? "found in the response" : "not in the response");
      return std::nullopt;
    }
    case Kind::kVideo: {
      if (response.video.empty()) return std::string("no picture: the game runs in 80 columns");
      const std::vector<std::string_view> expected = Words(check.text);
      const std::vector<std::string_view> actual = Words(response.video);
      // Only the leading fields are compared, so a check naming just the hash ignores the palette
      // and what follows. The size test comes first because std::equal reads as many actual fields
      // as there are expected ones.
      if (expected.size() > actual.size() ||
          !std::equal(expected.begin(), expected.end(), actual.begin()))
        return "the picture is " + std::string(response.video);
      return std::nullopt;
    }
    case Kind::kFlag: {
      // The flag and counter checks are the ones that read the state, so the response must carry a
      // non-null pointer for them.
      const bool set = response.state->FlagSet(check.slot);
      if (set == check.flag_set) return std::nullopt;
      return std::string("the flag is ") + (set ? "set" : "clear");
    }
    case Kind::kCounter: {
      const Int16 value = response.state->Counter(check.slot);
      if (Compare(value, check.comparison, check.value)) return std::nullopt;
      return "the counter is " + std::to_string(value);
    }
    case Kind::kEnded:
      if (response.ended) return std::nullopt;
      return std::string("the game still waits for input");
  }
  return std::nullopt;
}

}  // namespace korv::authoring
