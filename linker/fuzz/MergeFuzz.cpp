// libFuzzer target: the merge of HEX or S-record files. The first byte chooses the format
// (bit 0: S-records), whether overlaps stop the run (bit 1: reported as they come, both
// versions written) and the s9 option (bit 2); the rest is split at 0xFF bytes into up to
// three input files in a private folder. A merge that succeeds must have written a file
// whose every line is a record of the format again, and the list text is made. Run with
// -close_fd_mask=3 to keep the messages out of the fuzzer's output.
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "CV/CVMerge.h"
#include "IO/IOOutputStage.h"
#include "OB/ob_map_merge.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
struct Stopped {};
[[noreturn]] void stopMerge(int) {
  throw Stopped();
}

const std::string &workFolder() {
  static std::string folder = [] {
    // Files in memory keep a run many times faster than on disk.
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qkmergefuzz_XXXXXX";
    if (!mkdtemp(&pattern[0]))
      std::abort();
    return pattern;
  }();
  return folder;
}

// The folder goes when the fuzzer ends.
void removeWorkFolder() {
  const std::string &folder = workFolder();
  for (const char *name : {"in0", "in1", "in2", "out.hex", "out.mot"})
    std::remove((folder + "/" + name).c_str());
  rmdir(folder.c_str());
}

bool writeInput(const std::string &path, const uint8_t *data, size_t size) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// Every line of the merged file is a record of the format.
void checkOutput(const std::string &path, bool stype) {
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f)
    __builtin_trap();
  std::string line;
  bool tooLong;
  uint64_t consumed = 0;
  while (cvReadLine(f, line, tooLong, consumed)) {
    int result;
    if (stype) {
      CVStypeLine record;
      result = cvParseStypeRecord(line.data(), line.size(), record);
    } else {
      CVHexLine record;
      result = cvParseHexRecord(line.data(), line.size(), record);
    }
    if (tooLong || result != CV_PARSE_OK)
      __builtin_trap();
  }
  std::fclose(f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static CMMainFrame frame;
  CMMainFrame::setExitHandler(stopMerge);
  if (size < 1)
    return 0;
  bool stype = data[0] & 1;
  CMMessage::instance().reset();
  CMMessage::instance().setStopOnError(!(data[0] & 2));
  const std::string &folder = workFolder();
  static bool cleanup = std::atexit(removeWorkFolder) == 0;
  (void)cleanup;
  std::vector<CMString> inputs;
  size_t from = 1;
  for (int n = 0; n < 3 && from <= size; ++n) {
    size_t to = from;
    while (to < size && (data[to] != 0xFF || n == 2))
      ++to;
    std::string path = folder + "/in" + std::to_string(n);
    if (!writeInput(path, data + from, to - from))
      std::abort();
    inputs.push_back(CMString(path.c_str()));
    from = to + 1;
  }
  std::string output = folder + (stype ? "/out.mot" : "/out.hex");
  std::remove(output.c_str());
  int merged = 0;
  {
    std::unique_ptr<CVMerge> merge;
    if (stype)
      merge.reset(new CVMergeStype(inputs, output, data[0] & 4));
    else
      merge.reset(new CVMergeHex(inputs, output, data[0] & 4));
    try {
      merged = merge->mergeFiles();
    } catch (const Stopped &) {
      merged = 0;
    }
    obMergeListText(merge.get());
  }
  // The merged file is written under a temporary name until the run's end puts it in place.
  if (merged)
    merged = ioCommitStagedOutputs();
  else
    ioDiscardStagedOutputs();
  if (merged)
    checkOutput(output, stype);
  return 0;
}
