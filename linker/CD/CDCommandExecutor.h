// Chooses the process of a run from the options: link, convert, merge, librarian ...
#pragma once

#include <cstdint>

enum CDProcess : uint8_t {
  PROC_LINK = 0,          // link to an absolute file
  PROC_LINK_RELOCATE = 1, // link to a relocatable container
  PROC_CONVERT_STYPE = 2, // S-record conversion of absolute inputs
  PROC_CONVERT_HEX = 3,
  PROC_CONVERT_BINARY = 4,
  PROC_LINK_STYPE = 5, // link with S-record output
  PROC_LINK_HEX = 6,
  PROC_LINK_BINARY = 7,
  PROC_LIBRARY = 8,        // create or edit a library (also with extract or strip)
  PROC_EXTRACT_OBJECT = 9, // form=object: library members written as objects
  PROC_EXTRACT = 10,
  PROC_STRIP = 11,
  PROC_MERGE_STYPE = 14,
  PROC_MERGE_HEX = 15,
  PROC_ABS_UPDATE = 16,
};

struct CDProcessInputs {
  int form = 0;             // value of the form option
  bool allAbsolute = false; // every input is an absolute ELF file
  uint8_t mergeKind = 0;    // 1 S-records, 2 Intel HEX (first input's first character)
  bool strip = false;
  bool extract = false;
};

class CDCommandExecutor {
public:
  static CDProcess decideProcess(const CDProcessInputs &in);
  // Tool name of a process, as the completion line and messages name it.
  static const char *toolName(int process);
};
