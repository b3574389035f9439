// libFuzzer entry: every input is one usage-data record file.
#include "RecordFuzzEntry.h"

#include <google/protobuf/stubs/logging.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool quiet = [] {
    google::protobuf::SetLogHandler(nullptr);
    return true;
  }();
  (void)quiet;
  return fuzzRecordReader(data, size);
}
