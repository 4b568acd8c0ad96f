#pragma once
// The in-memory host for the fuzz targets (platform/memory_host.h): a
// printer that drops everything, one picture file served under every
// picture name, and budgets that end every run. A run ends when the typed
// lines run out or when it has waited for input too often (the input then
// counts as ended), or when it has asked for an interrupt too often; the
// engine asks every 1,024 entries it examines, so an adventure that loops for
// ever without waiting ends with status 130, as Ctrl+C would end it.

#include <memory>
#include <string>
#include <string_view>

#include "hosts/memory/memory_host.h"

namespace korv::fuzz {

// Input waits of one run before the input counts as ended.
constexpr int kWaitBudget = 400;
// Interrupt checks of one run (about a thousand entries each) before it is ended.
constexpr int kInterruptBudget = 64;

// Files in memory, and one picture file served under every picture name.
class FuzzFileSystem : public MemoryFileSystem {
 public:
  std::string picture;

  std::optional<std::string> FindName(std::string_view name) override {
    if (IsPicture(name)) return std::string(name);
    return MemoryFileSystem::FindName(name);
  }
  std::unique_ptr<InputFile> Open(std::string_view name) override {
    if (!IsPicture(name)) return MemoryFileSystem::Open(name);
    MemoryFileSystem one;
    one.AddFile("P", picture);
    return one.Open("P");
  }

 private:
  bool IsPicture(std::string_view name) const { return !picture.empty() && name.ends_with(".PAK"); }
};

struct FuzzHost {
  FuzzHost() {
    host.printer.drop = true;
    host.console.wait_budget = kWaitBudget;
    host.system.interrupt_budget = kInterruptBudget;
  }
  FuzzFileSystem files;
  MemoryHost host{files};
  ScriptConsole& console = host.console;
  Platform& platform = host.platform;
};

// Splits text at the first occurrence of the separator: what comes before it
// is returned, text keeps what follows it (or becomes empty).
inline std::string_view TakeSection(std::string_view& text, std::string_view separator) {
  const std::size_t at = text.find(separator);
  const std::string_view section = text.substr(0, at);
  text = at == std::string_view::npos ? std::string_view() : text.substr(at + separator.size());
  return section;
}

}  // namespace korv::fuzz
