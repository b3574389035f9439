// The PIC jump-entry file (-jump_entries_for_pic=<section>[,...]): an assembler source with
// one entry per global symbol placed in the named code sections, which loads the symbol's
// address into R14 and jumps there, so that code linked apart can call the functions.
#pragma once

#include "CM/CMList.h"
#include "CM/CMString.h"

#include <string>
#include <vector>

class CDCommandTree;
class OBSection;

class IOJumpEntriesForPic {
public:
  explicit IOJumpEntriesForPic(const CDCommandTree &commands) : jp_commands(commands) {}

  // The selected sections, the symbols and the file beside the first output ("jmp");
  // 0, or -1 after a failure (W1150 when nothing is selected).
  int execute(const std::string &firstOutput);
  // The code sections the option names (W1100 for a name that matches nothing, W1104 for a
  // section that is not code); 0, or -1 when none is selected.
  int setInnerListJefpicSec(std::vector<OBSection *> &selected);
  // The global symbols of those sections, by address; 0, or -1 when there is none.
  int makeSymbolList(std::vector<CMPosition> &symbols, const std::vector<OBSection *> &selected);
  // The text of the file after its date line.
  static std::string fileBody(const std::vector<CMPosition> &symbols);

private:
  const CDCommandTree &jp_commands;
};

// The "jmp_entries_for_pic" phase: the file when the option is given; 0, or -1.
int ioWriteJumpEntriesForPic(const CDCommandTree &commands, const std::string &firstOutput);
