#include "comforts/session.h"

#include <memory>
#include <string>

#include "game/standard_flow.h"
#include "game/startup.h"
#include "state/game.h"

namespace korv {

std::optional<int> RunSession(Platform& platform, const SessionSettings& settings,
                              SessionComforts& comforts) {
  if (!comforts.Open(platform)) return comforts.Finish(kUnopenedStatus);
  // Made after the comforts, which may give the platform its watcher.
  auto game = std::make_unique<Game>(platform, StandardFlow());
  game->settings.DeveloperMode = settings.developer;
  game->settings.NoPause = settings.no_pause;
  game->settings.Strict = settings.strict;
  game->settings.StartArea = settings.start_area;
  comforts.Begin(*game);
  std::optional<ResumeRecord> record;
  if (!comforts.Resume(record)) return comforts.Finish(kUnresumedStatus);
  std::string refusal;
  std::optional<int> status =
      PlayRun(*game, record ? &*record : nullptr, settings.report_prefix, refusal);
  if (!status) {
    if (comforts.StartAgainAfter(refusal)) return std::nullopt;
    platform.system.ReportLine(std::string(settings.report_prefix) + refusal +
                               ": it is left as it is");
    status = kUnresumedStatus;
  }
  // The game stays until the screen is given back: the screen may still
  // show its room.
  return comforts.Finish(*status);
}

}  // namespace korv
