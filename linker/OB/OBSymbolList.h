// All symbols of a link in load order, module by module, with one names table and four
// hashes: 0 all symbols, 1 global (global or weak binding), 2 static (local no-type,
// object, function or entry-point symbols), 3 section symbols.
#pragma once

#include "CM/CMString.h"
#include "OB/OBSymbol.h"

#include <functional>
#include <unordered_map>
#include <memory>
#include <vector>

class CDUpdateFunctionCommand;
class IOSymbolManager;
class OBModule;
class OBSection;
class OBSectionSub;

// ELF32 section header fields as the loader hands them over.
struct OBElfSectionHeader {
  uint32_t name = 0, type = 0, flags = 0, addr = 0, offset = 0, size = 0, link = 0, info = 0,
           addralign = 0, entsize = 0;
};

// What the loader knows of each section of a module, by section index.
struct OBModuleSectionInfo {
  CMPosition piece = nullptr; // position in the piece list of the class
  uint8_t sectionClass = 0;   // 0 program, 1 debug, other: sections the link drops
  uint32_t shName = 0;        // sh_name in the module's section-name table
};

// The symbols in list order. Each symbol's record begins with its node's next, read
// through the position as the next of any list node, so the list makes no node and a
// position is its symbol's address; the node's other slots are the symbol's own: its prev
// is a record number beside the next (see prev), and nothing reads a position's data.
class OBSymbolRecords {
public:
  OBSymbolRecords() = default;
  OBSymbolRecords(const OBSymbolRecords &) = delete;
  OBSymbolRecords &operator=(const OBSymbolRecords &) = delete;

  CMPosition getHeadPosition() const { return sr_head; }
  CMPosition getTailPosition() const { return sr_tail; }
  uint32_t getCount() const { return sr_count; }
  bool isEmpty() const { return sr_count == 0; }
  static CMPosition next(CMPosition pos) { return pos ? pos->next : nullptr; }
  static CMPosition prev(CMPosition pos) {
    return pos ? OBSymbol::positionOf(getAt(pos)->sy_listPrev) : nullptr;
  }
  static OBSymbol *getAt(CMPosition pos) { return OBSymbol::ofNode(pos); }
  static OBSymbol *getNext(CMPosition &pos) {
    OBSymbol *s = getAt(pos);
    pos = next(pos);
    return s;
  }
  CMPosition linkAfter(CMPosition pos, OBSymbol *s);  // at the tail for a null position
  CMPosition linkBefore(CMPosition pos, OBSymbol *s); // at the head for a null position
  // Unlinks the symbol; the record stays with the caller.
  void removeAt(CMPosition pos);
  CMPosition findIndex(uint32_t index) const;
  // The symbol's position when it is in the list (searched from the head), else null.
  CMPosition findData(const OBSymbol *s) const;
  // Deletes every symbol and empties the list.
  void deleteAll();
  // Counts the changes other than adding at the tail, as CMListBase does.
  uint64_t getReshapeCount() const { return sr_reshapes; }
  void noteReshaped() { ++sr_reshapes; }

private:
  static void setPrev(CMPosition pos, CMPosition prev) {
    getAt(pos)->sy_listPrev = OBSymbol::numberOf(prev);
  }

  CMPosition sr_head = nullptr;
  CMPosition sr_tail = nullptr;
  uint32_t sr_count = 0;
  uint64_t sr_reshapes = 0;
};

class OBSymbolList {
public:
  OBSymbolList();
  ~OBSymbolList();
  OBSymbolList(const OBSymbolList &) = delete;
  OBSymbolList &operator=(const OBSymbolList &) = delete;

  static OBSymbol *at(CMPosition pos) { return OBSymbolRecords::getAt(pos); }
  OBSymbolRecords &list() { return syl_symbols; }
  uint32_t getCount() const { return syl_symbols.getCount(); }
  OBString &names();
  // The hash of a kind; the hash of all symbols is completed first (see syl_allPending).
  OBSymbolHash *hash(int kind) const {
    if (kind == OB_HASH_ALL && syl_allPending)
      enterPendingNames();
    return kind >= 0 && kind <= 3 ? syl_hash[kind].get() : nullptr;
  }

