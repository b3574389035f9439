#pragma once
// The assembler's run: command line, one assembly per input file, usage record, exit status.
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Files.h"

namespace LibAsm {

class Driver {
public:
  Driver();
  ~Driver();

  int run(int argc, const char *const *argv);
  int assembleAll();
  int assembleFile(const std::string &name);

  HvbCommandLine &commandLine() { return *commandLine_; }
  const std::vector<std::string> &inputs() const { return inputs_; }
  const std::string &programPath() const { return programPath_; }

  bool stopFlag = false;

private:
  std::string programPath_;
  std::vector<std::string> inputs_;
  OutputFile errorFile_;
  std::unique_ptr<HvbCommandLine> commandLine_;
  std::string givenDependencyTarget_;
};

// The driver of the running process (the message callbacks reach it through this).
Driver *current_driver();

// Process entry: returns the exit status (0, 1, 255, 250 or 249).
int qkasm_main(int argc, const char *const *argv);

// The whole command line as one text, arguments with blanks in double quotes.
std::string process_command_line_text(int argc, const char *const *argv);

} // namespace LibAsm
