// Programs of the sign's own system (network and route commands). They run
// only through this hook, as an argument list without a shell, and only when
// enabled; on a PC the hook is off and each call is only logged.
#pragma once

#include <string>
#include <vector>

class ESystemCommands {
 public:
  explicit ESystemCommands(bool enabled = false) : enabled_(enabled) {}
  virtual ~ESystemCommands() = default;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // Runs argv[0] (found on PATH) with the arguments and waits for it; its
  // standard output goes to outputPath when that is not empty (truncated).
  // Returns the program's exit status, or -1 when it could not run or the
  // hook is off.
  [[nodiscard]] virtual int Run(const std::vector<std::string>& argv, const std::string& outputPath = std::string());

 private:
  bool enabled_;
};
