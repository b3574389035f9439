// The lexical blocks of the module's routines: where each block begins and ends, measured
// at the first statement that follows the event, written as the block-information file
// that the code generator reads. Active only with debug information and no optimisation.
#pragma once

#include <vector>

#include "il.h"

namespace llvm {

class ConvertParamData;

// One recorded event.
class LexicalBlockData {
public:
  LexicalBlockData(bool closed, int kind, unsigned long fileNumber, unsigned long line)
      : closed(closed), kind(kind), fileNumber(fileNumber), line(line) {}
  virtual ~LexicalBlockData() = default;
  bool closed;
  int kind; // 0 a begin, 1 an end
  unsigned long fileNumber;
  unsigned long line;
};

class LexicalBlockManage {
public:
  LexicalBlockManage();
  virtual ~LexicalBlockManage() = default;
  bool isActive() const { return active_; }
  void setParameters(ConvertParamData *parameters) { parameters_ = parameters; }
  // Function start and end events.
  void openRoutine(int kind);
  void setMode(int mode) { mode_ = mode; }
  void closeRoutine(int kind);
  // The statement hook, before and after the statement is converted.
  void beforeStatement(a_statement *statement);
  void afterStatement(a_statement *statement);
  // Writes the block-information file named by slot 2 of the parameters and empties the list.
  void writeBlockFile();
  const std::vector<LexicalBlockData> &events() const { return events_; }

private:
  void closePending(unsigned long fileNumber, unsigned long line);

  std::vector<LexicalBlockData> events_;
  ConvertParamData *parameters_ = nullptr;
  bool active_ = false;
  bool skipNextBlock_ = false;
  bool skipSwitchBlock_ = false;
  bool pending_ = false;
  int mode_ = 0;
  std::vector<bool> opened_; // per statement being converted: whether it opened a block
};

} // namespace llvm
