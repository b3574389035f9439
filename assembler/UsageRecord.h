#pragma once
// The assembler's usage-data record: which options a build used, one ".asm.ud" file per
// assembled source, written only after every input succeeded.
#include <string>
#include <vector>

#include "Options.h"
#include "usagedata/QKAsmData.pb.h"

namespace LibAsm {

class GatherAsmInfo {
public:
  GatherAsmInfo(const AssemblyOptions &assembly, const RunOptions &run)
      : assembly_(assembly), run_(run) {}
  virtual ~GatherAsmInfo() = default;
  virtual void gatherOptions() = 0;
  virtual void writeFiles() = 0;

  bool isEnabled() const { return !run_.usageFolder.empty(); }
  void addRecordPath(const std::string &path) { recordPaths_.push_back(path); }
  const std::vector<std::string> &recordPaths() const { return recordPaths_; }

protected:
  const AssemblyOptions &assembly_;
  const RunOptions &run_;
  std::vector<std::string> recordPaths_;
};

class QKGatherAsmInfo : public GatherAsmInfo {
public:
  QKGatherAsmInfo(const AssemblyOptions &assembly, const RunOptions &run);
  void gatherOptions() override;
  void writeFiles() override;
  const UploadData::AsmData::QK::QKAsmData &record() const { return record_; }

private:
  UploadData::AsmData::QK::QKAsmData record_;
};

void set_current_gatherer(GatherAsmInfo *gatherer);
GatherAsmInfo *current_gatherer();

// Record path of an object file: "<folder>/<object name without extension>.asm.ud".
std::string usage_record_path(const std::string &usageFolder, const std::string &objectPath);

} // namespace LibAsm
