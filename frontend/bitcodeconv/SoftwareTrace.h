// Software trace of QK500: the tag file of the option "check_exclusion_control_file" names
// routines and variables with their tags; the converter marks routine entries and exits and
// the loads and stores of tagged variables with calls of llvm.tq40.dbtag.
#pragma once

#include <string>
#include <unordered_map>

#include "il.h"

namespace llvm {

class SoftwareTrace {
public:
  enum TagKind { Read = 0, Write = 1, Entry = 2, Exit = 3 };

  class TagInfo {
  public:
    virtual ~TagInfo() = default;
    int get(int kind) const;
    void set(int kind, int tag);

  private:
    int tags_[4] = {-1, -1, -1, -1};
  };

  // Reads the option's file; a file it cannot take is catastrophic error 3089.
  SoftwareTrace();
  // The tag of that kind (-1: none).
  int tagOf(int kind, a_variable *variable) const;
  int tagOf(int kind, a_routine *routine) const;
  static bool isTracedVariable(a_variable *variable);
  static bool isTracedRoutine(a_routine *routine);
  // The file's text read into the map; false when it is malformed.
  bool readText(const std::string &text);
  // The exit tag of the routine being converted (-1: none).
  int currentExitTag = -1;

private:
  int tagOfName(int kind, const char *name) const;
  std::unordered_map<std::string, TagInfo> tags_;
};

// The converter-wide instance (null without the option or outside QK500).
SoftwareTrace *theSoftwareTrace();
void setTheSoftwareTrace(SoftwareTrace *trace);

} // namespace llvm
