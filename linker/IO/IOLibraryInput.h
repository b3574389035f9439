// The libraries of a link: their directories read for symbol search (the library option,
// then TLNK_LIBRARY1, TLNK_LIBRARY2 and TLNK_LIBRARY3), the index of their symbols, and
// the loading of the members that define names still undefined or that an input names.
#pragma once

#include "IO/IOLoadObject.h"
#include "LB/lb_head.h"

#include <memory>
#include <vector>

struct CDInputFile;

class IOLibraryInput {
public:
  // Reads every library's directory, numbers the members and builds the symbol index;
  // 0 when a library could not be read.
  int createLibraryHeaderList();
  bool hasLibraries() const { return !il_order.empty(); }
  // Selects the member that defines the name, unless it is selected or loaded already;
  // true when a member was newly selected.
  bool selectMemberFor(const char *name);
  // Loads every selected member; 0 after a message.
  int loadNeededLibraryModules();

  // The members an input entry "library(member,...)" names, loaded by that loader; 1 when
  // every one of them was loaded.
  static int loadInputMembers(IOLoadObject &loader, const CDInputFile &entry);

private:
  int loadLibrary(const char *path, uint16_t rank);

  std::vector<std::unique_ptr<LBHeader>> il_libraries; // in reading order
  std::vector<LBHeader *> il_order;                    // in search order
  LBLibrarySymbolIndex il_index;
  IOLoadObject il_loader;
};
