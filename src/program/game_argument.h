#pragma once
// The game the command line's DIR names: the game's directory itself, or a
// file in it that says how the game starts (a save area restored at its
// first restore question, or its resume point).

#include <optional>
#include <string>

namespace korv {

struct GameArgument {
  std::string directory;  // the game's directory
  char save_area = '\0';  // 'A' to 'D' when SAVEGA.DAT to SAVEGD.DAT was named
  bool resume = false;    // korv-resume.dat was named
  std::string file_name;  // the file's own name, as given
};

// The game of a file given as DIR, from its name alone: a save area (its
// name in any letter case, as the game finds its save files) or the resume
// file. Nothing for any other name.
std::optional<GameArgument> GameFileArgument(const std::string& path);

// What the program says of a file that is neither.
std::string NotAGameFileText(const std::string& path);

}  // namespace korv
