// The converter's entry object: runs set-up, option parse, file names, conversion, results
// and finish for one translation unit.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "bitcodeconv/KDXDataAccess.h"
#include "bitcodeconv/LexicalBlockManage.h"

struct an_il_scope;
struct a_routine;

namespace llvm {

// File names and the two file-name counters of the run, by slot.
class ConvertParamData {
public:
  enum Slot : int32_t { BitcodeFile = 0, InitDataFile = 1, BlockFile = 2, StCounter = 3, SyCounter = 4 };
  virtual ~ConvertParamData() = default;
  void setFileName(int32_t slot, const char *name) { fileNames_[slot] = name; }
  const char *getFileName(int32_t slot) const;
  void setCounter(int32_t slot, uint32_t value) { counters_[slot] = value; }
  uint32_t getCounter(int32_t slot) const;

private:
  std::map<int32_t, std::string> fileNames_;
  std::map<int32_t, uint32_t> counters_;
};

// The IL node whose body is being converted (a routine scope).
class Context {
public:
  virtual ~Context() = default;
  void setNode(an_il_scope *node);
  an_il_scope *getNode() const { return node_; }
  a_routine *getRoutine() const;
  a_routine *getAssociatedRoutine() const;

private:
  an_il_scope *node_ = nullptr;
};

class ConvertControl {
public:
  ConvertControl() = default;
  virtual ~ConvertControl() = default;
  void initialize();
  void parseOptions();
  void setFileNames(const char *bitcode, const char *init_data, const char *blk,
                    const unsigned *st, const unsigned *sy);
  void convert();
  void getResults(unsigned *st, unsigned *sy) const;
  void finish();

private:
  KDXDataAccess access_;
  ConvertParamData parameters_;
  LexicalBlockManage blocks_;
};

} // namespace llvm

// The entry from qkfront's main sequence.
void ConvertMain(const char *output_file, const char *init_data, const char *blk_file,
                 unsigned *first_count, unsigned *second_count);
