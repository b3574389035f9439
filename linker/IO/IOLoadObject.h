// The reader of input files: recognises the kind of a file, checks its ELF header and turns
// one ELF relocatable module into the model (module, pieces and sections, contents, names,
// symbols, relocations, target notes, COMDAT groups). Every offset, size and index read from
// the file is checked against the file before use.
#pragma once

#include "CM/CMList.h"
#include "CM/CMString.h"
#include "IO/IOFile.h"
#include "OB/OBElfHeader.h"
#include "OB/OBSymbolList.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct CDInputFile;
class OBElfAdditionInfoCpuManageBase;
struct OBModel;

// Loader section kinds.
enum : uint8_t {
  IO_SECT_PROGRAM = 0,
  IO_SECT_DEBUG = 1,
  IO_SECT_RELA = 2,
  IO_SECT_REL = 3,
  IO_SECT_SYMTAB = 4,
  IO_SECT_STRTAB = 6,
  IO_SECT_IOP = 7,
  IO_SECT_NOBITS = 8,
  IO_SECT_IGNORED = 10,
  IO_SECT_VERSION = 11,
  IO_SECT_NOTE = 12,
  IO_SECT_GROUP = 13,
};

// File kinds of checkFileType.
enum : int {
  IO_KIND_RELOCATABLE = 0,
  IO_KIND_ABSOLUTE = 1,
  IO_KIND_LIBRARY = 2,
  IO_KIND_UNKNOWN = 3,
  IO_KIND_CONTAINER = 4,
  IO_KIND_UNREADABLE = 255,
};

class IOLoadObject : public IOFileWithErrorHandler {
public:
  IOLoadObject();
  ~IOLoadObject() override;

  void setInitValue();
  int loadObject(CDInputFile &entry, int expectedKind);
  int checkFileType(const char *fileName);
  int checkHeaderTable();
  int loadModule();
  int checkAbsoluteSectionOrNot();

  // Load transaction: the model's lists are cut back to the save point when a module fails.
  void saveObjects();
  void restoreObjects();

  // Loader kind of a section from its type and name (machine for the reserved names).
  static uint8_t getSectionType(uint32_t shType, const char *name, uint16_t machine);

  // The machine of the link's first input (not a binary file, else the first library),
  // before anything is loaded: e_machine of an ELF file, the library's CPU byte, the
  // container's machine; 0 otherwise. The detected kind goes to *kind when it holds -1.
  void findInputMachine(uint16_t *machine, int *kind);
  // Forgets everything of the previous link, the COMDAT signatures and the files read
  // too, keeping the buffer.
  void startNewLink() {
    setInitValue();
    m_comdatSignatures.clear();
    ioForgetReadFiles();
  }
  // One member image of a library: loaded as module "member" of "library" (its display
  // name "library(member)"); 0 after a message.
  int loadLibraryMember(const uint8_t *image, size_t size, const char *library,
                        const char *member);
  // A member of the librarian, loaded alone into the emptied model to be written again:
  // the member of a library (library non-empty) or an object file of that name. Its
  // ".version" contents are kept whatever the form. 0 after a message.
  int loadObjectForLib(const uint8_t *image, size_t size, const char *library,
                       const char *member);
  // The image in the buffer as the relocatable object or container it is; any other kind
  // gets that message naming messageName. 0 after a message.
  int loadImageByKind(const char *name, int otherKindMessage, const char *messageName);
  // The relocatable container in the buffer, read from the file of that name: every module
  // image becomes a module, or none does; 0 after a message.
  int loadContainer(const char *fileName);
  // The original file of an absolute update, loaded beside the model as it stands: an
  // absolute ELF file with a symbol table (2200 for an unknown kind or no symbol table,
  // 2210 for another kind). 0 after a message.
  int loadAbsoluteForUpdate(const char *fileName);
  // A file of the binary option: one module with one section holding the file's bytes;
  // 0 after a message.
  int loadBinary(CDInputFile &entry);
  // The whole file image (tests, the fuzz entry).
  void setImage(const uint8_t *bytes, size_t size, const char *name);

  CMPosition currentModule() const { return m_posCurrentModule; }
  const std::set<std::string> &comdatSignatures() const { return m_comdatSignatures; }

