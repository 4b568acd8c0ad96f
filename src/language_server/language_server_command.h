#pragma once
// `korv language-server`: the editor's language server on standard input
// and output.

#include <array>
#include <string_view>

#include "tools/tool_command_line.h"

namespace korv::language_server {

inline constexpr std::string_view kLanguageServerOperands = "";
inline constexpr std::array<authoring::ToolOption, 0> kLanguageServerToolOptions{};
int RunLanguageServerTool(const authoring::ToolArguments& arguments);

}  // namespace korv::language_server
