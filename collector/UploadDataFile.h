#pragma once
// The collection record and the loop that reads, classifies and merges the inputs.
#include "usagedata/qkusage.pb.h"

#include <set>
#include <string>

struct CollectorOptions;

class UploadDataFile {
public:
  // Header: format_version 1, out_module OUT_COLLECTOR.
  UploadDataFile();

  UploadData::QKUsage::QKUsageData &record() { return record_; }
  const UploadData::QKUsage::QKUsageData &record() const { return record_; }

  // Reads every input of the settings in order; ends the run with message 95996 on
  // an input that cannot be opened.
  void readInputs(const CollectorOptions &settings);
  // Classifies one record by its header, merges it and, with `dump`, prints it under
  // `name`. A record that does not parse or fails its header check counts as a format
  // error; one of an unknown tool is skipped.
  void mergeRecord(const std::string &bytes, const std::string &name, bool dump);

  // The shared header check of every reading step: true when the format version is
  // the collection's; takes the compiler name and version from driver headers.
  bool checkHeader(const UploadData::Header &header);
  void countFormatError();
  // True the first time a source key is seen.
  bool addSourceKey(const std::string &key) { return sourceKeys_.insert(key).second; }

  // Applies the size rule and returns the bytes of the collection file.
  std::string fileImage();
  // Writes the collection file under a temporary name and renames it onto `path`;
  // ends the run with message 95995 or 95994 on failure.
  void write(const std::string &path);

private:
  UploadData::QKUsage::QKUsageData record_;
  std::set<std::string> sourceKeys_;
};

// The out_module of a record's header, as far as the bytes could be read; 0 without one.
int outModuleOf(const std::string &bytes);

// The tag that starts a collection file and the record-size limit behind it.
extern const char collectionFileTag[];
constexpr size_t collectionFileTagSize = 22;
constexpr size_t collectionRecordLimit = 10240;
