#pragma once
// The help a front-end shows over the game's screen on F1 (or `?` on an
// empty command line): the keys of the line editor and of the front-end,
// the commands the game itself takes, the options in force and where the
// configuration file is. A text screen of 80 columns, as the map is.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/text_overlay.h"

namespace korv {

// One row of the keys: what to press and what it does.
struct HelpKey {
  std::string_view keys = {};
  std::string_view does = {};
};

// What the program tells the help of its run.
struct HelpSummary {
  std::vector<std::string> options;  // the options in force, one short line each
  std::string config_path;           // where the configuration is read, or why not
};

class HelpOverlay : public TextOverlay {
 public:
  // front_end_keys: the keys the front-end handles itself, after the line
  // editor's; they must outlive the overlay.
  HelpOverlay(std::span<const HelpKey> front_end_keys, HelpSummary summary)
      : front_end_keys_(front_end_keys), summary_(std::move(summary)) {}

  void DrawOverlay(ScreenText& text) const override;

 private:
  std::span<const HelpKey> front_end_keys_;
  HelpSummary summary_;
};

}  // namespace korv
