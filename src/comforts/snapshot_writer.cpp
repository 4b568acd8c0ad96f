#include "comforts/snapshot_writer.h"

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
  directory_ = directory;
  return {};
}

void SnapshotWriter::BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) {
  (void)colour_mode, (void)pictures_shown;
  ++waits_;
  if (directory_.empty()) return;
  ComposeScreen(console_, graphics_, kind != InputKind::kKey, *image_);
  char name[32];
  std::snprintf(name, sizeof name, "/%04ld.png", waits_);
  const Result<void> written = WritePng(directory_ + name, *image_);
  if (!written && !first_failure_) first_failure_ = written.error();
}

}  // namespace korv
