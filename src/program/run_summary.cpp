/*
 * Rebuilds the options in force as command line text for the help screen, then says where the
 * configuration stands. The lines follow the order of the tests below, and an option left at its
 * default adds none, apart from the front-end's name.
 */
#include "program/run_summary.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "program/config.h"

namespace korv {

HelpSummary RunSummary(const CommandLineOptions& options, std::string_view ui) {
  HelpSummary summary;
  std::vector<std::string>& lines = summary.options;
  // An empty value gives the bare option: add("strict") makes "--strict", add("seed", "42") makes
  // "--seed 42".
  auto add = [&lines](std::string_view name, std::string_view value = {}) {
    std::string line = "--" + std::string(name);
    if (!value.empty()) line += " " + std::string(value);
    lines.push_back(std::move(line));
  };
  add("ui", ui);
  if (options.demo) add("demo");
  if (options.developer) add("developer");
  if (options.no_pause) add("no-pause");
  if (options.strict) add("strict");
  if (options.verbose) add("verbose");
  // Listed when a seed was given; one drawn at random for the run does not appear.
  if (options.seed) add("seed", std::to_string(*options.seed));
  if (!options.screen_log.empty()) add("screen-log", options.screen_log);
  if (!options.printer.empty()) add("printer", options.printer);
  if (!options.snapshots.empty()) add("snapshots", options.snapshots);
  const ComfortOptions& comforts = options.comforts;
  if (!comforts.transcript.empty()) add("transcript", comforts.transcript);
  if (!comforts.record.empty()) add("record", comforts.record);
  if (!comforts.map.empty()) add("map", comforts.map);
  if (comforts.autosave) add("autosave");
  if (comforts.no_autosave) add("no-autosave");
  if (comforts.resume) add("resume");
  if (comforts.speak) add("speak");
  for (const std::string& option : comforts.speak_options) add("speak-option", option);
  const PresentationOptions& look = comforts.presentation;
  if (look.high_intensity) add("palette", "high");
  if (look.monochrome == PresentationOptions::Monochrome::kGreen) add("monochrome", "green");
  if (look.monochrome == PresentationOptions::Monochrome::kAmber) add("monochrome", "amber");
  if (look.scan_lines) add("scan-lines");
  for (const auto& [name, value] : options.front_end.Values()) add(name, value);

  // Returns before ConfigPath is asked, so the help names no file that the run has ignored.
  if (comforts.no_config) {
    summary.config_path = "not read (--no-config)";
    return summary;
  }
  summary.config_path = ConfigPath();
  std::error_code error;
  // With the error code exists does not throw but answers false, so a path that cannot be examined
  // is also marked as none there. An empty path stays empty.
  if (!summary.config_path.empty() && !std::filesystem::exists(summary.config_path, error))
    summary.config_path += " (none there)";
  return summary;
}

}  // namespace korv
