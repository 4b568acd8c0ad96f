#pragma once
// The settings of one run, fixed by the command line and the start-up
// questions.

#include <string>

#include "database/int16.h"

namespace korv {

constexpr Int16 kInterpreterVersion = 210;

struct RunSettings {
  bool DeveloperMode = false;
  Int16 ScreenWidth = 40;
  bool ColourMode = false;
  Int16 DebugLevel = 0;  // 0, or 4 then 2
  Int16 AdventureCode = 99;
  std::string PictureDirectory;
  std::string DatabaseDirectory;
  std::string DatabaseFileName;
  std::string DatabaseFile;  // the file DatabaseFileName found, for reports
  std::string SaveFileName = "SAVEGX.DAT";

  // Host choices from the command line.
  bool NoPause = false;  // the two pause commands return at once
  bool Strict = false;   // adventure errors are fatal
  // A save area ('A' to 'D') named on the command line: the restore question
  // the game asks before its first command prompt is answered for the
  // player, as if it were typed. '\0' once answered, or when none was named.
  char StartArea = '\0';
};

}  // namespace korv
