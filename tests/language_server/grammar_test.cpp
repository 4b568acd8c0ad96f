// The editor's grammar (dist/editors): it reads as JSON, its patterns
// compile, it knows every command, condition and declaration word of the
// language, and a few lines of source get the colours they should.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "language/vocabulary.h"

namespace korv::language_server {
namespace {

using json = nlohmann::json;

json Read(const std::string& file) {
  std::ifstream in(std::string(KORV_SOURCE_DIR) + "/dist/editors/vscode/" + file);
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

json Grammar() {
  return Read("syntaxes/korv.tmLanguage.json");
}

// The grammar's patterns use only what ECMAScript's expressions have too.
std::regex Compiled(const json& pattern) {
  return std::regex(pattern.get<std::string>(), std::regex::ECMAScript);
}

// A plain rule of the grammar: a match with its scope and its captures' scopes,
// or a begin and end (a text) with one scope.
struct Rule {
  std::regex match;
  std::regex end;
  std::vector<std::regex> inner;  // matched inside a text before its end
  bool spans = false;
  std::string scope;
  std::vector<std::pair<int, std::string>> captures;
};

std::vector<Rule> Rules(const json& grammar) {
  std::vector<Rule> rules;
  std::vector<json> pending;
  for (const json& p : grammar["patterns"]) pending.push_back(p);
  for (std::size_t i = 0; i < pending.size(); ++i) {
    json p = pending[i];
    if (p.contains("include")) p = grammar["repository"][p["include"].get<std::string>().substr(1)];
    if (p.contains("patterns") && !p.contains("begin")) {
      pending.insert(pending.begin() + static_cast<std::ptrdiff_t>(i) + 1, p["patterns"].begin(),
                     p["patterns"].end());
      continue;
    }
    Rule rule;
    rule.scope = p.value("name", "");
    rule.spans = p.contains("begin");
    rule.match = Compiled(rule.spans ? p["begin"] : p["match"]);
    if (rule.spans) {
      rule.end = Compiled(p["end"]);
      for (const json& inner : p.value("patterns", json::array()))
        rule.inner.push_back(Compiled(inner["match"]));
    }
    if (p.contains("captures"))
      for (const auto& [group, capture] : p["captures"].items())
        rule.captures.emplace_back(std::stoi(group), capture["name"]);
    rules.push_back(std::move(rule));
  }
  return rules;
}

// Where a text that began before `from` ends: at each place its end is
// looked for, and where an inner pattern (a doubled quote) begins first, it
// is passed over.
std::size_t EndOfSpan(const Rule& rule, const std::string& line, std::size_t from) {
  const auto flags = std::regex_constants::match_prev_avail;
  while (true) {
    std::smatch close;
    std::regex_search(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(), close, rule.end,
                      flags);
    std::size_t close_at = from + static_cast<std::size_t>(close.position(0));
    std::size_t skip_to = 0;
    for (const std::regex& inner : rule.inner) {
      std::smatch m;
      if (std::regex_search(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(), m, inner,
                            flags) &&
          from + static_cast<std::size_t>(m.position(0)) < close_at)
        close_at = from + static_cast<std::size_t>(m.position(0)),
        skip_to = close_at + static_cast<std::size_t>(m.length(0));
    }
    if (skip_to == 0) return close_at + static_cast<std::size_t>(close.length(0));
    from = skip_to;
  }
}

// "text=scope" for each token of the line, as an editor would colour it:
// at each place the rule whose match begins first wins, the earlier rule
// on a tie.
std::vector<std::string> Tokens(const std::vector<Rule>& rules, const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t at = 0;
  while (at < line.size()) {
    const Rule* best = nullptr;
    std::smatch best_match;
    for (const Rule& rule : rules) {
      std::smatch m;
      const auto flags =
          at == 0 ? std::regex_constants::match_default : std::regex_constants::match_prev_avail;
      if (!std::regex_search(line.begin() + static_cast<std::ptrdiff_t>(at), line.end(), m,
                             rule.match, flags))
        continue;
      if (m.length(0) == 0) continue;
      if (!best || m.position(0) < best_match.position(0)) best = &rule, best_match = m;
    }
    if (!best) break;
    const std::size_t start = at + static_cast<std::size_t>(best_match.position(0));
    std::size_t end = start + static_cast<std::size_t>(best_match.length(0));
    if (best->spans) end = EndOfSpan(*best, line, end);
    if (best->captures.empty()) {
      tokens.push_back(line.substr(start, end - start) + "=" + best->scope);
    } else {
      for (const auto& [group, scope] : best->captures)
        if (best_match[group].matched) tokens.push_back(best_match[group].str() + "=" + scope);
    }
    at = end;
  }
  return tokens;
}

TEST(GrammarTest, KnowsEveryWordOfTheLanguage) {
  const json grammar = Grammar();
  EXPECT_EQ(grammar["scopeName"], "source.korv");
  ASSERT_NO_THROW(Rules(grammar));
  const json& repository = grammar["repository"];
  const std::regex commands = Compiled(repository["command"]["match"]);
  const std::regex conditions = Compiled(repository["condition"]["match"]);
  const std::regex declarations = Compiled(repository["declaration"]["patterns"][1]["match"]);
  for (const authoring::CommandForm& form : authoring::CommandForms())
    EXPECT_TRUE(std::regex_match(std::string(form.name), commands)) << form.name;
  for (const authoring::ConditionForm& form : authoring::ConditionForms())
    EXPECT_TRUE(std::regex_match(std::string(form.name), conditions)) << form.name;
  for (const std::string_view word : authoring::DeclarationWords())
    EXPECT_TRUE(std::regex_match(std::string(word), declarations)) << word;
}

// The extension names the grammar and the language's configuration it
// ships, and declares the client library it needs.
TEST(GrammarTest, TheExtensionNamesItsFiles) {
  const json package = Read("package.json");
  const json& contributes = package["contributes"];
  EXPECT_EQ(contributes["grammars"][0]["path"], "./syntaxes/korv.tmLanguage.json");
  EXPECT_EQ(contributes["grammars"][0]["scopeName"], Grammar()["scopeName"]);
  EXPECT_EQ(contributes["languages"][0]["configuration"], "./language-configuration.json");
  EXPECT_EQ(Read("language-configuration.json")["comments"]["lineComment"], "--");
  EXPECT_TRUE(package["dependencies"].contains("vscode-languageclient"));
}

TEST(GrammarTest, LinesOfSourceGetTheirScopes) {
  const std::vector<Rule> rules = Rules(Grammar());
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"room hall \"keeper's hall\"  -- the hall",
       {"room=keyword.other.declaration.korv", "hall=entity.name.korv",
        "\"keeper's hall\"=string.quoted.double.korv",
        "-- the hall=comment.line.double-dash.korv"}},
      {"verb take: TAKE, GET",
       {"verb=keyword.other.declaration.korv", "take=entity.name.korv",
        "TAKE=constant.other.word.korv", "GET=constant.other.word.korv"}},
      {"auto 25%", {"auto=keyword.other.declaration.korv", "25%=constant.numeric.korv"}},
      {"  if carried lamp and not door_open",
       {"if=keyword.control.korv", "carried=support.function.condition.korv",
        "lamp=variable.other.korv", "and=keyword.control.korv", "not=keyword.control.korv",
        "door_open=variable.other.korv"}},
      {"  move lamp to nowhere  \"say \"\"hi\"\"\"",
       {"move=support.function.command.korv", "lamp=variable.other.korv", "to=keyword.control.korv",
        "nowhere=constant.language.korv", "\"say \"\"hi\"\"\"=string.quoted.double.korv"}},
      {"\"runs off the line", {"\"runs off the line=string.quoted.double.korv"}},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(Tokens(rules, line), expected) << line;
}

}  // namespace
}  // namespace korv::language_server
