// The headless front-end as the registry knows it: the plain console on
// standard input and output, and the POSIX system.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "hosts/front_end.h"
#include "hosts/plain/plain_console.h"
#include "hosts/posix/posix_system.h"

namespace korv::plain {

namespace {

class PlainFrontEnd : public FrontEnd {
 public:
  // A constructor of its own, so that making one does not first zero the
  // console's buffers.
  PlainFrontEnd() {}
  CellConsole& Screen() override { return console_; }
  System& Host() override { return system_; }
  int Finish(int status) override {
    console_.Finish();
    const int error = console_.OutputError();
    if (error == 0) return status;
    // Nobody reads any more (korv | head): the program ends quietly, as
    // programs in a pipe do.
    if (error == EPIPE) return kClosedOutputStatus;
    system_.ReportLine(std::string("korv: cannot write standard output: ") + std::strerror(error));
    return status == 0 ? kOutputFailedStatus : status;
  }

 private:
  PosixSystem system_;  // first: its SIGINT handler is in place before any read
  PlainConsole console_{STDIN_FILENO, stdout};
};

std::unique_ptr<FrontEnd> Start(const FrontEndOptions& options, std::string& why) {
  (void)options, (void)why;
  return std::make_unique<PlainFrontEnd>();
}

// Runs anywhere: the choice when nothing fuller fits, and the only one
// when standard input or output is a pipe or a file.
int Rank(const Surroundings& surroundings) {
  (void)surroundings;
  return 1;
}

}  // namespace

FrontEndEntry Entry() {
  return {.name = "plain",
          .summary = "headless: standard input, a readable stream on standard output",
          .start = Start,
          .rank = Rank,
          .interactive = false};
}

}  // namespace korv::plain
