#include "IO/IOSymbolManager.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBString.h"
#include "OB/OBSymbol.h"

#include <cstdio>
#include <new>

void IOSymbolManager::release() {
  sm_ownSymbols.clear();
  sm_entries.reset();
  sm_capacity = sm_used = 0;
  for (int i = 0; i < IO_SYM_LISTS; ++i)
    sm_heads[i] = sm_tails[i] = nullptr;
  sm_versionEntry = sm_noteEntry = nullptr;
}

int IOSymbolManager::allocateTable(uint32_t count) {
  release();
  sm_entries.reset(new (std::nothrow) IOSymbolEntry[count ? count : 1]);
  if (!sm_entries) {
    CMMessage::putMessage(3320);
    return 0;
  }
  sm_capacity = count;
  return 1;
}

IOSymbolEntry *IOSymbolManager::newEntry(OBSymbolLink symbol) {
  if (sm_used >= sm_capacity)
    return nullptr;
  IOSymbolEntry *e = &sm_entries[sm_used++];
  e->es_symbol = symbol;
  e->es_next = 0;
  return e;
}

int IOSymbolManager::addSymbol(OBSymbol *symbol) {
  IOSymbolEntry *e = newEntry(symbol->position());
  if (!e)
    return 0;
  selectSymbolType(symbol->getBinding(), symbol->getType(), symbol->sy_shndx, e);
  return 1;
}

int IOSymbolManager::addGlobalSymbol(OBSymbolLink symbol) {
  IOSymbolEntry *e = newEntry(symbol);
  if (!e)
    return 0;
  linkEntry(IO_SYM_GLOBAL, e);
  return 1;
}

void IOSymbolManager::selectSymbolType(uint8_t binding, uint8_t type, uint16_t shndx,
                                       IOSymbolEntry *entry) {
  switch (binding) {
  case STB_GLOBAL:
    linkEntry(IO_SYM_GLOBAL, entry);
    return;
  case STB_WEAK:
    linkEntry(IO_SYM_WEAK, entry);
    return;
  case STB_LOCAL:
    break;
  default:
    CM_INTERNAL_ERROR(5540, "illegal symbol type", "IOSymbolManager::selectSymbolType()");
  }
  if (type == STT_NOTYPE)
    linkEntry(shndx == SHN_UNDEF ? IO_SYM_UNDEF : IO_SYM_LOCAL, entry);
  else if (type == STT_SECTION)
    linkEntry(IO_SYM_SECTION, entry);
  else if (type == STT_FILE)
    linkEntry(IO_SYM_FILE, entry);
  else
    linkEntry(IO_SYM_LOCAL, entry);
}

void IOSymbolManager::linkEntry(int list, IOSymbolEntry *entry) {
  // The null symbol is written once: later undefined locals stay out of the table.
  if (list == IO_SYM_UNDEF && sm_heads[IO_SYM_UNDEF])
    return;
  entry->es_next = 0;
  if (sm_tails[list])
    sm_tails[list]->es_next = static_cast<int32_t>(entry - sm_tails[list]);
  else
    sm_heads[list] = entry;
  sm_tails[list] = entry;
}

uint32_t IOSymbolManager::countSymbols(int form) const {
  uint32_t n = 0;
  for (int l = 0; l < IO_SYM_LISTS; ++l) {
    if (l == IO_SYM_WEAK && form == 0)
      continue;
    for (const IOSymbolEntry *e = sm_heads[l]; e; e = e->next())
      ++n;
  }
  return n;
}

uint32_t IOSymbolManager::countLocals() const {
  uint32_t n = 0;
  for (int l = IO_SYM_UNDEF; l <= IO_SYM_LOCAL; ++l)
    for (const IOSymbolEntry *e = sm_heads[l]; e; e = e->next())
      ++n;
  return n;
}

int IOSymbolManager::checkSymbolCount(int form) const {
  if (countSymbols(form) > 0xFFFFFF) {
    CMMessage::putMessage(3201);
    return 0;
  }
  return 1;
}

IOSymbolEntry *IOSymbolManager::createSymbolTableForSpecialSection(uint32_t nameIndex, int kind) {
  if (kind != 0 && kind != 1)
    CM_INTERNAL_ERROR(5444, "illegal special section kind",
                      "IOSymbolManager::createSymbolTableForSpecialSection()");
  if (sm_used >= sm_capacity)
    CM_INTERNAL_ERROR(5444, "symbol insert area overflow",
                      "IOSymbolManager::createSymbolTableForSpecialSection()");
  auto symbol = std::make_unique<OBSymbol>();
  symbol->sy_info = STT_SECTION; // LOCAL, SECTION
  symbol->sy_name = nameIndex;
  symbol->sy_sectionKind = kind == 0 ? OB_KIND_VERSION : OB_KIND_NOTE;
  IOSymbolEntry *e = newEntry(symbol->position());
  sm_ownSymbols.push_back(std::move(symbol));
  (kind == 0 ? sm_versionEntry : sm_noteEntry) = e;
  selectSymbolType(STB_LOCAL, STT_SECTION, SHN_UNDEF, e);
  return e;
}

