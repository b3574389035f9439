// The list of a module's lexical blocks and the writer of the block-information file. It is
// active only when debug information is produced; the debug-information subsystem owns it.
#pragma once

namespace llvm {

class ConvertParamData;

class LexicalBlockManage {
public:
  LexicalBlockManage();
  virtual ~LexicalBlockManage() = default;
  bool isActive() const { return active_; }
  void setParameters(ConvertParamData *parameters) { parameters_ = parameters; }
  void openRoutine(int step);
  void setMode(int mode) { mode_ = mode; }
  void closeRoutine(int step);
  // Writes the block-information file named by slot 2 of the parameters and empties the list.
  void writeBlockFile();

private:
  bool active_ = false;
  int mode_ = 0;
  ConvertParamData *parameters_ = nullptr;
};

} // namespace llvm