  uint8_t m_nDebugFlag = 1;
  uint16_t m_bIsConvert = 0, m_bIsStrip = 0;
  uint16_t m_bInputLibraryForLib = 0;
  uint16_t m_bReadStatus = 0;
  // The buffer is the input file as it lies on disk (not a library member or a rebuilt
  // module image): parts of it can be read again from the file.
  bool m_bufferIsFile = false;
  uint16_t m_bForLibrarian = 0;
  uint32_t m_nModuleNumber = 0;

private:
  struct SectionInfo {
    CMPosition piece = nullptr;
    uint32_t nameOffset = 0;
    uint8_t kind = IO_SECT_IGNORED;
    uint8_t state = 10;
    uint32_t flags = 0;
  };
  struct Group {
    uint32_t link = 0, info = 0;
    std::vector<uint32_t> members;
  };

  bool readSectionHeader(uint32_t index, OBElfSectionHeader &h) const;
  const char *sectionName(uint32_t index) const;
  void displayName(CMString &out) const;
  // 2200 naming the file, 2201 naming "library(member)" for a member; false.
  bool fail2200();
  int readIopLanguage();
  int addModule();
  int addStringTable();
  int addSectionTable();
  int analyzeSectionType();
  int registerSpecialSection(uint32_t index, const OBElfSectionHeader &h);
  int addSection(uint32_t index, const OBElfSectionHeader &h, uint8_t kind);
  int addSymbols();
  void checkSymbolTable(const OBElfSectionHeader &symtab, const OBElfSectionHeader &strtab);
  int addSpecialSections();
  int addRelocationList(uint32_t index, const OBElfSectionHeader &h, uint8_t kind);
  int addNoteCorvaneSection(const OBElfSectionHeader &h);
  int addVersionSection(const OBElfSectionHeader &h);
  int addIOPSection(const OBElfSectionHeader &h);
  // The load-time pass of the optimisation information (after the groups were processed).
  void setIopAtLoad();
  int excludeComdatSection();
  const char *groupSignature(const Group &g) const;
  void retireGroupSymbols(CMPosition piece, const Group &group, uint32_t groupIndex);
  void dropModuleDebugInformation();
  void createSectionSymbolNotExist(bool debug);

  OBModel &model() const;
  uint64_t moduleBase() const { return m_nCurrentModuleOffset; }

  IOImageBytes m_buffer;
  uint32_t m_nCurrentModuleOffset = 0;
  uint32_t m_nCurrentModuleOffsetReal = 0;
  OBElf32Header m_ehElfHeader;
  uint32_t m_originalEflags = 0;
  uint8_t m_iopLanguage = 0;
  uint8_t m_byteOrder = 1;
  uint32_t m_nSectionNameBase = 0;
  uint32_t m_shstrtabSize = 0;
  uint32_t m_nPrgSctNum = 0;
  uint16_t m_bEntryPointExist = 0, m_bMultentrOutput = 0;
  CMString m_strMultentrFile, m_strMultentrSym;
  CMString m_strLibraryName; // the library of the member being loaded
  CMPosition m_posCurrentModule = nullptr;
  CMPosition m_posTopSectSub = nullptr;
  std::vector<SectionInfo> m_sections;
  std::map<uint32_t, Group> m_groups;      // by group section index
  std::map<uint32_t, uint32_t> m_memberOf; // member index -> group index
  std::vector<std::string> m_moduleSignatures;
  std::set<std::string> m_comdatSignatures;
  bool m_iopLoadPending = false; // the module's information awaits its load-time pass
  int32_t m_symtabIndex = -1, m_strtabIndex = -1;
  OBElfAdditionInfoCpuManageBase *m_attributes = nullptr;
  uint32_t m_debugPiecesBefore = 0, m_debugRelocsBefore = 0;

  // Saved-object status.
  uint16_t m_bSaved = 0;
  CMPosition m_posSavedFile = nullptr, m_posSavedSectSub = nullptr, m_posSavedDbgSectSub = nullptr,
             m_posSavedSymbol = nullptr, m_posSavedModule = nullptr;
  uint32_t m_nSavedFile = 0, m_nSavedSectSub = 0, m_nSavedDbgSectSub = 0, m_nSavedVod = 0,
           m_nSavedDbgVod = 0, m_nSavedSymbol = 0, m_nSavedString = 0, m_nSavedModule = 0,
           m_nSavedVersions = 0;
};
