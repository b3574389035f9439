#pragma once
// The folder of a fuzz target's files and the assembly of x.s in it: on a memory file system where there is one (writing
// over a file of a disk file system costs more than a short run itself), made once and
// removed at exit, so that a fuzzing session leaves nothing behind.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Files.h"
#include "Messages.h"
#include "PassControl.h"
#include "Paths.h"

inline std::string &fuzz_work_folder_name() {
  static std::string folder;
  return folder;
}

inline void fuzz_remove_work_folder() {
  std::error_code ignored;
  if (!fuzz_work_folder_name().empty())
    std::filesystem::remove_all(fuzz_work_folder_name(), ignored);
}

// The folder, made on the first call (`made` is then true); relative names resolve in it.
inline std::string fuzz_work_folder(const char *prefix, bool &made) {
  std::string &folder = fuzz_work_folder_name();
  made = false;
  if (folder.empty()) {
    for (const char *base : {"/dev/shm", "/tmp"}) {
      std::string pattern = std::string(base) + "/" + prefix + "_XXXXXX";
      if (access(base, W_OK) == 0 && mkdtemp(&pattern[0]) != nullptr) {
        folder = pattern;
        break;
      }
    }
    if (folder.empty())
      std::abort();
    std::atexit(fuzz_remove_work_folder);
    LibAsm::set_start_folder(folder);
    made = true;
  }
  return folder;
}

// Assembles x.s of the folder into x.obj, with the compiler's debug input `db2` when given.
inline void fuzz_assemble(const std::string &folder, const std::string &db2) {
  using namespace LibAsm;
  AssemblyOptions options;
  options.currentFolder = folder;
  options.familyCode = kFamilyQK500;
  options.sourceName = "x.s";
  options.db2File = db2;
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
}