  int64_t addName(const char *text);
  CMPosition addSymbol(int hashKind, const char *name);
  CMPosition insertBeforeSymbol(int after, CMPosition position, const char *name, uint8_t info,
                                CMPosition module, CMPosition piece);
  CMPosition insertAfterSymbol(CMPosition position, const char *name, uint8_t info,
                               CMPosition module, CMPosition piece) {
    return insertBeforeSymbol(1, position, name, info, module, piece);
  }
  CMPosition addSymbolInModule(uint8_t info, const char *name, CMPosition module, CMPosition piece,
                               CMPosition start);
  // The tables must lie inside the buffer of bufferSize bytes (else 2200 for the module).
  int createSymbolList(const uint8_t *fileBuffer, uint32_t bufferSize, uint32_t memberStart,
                       const OBElfSectionHeader &symtab, const OBElfSectionHeader &strtab,
                       CMPosition module, const std::vector<OBModuleSectionInfo> &sections,
                       uint32_t baseNameIndex);
  int buildIndexTable(uint32_t neededCapacity, CMPosition first);
  void removeSymbols(CMPosition position, uint32_t count);
  void removeAll();

  OBSymbolHash::Entry *findSymbol(int hashKind, const char *name) const;
  OBSymbolHash::Entry *findSymbolNotDeleted(int hashKind, const char *name) const;
  OBSymbolHash::Entry *findDecodeSymbol(const char *text) const;
  OBSymbolHash::Entry *findSymbolForOption(int hashKind, const char *text) const;
  CMPosition findSymbolInModule(int hashKind, const char *text, CMPosition module) const;
  CMPosition findSymbolByValue(uint32_t value) const;
  OBSymbol *findLastFunctionSymbol(CMPosition piece, CMPosition *piecePosition,
                                   CMPosition *symbolPosition) const;
  CMPosition findSectionSubName(CMPosition piece) const;
  CMPosition getDefineSymPos(const char *name) const;
  const char *getStringPointer(CMPosition position) const;
  uint64_t getSymbolAddress(CMPosition position) const;
  void dump(bool index, bool er) const;
  void dumpCount() const;

  const std::vector<CMPosition> &indexTable() const { return syl_index; }

