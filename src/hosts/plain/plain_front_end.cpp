// The headless front-end as the registry knows it: the plain console on
// standard input and output, and the POSIX system.
#include <unistd.h>

#include <cstdio>

#include "hosts/front_end.h"
#include "hosts/plain/plain_console.h"
#include "hosts/posix/posix_system.h"

namespace korv::plain {

namespace {

class PlainFrontEnd : public FrontEnd {
 public:
  CellConsole& Screen() override { return console_; }
  System& Host() override { return system_; }
  int Finish(int status) override {
    console_.Finish();
    std::fflush(stdout);
    return status;
  }

 private:
  PosixSystem system_;  // first: its SIGINT handler is in place before any read
  PlainConsole console_{STDIN_FILENO, stdout};
};

std::unique_ptr<FrontEnd> Start(const FrontEndOptions& options, std::string& why) {
  (void)options, (void)why;
  return std::make_unique<PlainFrontEnd>();
}

}  // namespace

FrontEndEntry Entry() {
  return {"plain", "headless: standard input, a readable stream on standard output", Start};
}

}  // namespace korv::plain
