// The game flow (src/game) sits above the rest of the core: the game's
// state, the database, the parser, the engine, the output and the pictures
// include none of its headers and reach it only through state/game_flow.h.
// The build keeps the flow's folder out of their include root; this also
// covers the headers that no source below the flow includes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace korv {
namespace {

// Whether the line includes a header of the game flow: "#", "include" and
// the header's name, blanks allowed between them.
bool IncludesFlow(std::string_view line) {
  auto skip_blanks = [&line] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  auto take = [&line](std::string_view word) {
    if (!line.starts_with(word)) return false;
    line.remove_prefix(word.size());
    return true;
  };
  skip_blanks();
  if (!take("#")) return false;
  skip_blanks();
  if (!take("include")) return false;
  skip_blanks();
  return (take("\"") || take("<")) && line.starts_with("game/");
}

// The lines of the text that include a header of the game flow.
std::vector<std::string> FlowIncludes(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (IncludesFlow(line)) found.push_back(line);
  return found;
}

TEST(IncludeDirection, AnIncludeOfTheFlowIsFoundInAnyForm) {
  const std::string text =
      "#include \"state/game.h\"\n"
      "#include \"game/turn_loop.h\"\n"
      "  #  include <game/save.h>\n"
      "// #include \"game/input.h\" in a comment\n"
      "#include \"engine/game_over.h\"\n";
  EXPECT_EQ(FlowIncludes(text), (std::vector<std::string>{"#include \"game/turn_loop.h\"",
                                                          "  #  include <game/save.h>"}));
}

TEST(IncludeDirection, TheFoldersBelowTheFlowIncludeNothingOfIt) {
  const std::filesystem::path src = std::filesystem::path(KORV_SOURCE_DIR) / "src";
  int files = 0;
  for (const char* folder : {"state", "database", "parser", "engine", "output", "pictures"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cpp") continue;
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      ++files;
      for (const std::string& line : FlowIncludes(text.str()))
        ADD_FAILURE() << entry.path().lexically_relative(src).string() << ": " << line;
    }
  }
  EXPECT_GT(files, 50);  // the folders were found
}

}  // namespace
}  // namespace korv
