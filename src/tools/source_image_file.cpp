// An image file of the disk read for the picture tool: kept apart from the
// picture tool itself, so that a build without the PNG library (the
// browser's playground, whose page decodes the images) links the tool with
// its own way of reading them.
#include "images/png_file.h"
#include "tools/picture_tool.h"

namespace korv::authoring {

Result<SourceImage> ReadSourceImage(const std::string& path) {
  Result<PngIndexed> indexed = ReadPngIndexed(path);
  if (indexed) return FromIndexed(indexed.value());
  Result<PngRgb> rgb = ReadPngRgb(path);
  if (!rgb) return rgb.error();
  return FromRgb(rgb.value());
}

}  // namespace korv::authoring
