/*
 * Turns the usage records of several tools into one collection file. readInputs hands each input
 * to mergeRecord, where the out_module of its header picks a reader that parses the bytes and
 * merges them into the shared record_. fileImage then applies the size rule and write puts the tag
 * and the record on disk, so inputs merged after write do not reach the file.
 */
#include "UploadDataFile.h"

#include "CollectorOptions.h"
#include "ErrorMessage.h"
#include "InputFile.h"
#include "JsonDump.h"
#include "RecordReaders.h"

#include "platform/AtomicOutputFile.h"
#include "usagedata/Header.pb.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// These are 22 characters; collectionFileTagSize must follow a change of length. The terminating
// null is not part of the file.
const char collectionFileTag[] = "CorvaneLangToolUseData";

UploadDataFile::UploadDataFile() {
  record_.mutable_header()->set_format_version(1);
  record_.mutable_header()->set_out_module(UploadData::OUT_COLLECTOR);
}

int outModuleOf(const std::string &bytes) {
  UploadData::CheckOutModule view;
  // A failed parse keeps what was read before the fault.
  (void)view.ParseFromString(bytes);
  return view.header().out_module();
}

void UploadDataFile::readInputs(const CollectorOptions &settings) {
  for (const std::string &path : settings.inputs) {
    std::string bytes;
    if (!readWholeFile(path, bytes))
      ErrorMessage::printMessageAndExit(ErrorMessage::FileNotFound, path);
    mergeRecord(bytes, path, settings.dump);
  }
}

void UploadDataFile::mergeRecord(const std::string &bytes, const std::string &name, bool dump) {
  std::unique_ptr<RecordReader> reader;
  switch (outModuleOf(bytes)) {
  case UploadData::OUT_DRIVER:
    reader = std::make_unique<DriverReader>(*this);
    break;
  case UploadData::OUT_FRONTEND:
    reader = std::make_unique<FrontendReader>(*this);
    break;
  case UploadData::OUT_ASSEMBLER:
    reader = std::make_unique<AsmReader>(*this, dump);
    break;
  case UploadData::OUT_LINKER:
    reader = std::make_unique<LinkerReader>(*this);
    break;
  case UploadData::OUT_LBG:
    reader = std::make_unique<LibgenReader>(*this, dump);
    break;
  default:
    return; // no reader: not merged, not counted, not printed
  }
  // A failed read is counted but does not return early, so with dump the input is still printed
  // with whatever its reader holds.
  if (!reader->read(bytes))
    countFormatError();
  if (dump) {
    printDumpHeader(name);
    printAsJson(reader->dumpMessage());
  }
}

bool UploadDataFile::checkHeader(const UploadData::Header &header) {
  UploadData::Header *own = record_.mutable_header();
  bool sameVersion = own->format_version() == header.format_version();
  // The first driver header with a value wins, separately for name and version, and it is used
  // even when its format version differs and the check returns false.
  if (header.out_module() == UploadData::OUT_DRIVER) {
    if (own->compiler_name() == UploadData::CCMP_NONE)
      own->set_compiler_name(header.compiler_name());
    if (own->compiler_version().empty())
      own->set_compiler_version(header.compiler_version());
  }
  return sameVersion;
}

void UploadDataFile::countFormatError() {
  // The mutable call creates the status message, so a collection without errors or overflow has
  // none.
  auto *status = record_.mutable_collection_status();
  status->set_format_error_count(status->format_error_count() + 1);
}

std::string UploadDataFile::fileImage() {
  // The limit covers the record without its tag: 10240 bytes pass, 10241 lose the per-file sums.
  // The drop changes record_ itself, so a later dump shows what the file holds.
  if (record_.ByteSizeLong() > collectionRecordLimit) {
    record_.mutable_collection_status()->set_overflow(true);
    record_.clear_source_description_info();
  }
  std::string image(collectionFileTag, collectionFileTagSize);
  record_.AppendToString(&image);
  return image;
}

void UploadDataFile::write(const std::string &path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    ErrorMessage::printMessageAndExit(ErrorMessage::OutputIsFolder, path);

  // An existing file that may not be written stays as it is, as a direct open would.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
    ErrorMessage::printMessageAndExit(ErrorMessage::OutputFailed, path);

  // Written beside the destination and put in place on success, so that a failure never
  // leaves a half-written collection file.
  platform::AtomicOutputFile file;
  if (!file.open(path))
    ErrorMessage::printMessageAndExit(ErrorMessage::OutputFailed, path);
  ErrorMessage::setPendingOutput(file.temporaryPath());
  // The commit runs only after a complete write; otherwise the destination keeps its old content.
  bool ok = file.write(fileImage()) && file.commit();
  // Cleared on success and failure alike, before the error exit below.
  ErrorMessage::setPendingOutput(std::string());
  if (!ok)
    ErrorMessage::printMessageAndExit(ErrorMessage::OutputFailed, path);
}
