// Modules: every unit of input (object file, library member, absolute or binary file) and
// the modules the linker makes up for the symbols and sections it generates.
#pragma once

#include "OT/in_cainf.h"

#include "CM/CMList.h"
#include "CM/CMString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class OBSectionSub;
class OBSymbolList;

enum : uint8_t { FT_VOD = 0, FT_ABS = 1, FT_LIB = 2, FT_BIN = 3, FT_NRL = 4 };
enum : uint8_t { MOD_UNDEF = 0, MOD_VOD = 1, MOD_ABS = 2, MOD_BIN = 3 };
enum : uint8_t {
  OB_EDIT_DELETE = 1,
  OB_EDIT_RENAME = 2,
  OB_EDIT_DEFINE = 4,
  OB_EDIT_OPTIMIZE = 8,
};

class OBModule {
public:
  explicit OBModule(const char *name);
  ~OBModule();
  OBModule(const OBModule &) = delete;
  OBModule &operator=(const OBModule &) = delete;

  int setFileName(const char *name);
  // "library(module)" for a library member, else the module name.
  void getFullName(CMString &out) const;
  int compare(const char *name) const;
  int compareFileName(const char *name) const;
  int setSymbolIndexTable(uint32_t count, const CMPosition *positions);
  CMPosition getSymbolAt(uint32_t index) const;
  // Gives back the room of the symbol-index table; getSymbolAt finds nothing after.
  void dropSymbolIndex();
  void release();
  void dump() const;

  const char *getName() const { return md_hasName ? md_name.c_str() : nullptr; }
  const char *getFileName() const {
    return !md_hasFileName ? nullptr : md_fileNameIsName ? md_name.c_str() : names().file.c_str();
  }
  // The library of a member (empty for others) and the relocatable container a module came
  // from (empty for others).
  const CMString &libraryName() const { return names().library; }
  const CMString &containerName() const { return names().container; }
  void setLibraryName(const CMString &name) { setName(&Names::library, name); }
  void setContainerName(const CMString &name) { setName(&Names::container, name); }

  // The fields are ordered by size, so that a module (one per input) has no padding.
  CMString md_name;
  // The names most modules do not have, in a record made by the first that is set: the
  // library, the file name when it is not the module name, the container.
  struct Names {
    CMString library, file, container;
  };
  std::unique_ptr<Names> md_names;
  CMPosition md_firstSymbol = nullptr;
  std::vector<CMPosition> md_symbolIndex;
  OBSectionSub *md_debugPiece = nullptr;
  const void *md_container = nullptr; // the relocatable container's reader, null otherwise
  // The module's COMDAT groups, in a record made by the first write (most modules have
  // none): the signatures of the groups kept (0) and dropped (1) with their counts, the
  // names of the symbols lost with dropped groups (2), and the group of each kept piece
  // that was a group member, by signature name.
  struct Groups {
    std::map<std::string, uint32_t> comdatMaps[3];
    std::map<const OBSectionSub *, std::string> pieceGroups;
  };
  Groups &groups() {
    if (!md_groups)
      md_groups = std::make_unique<Groups>();
    return *md_groups;
  }
  // The record to read: an empty one where none was made.
  const Groups &groupsView() const {
    static const Groups none;
    return md_groups ? *md_groups : none;
  }
  std::unique_ptr<Groups> md_groups;
  // The module's "$iop" contents as read, written again by the relocatable outputs.
  std::vector<uint8_t> md_iopImage;
  // Its unit entries, split at load for the optimiser.
  std::vector<OTUnit> md_iopUnits;
  uint32_t md_symbolCount = 0;
  uint32_t md_moduleNumber = 0;
  uint32_t md_containerIndex = 0;
  int32_t md_versionNode = -1; // its ".version" contents in the link's keeper, -1: none
  int md_iopByteOrder = 1;     // of the image's unit entries: 1 little-, 2 big-endian
  uint16_t md_dummy = 0;
  uint8_t md_editStatus = 0;
  uint8_t md_fileType = FT_VOD;
  uint8_t md_moduleType = MOD_UNDEF;
  uint8_t md_linkInfo = 255;
  uint8_t md_manglingKind = 0;
  bool md_hasName = false;
  bool md_hasFileName = false;
  bool md_fileNameIsName = false; // the file name is md_name (none is kept of its own)
  bool md_hasIop = false;

private:
  const Names &names() const {
    static const Names none;
    return md_names ? *md_names : none;
  }
  void setName(CMString Names::*which, const CMString &name) {
    if (!md_names && name.isEmpty())
      return;
    if (!md_names)
      md_names = std::make_unique<Names>();
    (*md_names).*which = name;
  }
};

class OBModuleList : public CMList<OBModule> {
public:
  OBModuleList() = default;
  ~OBModuleList() override { deleteAll(); }

  static OBModule *at(CMPosition pos) { return getAt(pos); }

  CMPosition findName(const char *name) const;
  CMPosition findNameInLib(const char *fileName, const char *moduleName) const;
  std::vector<CMPosition> findFullPath(const char *fileName) const;
  // A module for linker-generated symbols and sections; null when the 99 numbers are used up.
  CMPosition createGeneratedModule(OBSymbolList &symbols);
  void removeAllModules();
  void dump() const;

  uint8_t ml_generatedCounter = 0;
};
