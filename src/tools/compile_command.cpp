/*
 * Takes one compile from source file to written game. RunCompileTool checks the arguments,
 * compiles, has CompiledFiles build the database and pictures in memory, prints the diagnostics
 * and only then writes. Errors met while building go into the same CompileResult as the compiler's
 * own, so the decision to write has to come after CompiledFiles. The source map is written last.
 */
#include "tools/compile_command.h"

#include <algorithm>
#include <cstdio>

#include "database/database_writer.h"
#include "language/source_files.h"
#include "language/source_map_file.h"
#include "tools/picture_tool.h"
#include "tools/tool_files.h"

namespace korv::authoring {

namespace {

constexpr int kFailedStatus = 1;
constexpr int kUsageStatus = 2;

int Fail(const std::string& message, int status = kFailedStatus) {
  std::fprintf(stderr, "korv compile: %s\n", message.c_str());
  return status;
}

// The picture file made from the picture's image: a PNG converted with the
// image laid where the source says, a picture file checked and kept as it
// is.
Result<std::vector<std::uint8_t>> MakePicture(const std::string& main_path,
                                              const GamePicture& picture) {
  // The image's name is resolved through the main file's path; messages still show it as the
  // source spells it.
  const std::string path = IncludedPath(main_path, picture.source);
  Result<std::vector<std::uint8_t>> bytes = ReadToolFile(path);
  if (!bytes) return bytes.error();
  if (!IsPngFile(bytes.value())) {
    PictureScreen screen;
    // Drawing serves only as the check: the screen is dropped, and the bytes returned are the ones
    // read from disk.
    if (const auto drawn = DrawPictureFile(path, bytes.value(), screen); !drawn)
      return Error{"'" + picture.source +
                   "' is neither a PNG nor a picture file: " + drawn.error().message};
    return bytes;
  }
  const Result<SourceImage> image = ReadSourceImage(path);
  if (!image) return image.error();
  PictureOptions options;
  options.at_x_px = picture.at_x_px;
  options.at_y_px = picture.at_y_px;
  Result<PictureFile> made = MakePictureFile(image.value(), options);
  if (!made)
    return Error{"'" + picture.source + "' cannot be made into " + picture.FileName() + ": " +
                 made.error().message};
  return std::move(made.value().bytes);
}

}  // namespace

std::vector<CompiledFile> CompiledFiles(const std::string& main_path, CompileResult& result) {
  std::vector<CompiledFile> files;
  // Tables compiled with errors are never written; their pictures are still
  // made, so that every error of the run is reported at once.
  const Result<std::string> database =
      result.ok() ? WriteDatabase(*result.state) : Result<std::string>(Error{""});
  if (!database) {
    // If the compile had already failed, this inner test drops the error made above, so only a
    // failure of WriteDatabase itself adds a diagnostic.
    if (result.ok()) result.diagnostics.Error({}, database.error().message);
  } else {
    files.push_back({std::string(kCompiledDatabaseName),
                     std::vector<std::uint8_t>(database.value().begin(), database.value().end())});
  }
  for (const GamePicture& picture : result.pictures) {
    // A picture without a source image has nothing to make and is no error.
    if (picture.source.empty()) continue;
    Result<std::vector<std::uint8_t>> bytes = MakePicture(main_path, picture);
    if (!bytes) {
      result.diagnostics.Error(picture.where, bytes.error().message);
      continue;
    }
    files.push_back({picture.FileName(), std::move(bytes.value())});
  }
  return files;
}

int RunCompileTool(const ToolArguments& arguments) {
  if (arguments.operands.size() != 1) return Fail("give one source file", kUsageStatus);
  const std::optional<std::string> directory = arguments.Value("-o");
  // An empty directory name is refused like a missing one, before anything is compiled.
  if (!directory || directory->empty())
    return Fail("give the directory to write to with -o DIR", kUsageStatus);
  const std::string& main_path = arguments.operands[0];
  DiskFileReader reader;
  CompileResult result = Compile(main_path, reader);
  const std::vector<CompiledFile> files = CompiledFiles(main_path, result);
  std::fputs(result.diagnostics.Format().c_str(), stderr);
  // Asked after CompiledFiles, which may have added errors for the tables or pictures; the files
  // already made in memory are then dropped.
  if (!result.ok()) {
    const int errors = result.diagnostics.ErrorCount();
    std::fprintf(stderr, "%d error%s; nothing written\n", errors, errors == 1 ? "" : "s");
    return kFailedStatus;
  }
  // The first file that fails to write ends the run with status 1, before the source map is
  // reached.
  for (const CompiledFile& file : files) {
    if (const Result<void> written =
            WriteToolFile(arguments.open_directory, *directory, file.name, file.bytes);
        !written)
      return Fail(written.error().message);
  }
  // The source map beside the database: where each part of it came from,
  // and the source's names.
  const std::string map = SourceMapText(result, *directory);
  if (const Result<void> written =
          WriteToolFile(arguments.open_directory, *directory, std::string(kSourceMapName),
                        std::span(reinterpret_cast<const std::uint8_t*>(map.data()), map.size()));
      !written)
    return Fail(written.error().message);
  return 0;
}

}  // namespace korv::authoring
