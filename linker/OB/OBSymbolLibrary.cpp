#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "IO/IOLibraryInput.h"
#include "OB/OBSymbolList.h"

int OBSymbolList::solveLibrarySymbol(int form, int weakSolver) {
  if (!syl_undefined.getCount())
    return 1;
  IOLibraryInput libraries;
  if (!libraries.createLibraryHeaderList())
    return 0;
  if (!libraries.hasLibraries())
    return 1;
  // Each pass selects new members or ends; the first library the index gives wins.
  for (;;) {
    checkInterrupt();
    bool selected = false;
    for (CMPosition p = syl_undefined.getHeadPosition(); p; p = p->next) {
      const OBSymbol *s = CMList<OBSymbol>::getAt(p);
      const char *name = s ? s->getName() : nullptr;
      if (!name)
        CM_INTERNAL_ERROR(7593, "Illegal symbol name", "OBSymbolList::solveLibrarySymbol");
      if (libraries.selectMemberFor(name))
        selected = true;
    }
    if (!selected)
      return 1;
    if (!libraries.loadNeededLibraryModules())
      return 0;
    syl_undefined.removeAll();
    if (!solveEDERSymbol(form, weakSolver))
      return 0;
  }
}
