#pragma once
// The automatic snapshot on the disk: korv-resume.dat beside the game,
// compressed, replaced atomically after every command line, the two before
// it kept as korv-resume.1.dat and korv-resume.2.dat. A resume reads the
// newest one that is whole and sound.

#include <string>

#include "database/result.h"
#include "game/game.h"
#include "game/resume.h"
#include "hosts/posix/host_file_system.h"

namespace korv {

inline constexpr const char* kResumeFileName = "korv-resume.dat";

class ResumeWriter : public TurnWatcher {
 public:
  explicit ResumeWriter(const std::string& directory) : files_(directory), directory_(directory) {}
  void AtCommandPrompt(const Game& game) override;
  // The first failure, for one report.
  const std::string& Failure() const { return failure_; }

 private:
  HostFileSystem files_;
  std::string directory_;
  std::string failure_;
};

// The newest sound snapshot in the directory; the error says why each was
// refused. `used` is the name of the file taken.
Result<ResumeRecord> ReadResumeFile(const std::string& directory, std::string& used);

}  // namespace korv
