#pragma once
#include "usagedata/DriverData.pb.h"

#include <string>
#include <utility>
#include <vector>

class OutputStream;
class ParameterList;

// The driver's usage record: one DriverData message written to one file per
// compiled C source. Writing never prints a message and never changes the exit code.
class GatherDriverInfo {
public:
  explicit GatherDriverInfo(std::wstring localeName);
  virtual ~GatherDriverInfo() = default;
  virtual void gatherOptionInfo() {}

  void addRecordFile(const std::wstring &path);
  void writeRecordFiles();
  // The record as JSON text on the given stream, followed by a line end.
  void printRecordText(OutputStream &out) const;

  const UploadData::Driver::DriverData &record() const { return record_; }
  const std::vector<std::pair<int, std::wstring>> &recordFiles() const { return files_; }

protected:
  std::string narrowText(const std::wstring &text) const;

  UploadData::Driver::DriverData record_;
  std::wstring localeName_;
  std::vector<std::pair<int, std::wstring>> files_;
};

// The QK500 driver's record, filled from the option store.
class QKGatherDriverInfo : public GatherDriverInfo {
public:
  explicit QKGatherDriverInfo(const ParameterList &parameters);
  void gatherOptionInfo() override;

private:
  const ParameterList &parameters_;
};
