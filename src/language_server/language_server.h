#pragma once
// The editor's language server: answers the editor's requests about the
// adventure sources it has open (reports as the author types, definitions,
// references, completion, hover, the outline) from the compiler's results.
// Open documents are compiled from the editor's text; the files they
// include are read from the disk, relative to the including document.

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "language/source_files.h"

namespace korv::language_server {

class LanguageServer {
 public:
  // Files that no open document holds are read through `disk`.
  explicit LanguageServer(authoring::FileReader& disk);
  ~LanguageServer();
  LanguageServer(const LanguageServer&) = delete;
  LanguageServer& operator=(const LanguageServer&) = delete;

  // Takes one message's JSON and gives the messages to send back: the
  // reply to a request, and the reports of documents that changed.
  std::vector<std::string> Receive(std::string_view message);
  // The error reply to a message that could not be read from the stream.
  static std::string RefusedReply(std::string_view why);

  // True once the editor has sent the exit.
  bool exited() const;
  // 0 when the editor asked for a shutdown before the exit, 1 otherwise.
  int exit_status() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Serves one editor over the streams until the exit or the input's end;
// gives the exit status.
int ServeLanguage(std::istream& in, std::ostream& out, authoring::FileReader& disk);

}  // namespace korv::language_server
