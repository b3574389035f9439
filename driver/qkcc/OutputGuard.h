#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// The outputs a run was asked to write, as they were before the run, so that an interrupted
// run leaves none of them behind: an output the run created is deleted, one it replaced gets
// its earlier bytes back. Earlier bytes are copied into a private folder of their own under
// the base folder, which outlives the work folder until the run is over.
class OutputGuard {
public:
  OutputGuard() = default;
  OutputGuard(const OutputGuard &) = delete;
  OutputGuard &operator=(const OutputGuard &) = delete;
  ~OutputGuard() { commit(); }

  // Called before a phase that writes `path` starts; only the first call for a path counts.
  // Folders, devices and FIFOs are left alone.
  void protect(const std::wstring &path, const std::wstring &baseFolder);
  // The run is over: the copies go, the outputs stay.
  void commit();
  // The run was interrupted: every protected output is put back as it was.
  void restore();

private:
  struct Output {
    std::string path;   // as the phase names it
    std::string target; // the file it names once links are followed
    bool existed = false;
    std::string copy; // the earlier bytes; empty when they could not be kept
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0; // nanoseconds
  };
  bool keepCopy(Output &output, const std::wstring &baseFolder);

  std::vector<Output> outputs_;
  std::string folder_;
};
