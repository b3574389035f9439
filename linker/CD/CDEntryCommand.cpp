#include "CD/CDEntryCommand.h"

#include "CD/CDCommandTree.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "OB/OBElfHeader.h"
#include "OB/OBSymbolList.h"

namespace {

bool isDefinition(const OBSymbol *s) {
  return !s->isDeleted() && s->sy_shndx != SHN_UNDEF && s->sy_shndx != SHN_COMMON;
}

// The defined global or weak symbol of that (possibly decoded) name.
CMPosition findDefinition(const OBSymbolList &symbols, const char *name) {
  for (OBSymbolHash::Entry *e = symbols.findSymbolForOption(OB_HASH_GLOBAL, name); e;
       e = e->nextSame)
    if (e->position && isDefinition(OBSymbolList::at(e->position)))
      return e->position;
  return nullptr;
}

CMPosition findEntryPointSymbol(OBSymbolList &symbols) {
  for (CMPosition p = symbols.list().getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSymbol *s = OBSymbolList::at(p);
    if (s->getType() == STT_ENTRY_POINT && isDefinition(s))
      return p;
  }
  return nullptr;
}

} // namespace

int cdApplyEntryOption(const CDCommandTree &commands, OBSymbolList &symbols, int form) {
  const CDBuiltinCommand &option = commands[11];
  const char *value = option.isSpecified() ? option.lastValue() : nullptr;
  if (value && !*value)
    value = nullptr;
  bool addressForm = form == 0 || (form >= 4 && form <= 7);
  if (!addressForm) {
    if (option.isSpecified())
      CMMessage::putMessage(1000, option.getName());
    return 1;
  }
  OBElfHeader &header = obElfHeader();
  if (!value) {
    CMPosition entry = findEntryPointSymbol(symbols);
    header.setEntry(entry ? static_cast<uint32_t>(symbols.getSymbolAddress(entry)) : 0);
    return 1;
  }
  if (CMPosition symbol = findDefinition(symbols, value)) {
    header.setEntry(static_cast<uint32_t>(symbols.getSymbolAddress(symbol)));
    return 1;
  }
  uint32_t address = 0, largest = 0;
  int converted = convertHexToULong(value, &address);
  if (converted != 0 && converted != 2) {
    CMMessage::putMessage(2132, value, option.getName());
    return 0;
  }
  if (converted == 2 || !header.getFieldSize(&largest) || address > largest) {
    CMMessage::putMessage(2013, option.getName(), value);
    return 0;
  }
  header.setEntry(address);
  return 1;
}
