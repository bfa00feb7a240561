#pragma once
// The command line of `quintara`. parse() never exits and never prints: it returns the options
// to run with, or the exit status with the text to print (help on standard output, or exactly one
// line naming the bad flag for standard error).

#include <functional>
#include <optional>
#include <string>

#include "app/AppOptions.h"

namespace quintara::app {

struct CommandLineResult {
  std::optional<AppOptions> options;  // set: run with these
  int exitCode = 0;                   // without options: 0 after --help, 2 for a bad command line
  std::string output;                 // the help text, or the error line (no newline)
};

class CommandLine {
 public:
  // Reads environment variables (XDG_DATA_HOME, HOME) for the default data directory.
  using Environment = std::function<const char*(const char* name)>;

  // Reads the --config file when given.
  static CommandLineResult parse(int argc, const char* const* argv, const Environment& environment);
};

}  // namespace quintara::app
