// Object-file records: one per compiled object file whose inter-module optimisation
// information travels through the link, with links to the pieces that hold its code.
#pragma once

#include "CM/CMBlock.h"
#include "CM/CMList.h"

#include <cstdint>
#include <memory>

class IOOutputTarget;
class OBSectionSub;
class OBSectionList;
class OBString;
class OBSymbolList;

// The optimiser's record of an object file.
struct OBObjectOptimiserRecord {
  virtual ~OBObjectOptimiserRecord() = default;
  virtual bool isEmpty() const = 0;
};

// Link between a file and one piece; owned by the file, also chained into the piece.
struct OBObjectSectionSub {
  OBObjectSectionSub(OBSectionSub *piece, uint32_t offset, uint32_t size);
  OBSectionSub *piece;
  uint32_t entryPlace = 0;
  uint32_t offset;
  uint32_t size;
  uint32_t sectionNameIndex = 0;
};

enum : uint16_t { OB_NO_GOPTIMIZE = 0, OB_GOPTIMIZE = 1, OB_GOPTIMIZE_DELETE = 2 };

class OBObjectFile {
public:
  explicit OBObjectFile(uint32_t fileNameIndex) : of_fileNameIndex(fileNameIndex) {}
  ~OBObjectFile();
  OBObjectFile(const OBObjectFile &) = delete;
  OBObjectFile &operator=(const OBObjectFile &) = delete;

  CMPosition setSectSub(OBSectionSub *piece, uint32_t offset, uint32_t size);
  const uint8_t *insertData(uint32_t offset, uint32_t length, const void *bytes);

  CMList<OBObjectSectionSub> of_links{10};
  uint32_t of_fileNameIndex;
  uint8_t of_cpuKind = 0, of_fpuKind = 0, of_dspKind = 0, of_moduleInfo = 0;
  CMBlock of_header;
  CMPosition of_module = nullptr;
  uint16_t of_optimizeKind = OB_NO_GOPTIMIZE;
  std::unique_ptr<OBObjectOptimiserRecord> of_optimiserRecord;
};

class OBObjectFileList : public CMList<OBObjectFile> {
public:
  OBObjectFileList() = default;
  ~OBObjectFileList() override { removeAllFiles(); }

  OBObjectFile *addObjectFile(uint32_t fileNameIndex);
  void removeRange(CMPosition position, uint32_t count);
  void removeAllFiles() { deleteAll(); }
  int moveFileNames(OBString &symbolNames, OBString &outputNames);
  void setOptimizeKind(CMPosition symbol, uint16_t kind);
  int hasOptimizeInfo(CMPosition module) const;
  CMPosition findFileWithIopInfo() const;
  int hasOptimiserRecord() const;
  static uint32_t getRecordSize(const OBObjectFile &record);
  uint32_t getModuleRecordsSize(CMPosition module, int *found) const;
  uint32_t getTotalRecordsSize() const;
  int writeRecords(IOOutputTarget &output) const;
  int writeModuleRecords(IOOutputTarget &output, CMPosition module) const;
  // After placement: link offsets become placed addresses (section-relative for form 1).
  void updateLinkOffsets(OBSectionList &sections, OBSymbolList &symbols, int form);
  void dump(const OBString &names) const;

private:
  static int writeRecord(IOOutputTarget &output, const OBObjectFile &record);
};
