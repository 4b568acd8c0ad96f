/*
 * Saves a numbered picture of the screen at each input wait. Open settles the directory and the
 * first free number; BeforeInput then composes the screen into one reused image and writes it out.
 * Until Open succeeds, waits are counted but nothing is drawn.
 */
#include "comforts/snapshot_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "images/png_file.h"

namespace korv {

SnapshotWriter::SnapshotWriter(const Console& console, const Graphics& graphics)
    : console_(console), graphics_(graphics) {}

Result<void> SnapshotWriter::Open(const std::string& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return Error{directory + ": " + error.message()};
  if (!std::filesystem::is_directory(directory, error))
    return Error{directory + ": not a directory"};
  // The numbers go on after the highest already there, so that a run into
  // a directory of snapshots keeps them all.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    // Four to sixteen digits before ".png" are accepted, which keeps stol within a 64-bit long.
    if (name.size() < 8 || !name.ends_with(".png") || name.size() > 20) continue;
    const std::string digits = name.substr(0, name.size() - 4);
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    // With 0007.png as the highest, the first wait writes 0008.png.
    first_number_ = std::max(first_number_, std::stol(digits) + 1);
  }
  if (error) return Error{directory + ": " + error.message()};
  // Set last, since an empty directory_ is what keeps BeforeInput from writing.
  directory_ = directory;
  return {};
}

void SnapshotWriter::BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) {
  (void)colour_mode, (void)pictures_shown;
  ++waits_;
  if (directory_.empty()) return;
  ComposeScreen(console_, graphics_, kind != InputKind::kKey, *image_);
  char name[32];
  std::snprintf(name, sizeof name, "/%04ld.png", first_number_ + waits_ - 1);
  const Result<void> written = WriteNewPng(directory_ + name, *image_);
  // A failed write still uses up its number, so later pictures keep matching their waits.
  if (!written && !first_failure_) first_failure_ = written.error();
}

}  // namespace korv
