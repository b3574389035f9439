#pragma once
#include "qkcc/DriverObjectBase.h"
#include "qkcc/PhaseTable.h"

#include <string>
#include <vector>

class ExecuteParameter;

// Runs the phases of the plan one at a time in the order they become ready.
class ExecutePhase : public DriverObjectBase {
public:
  // Throws the unsigned number 227 without execution settings.
  ExecutePhase(const DriverContext &driver, RealPhaseTable &table,
               const ExecuteParameter *settings);

  // The run's exit code: the last non-zero exit code of a phase, or 0. A work
  // folder that cannot be created ends the run with E0511132 and 1.
  unsigned run();
  void runPhase(PhaseItem &phase);
  // The quoted command line (for the echo, the log and fake execution).
  std::wstring buildCommandLine(const PhaseItem &phase) const;
  // The argument words as the child receives them, work files expanded.
  std::vector<std::wstring> buildArguments(const PhaseItem &phase) const;
  // Writes the response file; 0, or the message number of the failure.
  unsigned writeResponseFile(const PhaseItem &phase);
  void fakeExecute(const PhaseItem &phase, const std::wstring &commandLine);
  void typeFile(const std::wstring &path);
  void runChild(const PhaseItem &phase);

  unsigned lastExitCode = 0;

private:
  void echo(const std::wstring &text) const;
  bool failOutput(unsigned message, const std::wstring &path);

  RealPhaseTable &table_;
  const ExecuteParameter &settings_;
};
