// libFuzzer target: one input as a QK500 source through the whole assembler (the three
// passes and the object output). Messages go to the closed descriptors (-close_fd_mask=3).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Files.h"
#include "Messages.h"
#include "PassControl.h"
#include "Paths.h"

using namespace LibAsm;

namespace {

std::string &work_folder_name() {
  static std::string folder;
  return folder;
}

// Given back at exit, so that a fuzzing session leaves nothing behind.
void remove_work_folder() {
  std::error_code ignored;
  if (!work_folder_name().empty())
    std::filesystem::remove_all(work_folder_name(), ignored);
}

// The source of every run is written into a folder of a memory file system where there is
// one: writing over a file of a disk file system costs more than a short run itself.
std::string work_folder() {
  std::string &folder = work_folder_name();
  if (folder.empty()) {
    for (const char *base : {"/dev/shm", "/tmp"}) {
      std::string pattern = std::string(base) + "/qkasm_fuzz_XXXXXX";
      if (access(base, W_OK) == 0 && mkdtemp(&pattern[0]) != nullptr) {
        folder = pattern;
        break;
      }
    }
    if (folder.empty())
      std::abort();
    std::atexit(remove_work_folder);
    set_start_folder(folder);
  }
  return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string folder = work_folder();
  std::string source = folder + "/x.s";
  FILE *f = std::fopen(source.c_str(), "wb");
  if (f == nullptr)
    std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  AssemblyOptions options;
  options.currentFolder = folder;
  options.familyCode = kFamilyQK500;
  options.sourceName = "x.s";
  InputFile input;
  input.setName(source);
  OutputFile object;
  object.setName(folder + "/x.obj");
  if (!input.open(true) || !object.open(true))
    std::abort();
  options.inputFile = &input;
  options.objectFile = &object;
  as_error().errorCount = 0;
  reset_abort_status();
  assemble_source(options);
  set_current_options(nullptr);
  return 0;
}