  // Resolution of references to definitions across modules (form: the form option's value).
  int createUndefList();
  int solveEDERSymbol(int form, int weakSolver);
  int allocateCommonSymbol(CMPosition symbol);
  CMPosition findBssPieceOfModule(CMPosition module) const;
  // Pulls in the library members that define names still undefined, until none is left
  // to pull; 0 after a message.
  int solveLibrarySymbol(int form, int weakSolver);
  int checkDuplicateSymbol();
  int checkUndefSymbol(int form);
  void deleteUnplacedGroupSignatures(int hashKind, int form);
  // The symbol names a section group; the list notes that it has such symbols.
  void markGroupSignature(CMPosition position) {
    at(position)->sy_groupSignature = 1;
    syl_hasGroupSignatures = true;
  }
  void changeWeakToGlobal(int form, int weakSolver);
  // The definition a symbol stands for: itself for definitions and types 3-14, its ED
  // when linked, null for an unlinked reference.
  OBSymbol *getEDSymbol(OBSymbol *symbol) const;
  static bool isResolvedInOwnVodFile(const OBSymbol *symbol);
  // Symbol values once pieces have addresses (form: the form option's value).
  int solveSymbolValue(int hashKind, int form);
  int restoreValuesForVod();
  // After a head was placed again: the absolute values of the symbols on each moved piece
  // move by the piece's distance.
  void moveSymbolsWithPieces(const std::unordered_map<const OBSectionSub *, int64_t> &moved);
  int createErdefList();
  int solveERdefSymbol();
  int solveUndefSymbol(int form);
  int removeUndefSym(OBSymbol *symbol);
  uint8_t getOther(const OBSymbol *symbol) const;
  void resolveDebugSectionSymbolAddress(int hashKind);
  OBSymbol *findDebugInfoSymbol(CMPosition debugPiece) const;
  uint32_t getStringTableSize() const;
  // The main output symbol table (form: the form option's value; hasVersionData: the
  // output has a ".version" section, ioVersionSections().hasData()); 0 after a message.
  int createOutputSymbolTable(IOSymbolManager &manager, int form, bool hasVersionData);
  uint32_t countOutputSymbols(int form) const;
  // The same with the counts of local and global symbols given (the size of
  // outputLocalSymbols(), and the global count or a bound of it).
  uint32_t countOutputSymbols(int form, uint32_t locals, uint32_t globals) const;
  uint32_t countLocalSymbols() const;
  uint32_t countSectionSymbol() const;
  // An output section whose inputs brought no section symbol gets one at its first piece.
  void createMissingSectionSymbols();
  uint32_t countDebugSectionSymbol() const;
  uint32_t countGlobalSymbols() const;
  uint32_t countWeakSymbols() const;
  uint32_t countUndefinedSymbols() const;
  uint32_t countCommonSymbols() const;
  // The local symbols the output table gets (not the section symbols), in list order.
  std::vector<OBSymbolLink> outputLocalSymbols() const;
  int addLocalSymbols(IOSymbolManager &manager, const std::vector<OBSymbolLink> &locals);
  int createSectionSymbol(IOSymbolManager &manager);
  int createDebugSectionSymbol(IOSymbolManager &manager);
  // The global symbols the output table gets (the first global definition of each name),
  // in its order.
  int addGlobalSymbols(IOSymbolManager &manager);
  int addWeakSymbols(IOSymbolManager &manager);
  int addUndefinedSymbols(IOSymbolManager &manager);
  int addCommonSymbols(IOSymbolManager &manager);
  // st_name of every symbol of a relocatable output, one copy of each name in strtab;
  // deleted symbols keep no name unless they name a section group of the output.
  int setSymbolNamesForVod(OBString &strtab,
                           const std::function<bool(const char *)> &isGroupName);
  // Section indexes from the output's section headers: the lookup gives the index of the
  // first record of a section name, -1 for none (internal error 5560).
  int renewSectionID(const std::function<int(const char *)> &findSectionIndex);
  // The same by the output section itself (sections may share a name).
  int renewSectionIDBySection(const std::function<int(const OBSection *)> &findSectionIndex);
  // Moves a symbol from one hash to another (its binding already changed).
  void moveHash(CMPosition symbol, int from, int to);

  // Editing by the define, delete, rename and hide options; 1 (hide: 0) on success, 0
  // (hide: -1) after a message.
  int defineSymbolValue(OBSymbolHash::Entry *group, const char *name, uint32_t value);
  int defineSymbol(OBSymbolHash::Entry *group, const char *name, const char *other);
  int deleteSymbol(int hashKind, const char *name, const char *moduleName);
  int deleteSymbolAt(CMPosition position);
  int renameSymbol(int hashKind, const char *name, const char *newName, const char *moduleName);
  int rename(uint32_t newNameIndex, CMPosition position);
  // The symbols of the name and hash kind in one module take the new name (their debug
  // information is the caller's); the count renamed, -1 after a message. Each renamed
  // position is appended to `renamed` when given.
  int renameSymbolInModule(int hashKind, const char *name, const char *newName, CMPosition module,
                           std::vector<CMPosition> *renamed = nullptr);
  // Absolute update: the section symbols `from` of the module are renamed `to` (0 after
  // 3320); the definition of an update function in the original module (or, with
  // otherModule, the first symbol of the name outside it); the global definitions of the
  // listed functions from the position on become local (the hashes stay).
  int renameSectionSymbolsInModule(const char *from, const char *to, CMPosition module);
  CMPosition getUpdateSymolPos(bool otherModule, const char *name, CMPosition originalModule) const;
  void localizeUpdateFunctionSymbols(CMPosition position, const CDUpdateFunctionCommand &functions);
  int rehash(uint32_t oldNameIndex, uint32_t newNameIndex, CMPosition position, int hashKind);
  // With rewriteInformation the modules' optimisation information names the symbols anew.
  int renameLocalsToCancelNames(bool rewriteInformation = false);
  int makeCancelSymbolName(CMString &name, uint32_t &counter) const;
  // The references of relocatable-container modules bound to the renamed symbol at the
  // position take its new name; 0, or -1 after a message.
  int renameReferencesInVodFile(const char *oldName, CMPosition position,
                                bool rewriteInformation = false);

