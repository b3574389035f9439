// libFuzzer target: one input as the compiler's debug input (db2 file) of a small source
// assembled with it, so the reader and the merge of what it took into the object both run.
// Messages go to the closed descriptors (-close_fd_mask=3).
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

const char kSource[] = "\t.public main\n\t.text\nmain:\n\tnop\n\tjmp [lp]\n\t.data\nv:\t.dw 1\n";

std::string &db2_work_folder_name() {
  static std::string folder;
  return folder;
}

void db2_remove_work_folder() {
  std::error_code ignored;
  if (!db2_work_folder_name().empty())
    std::filesystem::remove_all(db2_work_folder_name(), ignored);
}

std::string db2_work_folder() {
  std::string &folder = db2_work_folder_name();
  if (folder.empty()) {
    for (const char *base : {"/dev/shm", "/tmp"}) {
      std::string pattern = std::string(base) + "/qkasm_db2_fuzz_XXXXXX";
      if (access(base, W_OK) == 0 && mkdtemp(&pattern[0]) != nullptr) {
        folder = pattern;
        break;
      }
    }
    if (folder.empty())
      std::abort();
    std::atexit(db2_remove_work_folder);
    set_start_folder(folder);
    FILE *f = std::fopen((folder + "/x.s").c_str(), "wb");
    if (f == nullptr)
      std::abort();
    std::fputs(kSource, f);
    std::fclose(f);
  }
  return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string folder = db2_work_folder();
  FILE *f = std::fopen((folder + "/x.db2").c_str(), "wb");
  if (f == nullptr)
    std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  AssemblyOptions options;
  options.currentFolder = folder;
  options.familyCode = kFamilyQK500;
  options.sourceName = "x.s";
  options.db2File = "x.db2";
  InputFile input;
  input.setName(folder + "/x.s");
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
