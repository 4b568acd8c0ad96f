#include "hosts/front_end.h"

#include <unistd.h>

#include <cstdlib>

namespace korv {

const FrontEndEntry* FindFrontEnd(std::span<const FrontEndEntry> built, std::string_view name) {
  for (const FrontEndEntry& entry : built)
    if (entry.name == name) return &entry;
  return nullptr;
}

Surroundings CurrentSurroundings() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  Surroundings surroundings;
  surroundings.display = set("DISPLAY") || set("WAYLAND_DISPLAY");
  surroundings.input_terminal = ::isatty(STDIN_FILENO) != 0;
  surroundings.output_terminal = ::isatty(STDOUT_FILENO) != 0;
  return surroundings;
}

std::string_view DefaultFrontEnd(const Surroundings& surroundings,
                                 std::span<const FrontEndEntry> built) {
  // Standard input or output that is not a terminal (a pipe, a file) is a
  // headless run, whatever else is there: the headless contract's default.
  const bool terminal = surroundings.input_terminal && surroundings.output_terminal;
  const std::string_view choices[] = {
      terminal && surroundings.display ? "window" : "",
      terminal ? "terminal" : "",
      "plain",
  };
  for (std::string_view choice : choices)
    if (!choice.empty() && FindFrontEnd(built, choice)) return choice;
  return built.empty() ? std::string_view() : built.front().name;
}

}  // namespace korv