  CMList<OBSymbol> syl_undefined;
  CMList<OBSymbolHash::Entry> syl_erDefinitions;
  CMPosition syl_firstEntry = nullptr;
  uint16_t syl_absoluteValues = 0;
  uint16_t syl_relocatableValues = 0;
  bool syl_hasGroupSignatures = false; // a symbol was marked by markGroupSignature
  bool syl_hasWeakSymbols = false;     // a symbol was made with weak binding
  bool syl_hasEntryPoints = false;     // a symbol was made with type STT_ENTRY_POINT
  CMPosition syl_romTop = nullptr, syl_ramTop = nullptr, syl_pidTop = nullptr;
  // The sections whose addresses gave the three values (null: none of that kind).
  OBSection *syl_topSections[3] = {nullptr, nullptr, nullptr};
  // The top symbol of kind 1 "__ROM_TOP", 2 "__RAM_TOP", 3 "__PID_TOP"; null when not made.
  OBSymbol *topSymbol(int kind) const;

  // VT links in the address forms: "__ROM_TOP", "__RAM_TOP" and "__PID_TOP" are made
  // when referenced (and not defined by the inputs) and a section of their kind exists;
  // after optimisation they get the lowest address of their kind, rounded down to 4.
  int createTopSymbols(uint16_t machine, int form);
  void findTopSymbolReferences(uint16_t flags[3]);
  void collectTopSymbolReferences(uint16_t flags[3]);
  int createRomRamTopSymbol(const uint16_t flags[3]);
  void solveTopSymbolValues(uint16_t machine, int form);
  // Every unlinked reference of the name that is not deleted is linked to the definition;
  // the first of them leaves the undefined list.
  void linkReferencesTo(const char *name, CMPosition definition);

  // Room of the index table at construction.
  static constexpr uint32_t initialIndexCapacity = 10000;

private:
  void ensureHashes();
  void enterHashes(CMPosition pos, int classKind);
  // Enters the symbols the hash of all symbols still lacks, in list order.
  void enterPendingNames() const;

  OBSymbolRecords syl_symbols;
  std::unique_ptr<OBString> syl_names;
  // The last copy of a module's section names inside the names (-1: none) and its length.
  int64_t syl_sectionNamesCopy = -1;
  uint32_t syl_sectionNamesCopyLength = 0;
  std::unique_ptr<OBSymbolHash> syl_hash[4];
  // While set, the hash of all symbols is not kept: the symbols keep the names they came
  // with, those added at the list's tail are in list order, and the few inserted inside the
  // list (syl_allInserted) are known with the count of tail ones before them. Entering
  // them in the order they came when the hash is first asked for makes the hash that
  // entering each as it came would have made. A link that never asks for it (most
  // absolute links) spares its entries; anything that changes a symbol's place or name,
  // or takes one out, asks for it first.
  mutable bool syl_allPending = true;
  uint32_t syl_allAtTail = 0; // symbols added at the tail while pending
  mutable std::vector<std::pair<uint32_t, CMPosition>> syl_allInserted;
  std::vector<CMPosition> syl_index;
};

// Demangled form of a name for the mangling kind (kinds above 3: Itanium names).
CMString decodeSymbolName(const char *name, uint8_t manglingKind);
