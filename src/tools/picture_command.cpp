/*
 * Converts a PNG into a picture file or a picture file into a PNG, or prints one line about a
 * picture file. RunPictureTool reads the first operand and picks the path from its contents and
 * the number of operands. On the way to a picture file, the arguments become PictureOptions, which
 * steer the conversion. On the way back, pictures are drawn onto one PictureScreen, from which an
 * area is cut out. The first step that fails ends the run through Fail, whose return value becomes
 * the exit status.
 */
#include "tools/picture_command.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "tools/picture_tool.h"
#include "tools/tool_files.h"

namespace korv::authoring {

namespace {

constexpr int kFailedStatus = 1;
constexpr int kUsageStatus = 2;

// Returns the status it is given, so a caller can report and leave in one statement. Bad arguments
// pass kUsageStatus; everything else takes the default.
int Fail(const std::string& message, int status = kFailedStatus) {
  std::fprintf(stderr, "korv picture: %s\n", message.c_str());
  return status;
}

// Whole numbers separated by commas, exactly `count` of them.
std::optional<std::vector<int>> Numbers(const std::string& text, std::size_t count) {
  std::vector<int> numbers;
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (true) {
    int value = 0;
    // from_chars accepts a minus sign but no plus sign or leading space, and reports a number too
    // large for int as an error. For "8,16" the first pass stops at the comma and the second at
    // the end. "8," fails, because nothing is left to read after the comma.
    const auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc() || next == at) return std::nullopt;
    numbers.push_back(value);
    if (next == end) break;
    if (*next != ',') return std::nullopt;
    at = next + 1;
  }
  if (numbers.size() != count) return std::nullopt;
  return numbers;
}

// The options of a PNG to picture conversion, or the reason they are unusable.
Result<PictureOptions> ConversionOptions(const ToolArguments& arguments) {
  PictureOptions options;
  // An option that was not given succeeds and leaves `out` empty, so the code below can tell "not
  // given" from any number, 0 included.
  const auto number = [&arguments](std::string_view name, std::size_t count,
                                   std::optional<std::vector<int>>& out) -> Result<void> {
    const std::optional<std::string> value = arguments.Value(name);
    if (!value) return {};
    out = Numbers(*value, count);
    if (!out)
      return Error{std::string(name) + " takes " +
                   (count == 1 ? "a whole number"
                               : std::to_string(count) + " whole numbers "
                                                         "separated by commas") +
                   ", not '" + *value + "'"};
    return {};
  };
  std::optional<std::vector<int>> palette, background, at, rectangle;
  // Each row pairs an option with how many numbers it takes and where they go. The indexing below
  // relies on these counts, since Numbers returns a vector of exactly that size or nothing.
  for (auto [name, count, out] :
       {std::tuple{"--palette", 1, &palette}, std::tuple{"--background", 1, &background},
        std::tuple{"--at", 2, &at}, std::tuple{"--rectangle", 4, &rectangle}}) {
    if (const Result<void> read = number(name, static_cast<std::size_t>(count), *out); !read)
      return read.error();
  }
  if (palette) options.palette = (*palette)[0];
  if (background) options.background = (*background)[0];
  if (at) {
    options.at_x_px = (*at)[0];
    options.at_y_px = (*at)[1];
  }
  if (arguments.Has("--nearest")) options.mapping = ColourMapping::kNearest;
  // This has to be tested before either choice is stored, because --find is applied last and would
  // silently replace the given rectangle.
  if (rectangle && arguments.Has("--find"))
    return Error{"--rectangle and --find exclude each other"};
  if (rectangle) {
    options.rectangle_choice = RectangleChoice::kGiven;
    options.rectangle = {(*rectangle)[0], (*rectangle)[1], (*rectangle)[2], (*rectangle)[3]};
  }
  if (arguments.Has("--find")) options.rectangle_choice = RectangleChoice::kFound;
  if (arguments.Has("--double-width") && arguments.Has("--single-width"))
    return Error{"--double-width and --single-width exclude each other"};
  if (arguments.Has("--double-width")) options.double_width = DoubleWidthChoice::kAlways;
  if (arguments.Has("--single-width")) options.double_width = DoubleWidthChoice::kNever;
  // Options that only mean something in the other direction are refused rather than ignored;
  // PictureToPng does the same with its own list.
  for (const char* name : {"--base", "--screen"})
    if (arguments.Has(name))
      return Error{std::string(name) + " goes with a picture file made into a PNG"};
  return options;
}

// The whole picture is made in memory before anything is written, so a failed conversion leaves an
// existing output file as it was. Only unusable options give status 2; a bad image gives 1.
int PngToPicture(const ToolArguments& arguments, const std::string& in, const std::string& out) {
  const Result<PictureOptions> options = ConversionOptions(arguments);
  if (!options) return Fail(options.error().message, kUsageStatus);
  const Result<SourceImage> image = ReadSourceImage(in);
  if (!image) return Fail(image.error().message);
  const Result<PictureFile> file = MakePictureFile(image.value(), options.value());
  if (!file) return Fail(in + ": " + file.error().message);
  if (!WriteToolFileAt(arguments.open_directory, out, file.value().bytes))
    return Fail(out + ": cannot be written");
  // The line describes the finished bytes, so it shows the palette, rectangle and width that were
  // chosen, not just those asked for.
  std::printf("%s\n", SummarisePictureFile(out, file.value().bytes).value().c_str());
  return 0;
}

int PictureToPng(const ToolArguments& arguments, const std::string& in,
                 const std::vector<std::uint8_t>& bytes, const std::string& out) {
  for (const char* name : {"--palette", "--background", "--nearest", "--at", "--rectangle",
                           "--find", "--double-width", "--single-width"})
    if (arguments.Has(name))
      return Fail(std::string(name) + " goes with a PNG made into a picture file", kUsageStatus);
  PictureScreen screen;
  bool based = false;
  // Walks all the options in the order given, because --base may be repeated and each picture is
  // drawn over the ones before it.
  for (const ToolArguments::Given& given : arguments.options) {
    if (given.name != "--base") continue;
    const Result<std::vector<std::uint8_t>> base = ReadToolFile(given.value);
    if (!base) return Fail(base.error().message);
    if (const auto drawn = DrawPictureFile(given.value, base.value(), screen); !drawn)
      return Fail(drawn.error().message);
    based = true;
  }
  // The picture itself goes on last, over any base, and its header also decides the background and
  // palette of the result.
  const Result<PictureHeader> header = DrawPictureFile(in, bytes, screen);
  if (!header) return Fail(header.error().message);
  // With a base, the picture's own rectangle could cut off what the base drew around it, so the
  // whole screen is taken.
  const ScreenRectangle area = based || arguments.Has("--screen")
                                   ? ScreenRectangle{0, 0, kScreenWidthPx, kScreenHeightPx}
                                   : HeaderRectangle(header.value());
  const Result<PngIndexed> image = ScreenImage(screen, area);
  if (!image) return Fail(in + ": " + image.error().message);
  if (const Result<void> written = WritePngIndexed(out, image.value()); !written)
    return Fail(written.error().message);
  return 0;
}

}  // namespace

int RunPictureTool(const ToolArguments& arguments) {
  const std::vector<std::string>& operands = arguments.operands;
  if (operands.empty() || operands.size() > 2)
    return Fail("give a picture file to summarise, or a file to convert and the file to write",
                kUsageStatus);
  const std::string& in = operands[0];
  // The file is read before the operands are told apart, so an unreadable first file gives status
  // 1 whatever the options are.
  const Result<std::vector<std::uint8_t>> bytes = ReadToolFile(in);
  if (!bytes) return Fail(bytes.error().message);
  const bool png = IsPngFile(bytes.value());
  if (operands.size() == 1) {
    if (png) return Fail(in + ": a PNG file; give the picture file to write", kUsageStatus);
    const Result<std::string> summary = SummarisePictureFile(in, bytes.value());
    if (!summary) return Fail(summary.error().message);
    std::printf("%s\n", summary.value().c_str());
    return 0;
  }
  if (png) return PngToPicture(arguments, in, operands[1]);
  return PictureToPng(arguments, in, bytes.value(), operands[1]);
}

}  // namespace korv::authoring
