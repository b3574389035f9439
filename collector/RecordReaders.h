#pragma once
// One reader per writing tool. A reader lives for one input: it parses the bytes as
// its tool's record and merges that record into the collection.
#include "UploadDataFile.h"

#include "usagedata/AsmData.pb.h"
#include "usagedata/DriverData.pb.h"
#include "usagedata/FrontendData.pb.h"
#include "usagedata/LibgenData.pb.h"
#include "usagedata/LinkerData.pb.h"

#include <google/protobuf/message.h>

#include <string>

// The record a reader parses, and the collection it merges into. (The generated
// classes are final, so the record is a member rather than a base.)
template <class T> class ProtobufClassWrapper {
public:
  explicit ProtobufClassWrapper(UploadDataFile &collection) : collection_(collection) {}
  T &record() { return record_; }
  const google::protobuf::Message &message() const { return record_; }

protected:
  T record_;
  UploadDataFile &collection_;
};

class RecordReader {
public:
  virtual ~RecordReader() = default;
  // Parses and merges; false when a format error is to be counted.
  virtual bool read(const std::string &bytes) = 0;
  // What the dump prints for this input.
  virtual const google::protobuf::Message &dumpMessage() const = 0;
};

class DriverReader : public RecordReader,
                     public ProtobufClassWrapper<UploadData::Driver::DriverData> {
public:
  using ProtobufClassWrapper::ProtobufClassWrapper;
  bool read(const std::string &bytes) override;
  bool merge();
  const google::protobuf::Message &dumpMessage() const override { return message(); }
};

class FrontendReader : public RecordReader,
                       public ProtobufClassWrapper<UploadData::Frontend::FrontendData> {
public:
  using ProtobufClassWrapper::ProtobufClassWrapper;
  bool read(const std::string &bytes) override;
  bool merge();
  const google::protobuf::Message &dumpMessage() const override { return message(); }

private:
  void countSourceKind();
  void addVariableTypes(const UploadData::Frontend::VariableTypeInfo &types);
  void addQualifiers(const UploadData::Frontend::QualifierInfo &qualifiers);
  void addPragmas(const UploadData::Frontend::QKPragmaInfo &pragmas);
  void addPragmas(const UploadData::Frontend::ZMPragmaInfo &pragmas);
  void addPragmas(const UploadData::Frontend::VTPragmaInfo &pragmas);
};

class AsmReader : public RecordReader,
                  public ProtobufClassWrapper<UploadData::AsmData::AssemlerData> {
public:
  AsmReader(UploadDataFile &collection, bool dump)
      : ProtobufClassWrapper(collection), dump_(dump) {}
  bool read(const std::string &bytes) override;
  const google::protobuf::Message &dumpMessage() const override { return message(); }

private:
  bool dump_;
};

class LinkerReader : public RecordReader,
                     public ProtobufClassWrapper<UploadData::Linker::LinkerData> {
public:
  using ProtobufClassWrapper::ProtobufClassWrapper;
  bool read(const std::string &bytes) override;
  bool merge();
  const google::protobuf::Message &dumpMessage() const override { return message(); }

private:
  void capMessageLists(UploadData::Linker::Option *option);
  void summarizeStack(const UploadData::Linker::LinkProcess &run,
                      UploadData::QKUsage::LinkProcessUpload *upload);

  // Strings kept so far in this record's runs: message.numbers,
  // change_message.information, .warning, .error.
  int kept_[4] = {0, 0, 0, 0};
};

class LibgenReader : public RecordReader,
                     public ProtobufClassWrapper<UploadData::LbgData::LibgenData> {
public:
  LibgenReader(UploadDataFile &collection, bool dump)
      : ProtobufClassWrapper(collection), dump_(dump) {}
  bool read(const std::string &bytes) override;
  const google::protobuf::Message &dumpMessage() const override { return message(); }

private:
  bool dump_;
};

// Keeps at most 40 values of a copied list and marks the list when it dropped some.
void limitStrings(UploadData::Strings *list);
// Keeps at most 40 - `keptBefore` values; returns the number of values left.
int capStrings(UploadData::Strings *list, int keptBefore);
