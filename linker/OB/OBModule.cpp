/*
 * Keeps the names and symbol index of each input module, and searches the list of modules by name,
 * by file or by both. A file name equal to the module name is not stored twice; a flag makes
 * getFileName answer with the module name instead. The list also makes numbered modules for
 * generated symbols, and its counter moves on with each one until removeAllModules resets it.
 */
#include "OB/OBModule.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "IO/IOFile.h"
#include "OB/OBSymbolList.h"

#include <cstdio>
#include <cstring>

OBModule::OBModule(const char *name) {
  if (!name) {
    CM_INTERNAL_ERROR(7020, "name is null", "OBModule::OBModule()");
  }
  md_name = name;
  md_hasName = true;
}

OBModule::~OBModule() {
  release();
}

// While the shared-name flag is set, a later change to md_name changes the file name too; call
// this again after such a change if the file name must differ.
int OBModule::setFileName(const char *name) {
  if (!name)
    CM_INTERNAL_ERROR(7021, "name is null", "OBModule::setFileName()");
  // Most modules are files named as they were given: the name serves as both.
  md_fileNameIsName = md_hasName && md_name == name;
  // An empty string clears an earlier separate file name, and setName makes no Names record just
  // to hold an empty one.
  setName(&Names::file, md_fileNameIsName ? CMString() : CMString(name));
  md_hasFileName = true;
  return 1;
}

void OBModule::getFullName(CMString &out) const {
  if (md_fileType == FT_LIB) {
    out = libraryName();
    out.append('(').append(md_name.c_str()).append(')');
    return;
  }
  out = md_hasName ? md_name : CMString();
}

int OBModule::compare(const char *name) const {
  if (!name)
    CM_INTERNAL_ERROR(7023, "name is null", "OBModule::compare()");
  if (!md_hasName)
    CM_INTERNAL_ERROR(7024, "module has no name", "OBModule::compare()");
  return md_name.compare(name);
}

// Both names as absolute paths; file names compare case-sensitively here.
int OBModule::compareFileName(const char *name) const {
  if (!name)
    CM_INTERNAL_ERROR(7023, "name is null", "OBModule::compareFileName()");
  if (!md_hasFileName)
    CM_INTERNAL_ERROR(7024, "module has no file name", "OBModule::compareFileName()");
  CMString a, b;
  // A path that cannot be made absolute counts as different, so -1 does not prove an ordering.
  if (!makeFullPath(name, a) || !makeFullPath(getFileName(), b))
    return -1;
  return b.compare(a.c_str());
}

// Copies the positions and replaces any earlier table, so the caller keeps its own array.
int OBModule::setSymbolIndexTable(uint32_t count, const CMPosition *positions) {
  md_symbolIndex.assign(positions, positions + count);
  return 1;
}

// Null covers an index past the table as well as a table already dropped or released.
CMPosition OBModule::getSymbolAt(uint32_t index) const {
  return index < md_symbolIndex.size() ? md_symbolIndex[index] : nullptr;
}

void OBModule::dropSymbolIndex() {
  // Swapping with a temporary frees the storage; clear alone would keep the capacity.
  std::vector<CMPosition>().swap(md_symbolIndex);
}

// Runs from the destructor but can be called earlier and more than once: the module keeps its
// name, file name and symbol count, while symbol lookups by index find nothing afterwards.
void OBModule::release() {
  md_symbolIndex.clear();
  md_symbolIndex.shrink_to_fit();
  setContainerName(CMString());
  md_linkInfo = 255;
  if (md_groups)
    for (auto &m : md_groups->comdatMaps)
      m.clear();
}

static const char *fileTypeName(uint8_t t) {
  static const char *const names[] = {"FT_VOD", "FT_ABS", "FT_LIB", "FT_BIN", "FT_NRL"};
  return t <= 4 ? names[t] : "Illegal Value!! ";
}

static const char *moduleTypeName(uint8_t t) {
  static const char *const names[] = {"MOD_UNDEF", "MOD_VOD", "MOD_ABS", "MOD_BIN"};
  return t <= 3 ? names[t] : "Illegal Value!! ";
}

