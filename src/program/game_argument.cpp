/*
 * Decides from a path's last component alone whether it names a save file or the resume file,
 * without looking at the disk. The save file pattern is tried first, then an exact comparison with
 * the resume file's name, and the directory part goes back with the answer.
 */
#include "program/game_argument.h"

#include <filesystem>

#include "base/letter_case.h"
#include "comforts/resume_file.h"

namespace korv {

namespace {

// "SAVEGX.DAT" with the area letter at this place.
constexpr std::string_view kSavePrefix = "SAVEG";
constexpr std::string_view kSaveSuffix = ".DAT";

std::optional<char> SaveAreaOf(std::string_view name) {
  // The exact length, 5 + 1 + 4 = 10, leaves one character for the area: "savegb.dat" gives 'B'.
  if (name.size() != kSavePrefix.size() + 1 + kSaveSuffix.size()) return std::nullopt;
  std::string upper(name);
  for (char& c : upper) c = UpperCaseLetter(c);
  const std::string_view text(upper);
  if (!text.starts_with(kSavePrefix) || !text.ends_with(kSaveSuffix)) return std::nullopt;
  const char area = text[kSavePrefix.size()];
  if (area < 'A' || area > 'D') return std::nullopt;
  return area;
}

}  // namespace

std::optional<GameArgument> GameFileArgument(const std::string& path) {
  const std::filesystem::path file(path);
  GameArgument argument;
  argument.file_name = file.filename().string();
  if (const std::optional<char> area = SaveAreaOf(argument.file_name)) {
    argument.save_area = *area;
  } else if (argument.file_name == kResumeFileName) {
    argument.resume = true;
  } else {
    return std::nullopt;
  }
  argument.directory = file.parent_path().string();
  // A bare "SAVEGA.DAT" has no parent path.
  if (argument.directory.empty()) argument.directory = ".";
  return argument;
}

std::string NotAGameFileText(const std::string& path) {
  return path + ": not a game directory, save file (SAVEGA.DAT to SAVEGD.DAT) or resume file (" +
         kResumeFileName + ")";
}

}  // namespace korv
