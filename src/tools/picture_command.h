#pragma once
// `korv picture`: a PNG file to a picture file, a picture file to a PNG
// file, or the one-line summary of a picture file's header. Which way is
// told by the first file's contents.

#include <array>

#include "tools/tool_command_line.h"

namespace korv::authoring {

inline constexpr std::string_view kPictureOperands = "IN [OUT]";

inline constexpr std::array kPictureToolOptions{
    ToolOption{"--palette", "N", "palette 0 (green, red, brown) or 1 (cyan, magenta, white)"},
    ToolOption{"--background", "N", "background colour 0 to 15"},
    ToolOption{"--nearest", "", "map each colour to the nearest of the palette and background"},
    ToolOption{"--at", "X,Y", "where the image's top-left pixel lies on the screen (0,0)"},
    ToolOption{"--rectangle", "X,Y,W,H", "the picture's rectangle on the screen"},
    ToolOption{"--find", "", "the rectangle around the pixels other than the background"},
    ToolOption{"--double-width", "", "store the picture double width"},
    ToolOption{"--single-width", "", "never store the picture double width"},
    ToolOption{"--base", "FILE", "to PNG: draw this picture file first (repeatable)"},
    ToolOption{"--screen", "", "to PNG: the whole screen, not the picture's rectangle"},
};

// Runs the tool and returns its exit status: 0 done, 1 failed (one line on
// standard error), 2 unusable arguments.
int RunPictureTool(const ToolArguments& arguments);

}  // namespace korv::authoring
