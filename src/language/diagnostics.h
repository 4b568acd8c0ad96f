#pragma once
// Errors and warnings of a compilation, each with the file, line and column
// it is about, printed the way compilers print them: the place, the
// message, the source line and a caret under the column.

#include <string>
#include <string_view>
#include <vector>

namespace korv::authoring {

struct SourceLocation {
  int file = -1;   // index into the files of Diagnostics; -1 for none
  int line = 0;    // from 1
  int column = 0;  // from 1, in bytes
};

enum class Severity { kError, kWarning };

struct Diagnostic {
  Severity severity = Severity::kError;
  SourceLocation where;
  std::string message;
};

// The text of a line (from 1) without its line end; empty past the end.
std::string_view SourceLine(std::string_view text, int line);

class Diagnostics {
 public:
  // Keeps a source file for the reports; returns its index.
  int AddFile(std::string path, std::string text);
  const std::string& FilePath(int file) const {
    return files_[static_cast<std::size_t>(file)].path;
  }
  const std::string& FileText(int file) const {
    return files_[static_cast<std::size_t>(file)].text;
  }
  int FileCount() const { return static_cast<int>(files_.size()); }

  void Error(SourceLocation where, std::string message);
  void Warning(SourceLocation where, std::string message);

  bool HasErrors() const { return error_count_ > 0; }
  int ErrorCount() const { return error_count_; }
  // Every report in the order of the files and of the places within them.
  std::vector<Diagnostic> Sorted() const;
  // All reports, each as "file:line:column: error: message", the source
  // line and a caret line.
  std::string Format() const;
  std::string Format(const Diagnostic& diagnostic) const;

 private:
  struct File {
    std::string path;
    std::string text;
  };
  void Add(Severity severity, SourceLocation where, std::string message);

  std::vector<File> files_;
  std::vector<Diagnostic> reports_;
  int error_count_ = 0;
  bool truncated_ = false;
};

}  // namespace korv::authoring