void IOSymbolManager::setSectionIDForSpecialSection(
    const std::function<int(const char *)> &findSectionIndex) {
  const std::pair<IOSymbolEntry *, const char *> specials[] = {{sm_versionEntry, ".version"},
                                                               {sm_noteEntry, ".note.corvane"}};
  for (const auto &s : specials) {
    if (!s.first)
      continue;
    int index = findSectionIndex(s.second);
    if (index < 0)
      CM_INTERNAL_ERROR(5560, "section header not correct",
                        "IOSymbolManager::setSectionIDForSpecialSection()");
    s.first->symbol()->sy_shndx = static_cast<uint16_t>(index);
  }
}

int IOSymbolManager::setSymbolNames(OBString &strtab, int lastList) {
  if (sm_heads[IO_SYM_UNDEF]) {
    int64_t at = strtab.addString("");
    if (at < 0)
      return 0;
    sm_heads[IO_SYM_UNDEF]->symbol()->sy_outputName = static_cast<uint32_t>(at);
  }
  for (int l = IO_SYM_FILE; l <= lastList; ++l)
    for (IOSymbolEntryWalk walk(sm_heads[l]); const IOSymbolEntry *e = walk.next();) {
      checkInterrupt();
      OBSymbol *s = e->symbol();
      const char *name = s->sy_sectionKind == OB_KIND_VERSION ? ".version" : s->getName();
      int64_t at = strtab.addString(name ? name : "");
      if (at < 0)
        return 0;
      s->sy_outputName = static_cast<uint32_t>(at);
    }
  return 1;
}

int IOSymbolManager::setSymbolNamesAbs(OBString &strtab) {
  return setSymbolNames(strtab, IO_SYM_GLOBAL);
}

int IOSymbolManager::setSymbolNamesVod(OBString &strtab) {
  if (!setSymbolNames(strtab, IO_SYM_WEAK))
    return 0;
  OBModel &m = obModel();
  if (m.objectFiles.getCount() && !m.objectFiles.moveFileNames(m.symbols.names(), strtab))
    return 0;
  return 1;
}

void IOSymbolManager::dump() const {
  static const char *const titles[IO_SYM_LISTS] = {
      "  [  UNDEF manager   ]    = ",   "\n  [  FILE manager    ]    = ",
      "\n  [  SECTION manager ]    = ", "\n  [  LOCAL manager   ]    = ",
      "\n  [  GLOBAL manager  ]    = ", "\n  [  WEAK manager    ]    = "};
  static const char *const bindings[] = {"STB_LOCAL\n", "STB_GLOBAL\n", "STB_WEAK\n"};
  static const char *const types[] = {"STT_NOTYPE\n", "STT_OBJECT\n", "STT_FUNC\n", "STT_SECTION\n",
                                      "STT_FILE\n"};
  std::printf("\n SYMBOL MANAGER LIST\n");
  uint32_t index = 0; // in the output table: the lists follow each other
  for (int l = 0; l < IO_SYM_LISTS; ++l) {
    std::printf("%s", titles[l]);
    if (!sm_heads[l]) {
      std::printf("NULL\n");
      continue;
    }
    std::printf("%p\n", static_cast<const void *>(sm_heads[l]));
    uint32_t count = 0;
    for (const IOSymbolEntry *e = sm_heads[l]; e; e = e->next()) {
      const OBSymbol *s = e->symbol();
      std::printf("    Count = [%#8x]\n", count++);
      std::printf("    Symbol Table Position = %p\n", static_cast<const void *>(s));
      const char *name = s->sy_sectionKind == OB_KIND_VERSION ? ".version" : s->getName();
      if (name)
        std::printf("    Symbol name           = %#x : (%s)\n", s->sy_name, name);
      else
        std::printf("    Symbol name           = (NULL)\n");
      uint8_t binding = s->getBinding(), type = s->getType();
      std::printf("    Symbol binding        = %s",
                  binding <= 2 ? bindings[binding] : "Invalid type\n");
      const char *typeText = type <= 4                  ? types[type]
                             : type == STT_SECTION_SIZE ? "STT_SECTIN_SIZE\n"
                             : type == STT_ENTRY_POINT  ? "STT_ENTRY_POINT\n"
                             : type == STT_BIT_SYMBOL   ? "TAMSIN_STT_BIT_SYMBOL\n"
                                                        : "Invalid type\n";
      std::printf("    Symbol type           = %s", typeText);
      std::printf("    Symbol value          = %#x\n", s->sy_valueLow);
      std::printf("    Symbol size           = %#x\n", s->sy_size);
      std::printf("    Symbol other          = %#x\n", s->sy_other);
      std::printf("    Section index         = %#x : %s", s->sy_shndx,
                  s->sy_shndx == SHN_UNDEF    ? "SHN_UNDEF\n"
                  : s->sy_shndx == SHN_ABS    ? "SHN_ABS\n"
                  : s->sy_shndx == SHN_COMMON ? "SHN_COMMON\n"
                                              : "index number\n");
      std::printf("    Symbol table index    = %d\n\n", int(index++));
    }
  }
}
