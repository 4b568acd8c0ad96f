#pragma once
// The first failure of a file that play writes as it goes (the transcript,
// the recording): kept with the system's reason, so that it is reported
// once at the end while play goes on (the game matters more than its
// record).

#include <cerrno>
#include <cstdio>

namespace korv {

class WriteFailure {
 public:
  // Flushes the file; a failure of it, or of a write since the last flush,
  // is kept when it is the first.
  void Flush(std::FILE* file) {
    errno = 0;
    if ((std::fflush(file) != 0 || std::ferror(file)) && error_ == 0) error_ = errno ? errno : EIO;
  }
  // The errno of the first failure, or 0.
  int Error() const { return error_; }

 private:
  int error_ = 0;
};

}  // namespace korv