void OBModule::dump() const {
  std::printf("  %s %s name = %s", fileTypeName(md_fileType), moduleTypeName(md_moduleType),
              md_name.c_str());
  if (md_container)
    std::printf(" is Vod Module [%s] ", containerName().c_str());
  if (md_dummy)
    std::printf("(DUMMY MODULE)");
  std::printf("\n    file name = %s\n", md_fileNameIsName ? md_name.c_str() : names().file.c_str());
  // Each edit flag is one bit, so a status of 5 prints delete 1, rename 0, define 1, optimize 0.
  std::printf("    delete %d, rename %d, define %d, optimize %d\n", md_editStatus & 1,
              (md_editStatus >> 1) & 1, (md_editStatus >> 2) & 1, (md_editStatus >> 3) & 1);
  std::printf("    symbols = %u, index table = %zu, module number = %u, debug piece = %p\n",
              md_symbolCount, md_symbolIndex.size(), md_moduleNumber,
              static_cast<void *>(md_debugPiece));
}

// Gives the first match in list order and passes over modules that have no name.
CMPosition OBModuleList::findName(const char *name) const {
  if (!name)
    CM_INTERNAL_ERROR(7025, "Parameter is null", "OBModuleList::findName()");
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBModule *m = at(p);
    if (m->md_hasName && m->md_name.compare(name) == 0)
      return p;
  }
  return nullptr;
}

CMPosition OBModuleList::findNameInLib(const char *fileName, const char *moduleName) const {
  if (!fileName || !moduleName)
    CM_INTERNAL_ERROR(7025, "Parameter is null", "OBModuleList::findNameInLib()");
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBModule *m = at(p);
    // The flags are tested first because compareFileName raises an internal error for a module
    // without a file name.
    if (m->md_hasFileName && m->md_hasName && m->compareFileName(fileName) == 0 &&
        m->md_name.compare(moduleName) == 0)
      return p;
  }
  return nullptr;
}

// Several modules can share one file, as library members do, so all matches are returned in list
// order; none gives an empty vector.
std::vector<CMPosition> OBModuleList::findFullPath(const char *fileName) const {
  if (!fileName)
    CM_INTERNAL_ERROR(7025, "Parameter is null", "OBModuleList::findFullPath()");
  std::vector<CMPosition> found;
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    OBModule *m = at(p);
    if (m->md_hasFileName && m->compareFileName(fileName) == 0)
      found.push_back(p);
  }
  return found;
}

// Tries the numbers 01 to 99 and skips names already in the list: if an input is called
// qklink_generates_01, the first module made gets 02 and the counter stands at 3.
CMPosition OBModuleList::createGeneratedModule(OBSymbolList &symbols) {
  if (ml_generatedCounter >= 100)
    return nullptr;
  if (ml_generatedCounter == 0)
    ml_generatedCounter = 1;
  char name[32];
  bool found = false;
  while (ml_generatedCounter < 100) {
    std::snprintf(name, sizeof name, "qklink_generates_%02u", ml_generatedCounter);
    if (!findName(name)) {
      found = true;
      break;
    }
    ++ml_generatedCounter;
  }
  // Moves past the number just used; after 99 the counter is 100 and later calls return null at
  // once.
  ++ml_generatedCounter;
  if (!found)
    return nullptr;
  auto *module = new OBModule(name);
  module->setFileName(name);
  module->md_dummy = 1;
  // The module joins the list before its symbol is made, because the symbol records the module's
  // list position. That one empty-named symbol gives the module a valid first symbol.
  CMPosition pos = addTail(module);
  CMPosition first = symbols.addSymbol(0, "");
  OBSymbol *s = OBSymbolList::at(first);
  s->sy_module = pos;
  s->sy_sectionKind = 0;
  module->md_firstSymbol = first;
  module->md_symbolCount = 1;
  return pos;
}

void OBModuleList::removeAllModules() {
  deleteAll();
  // Lets the next link number its generated modules from 01 again.
  ml_generatedCounter = 0;
}

void OBModuleList::dump() const {
  std::printf("----- OBModuleList Dump -----\n");
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    at(p)->dump();
}
