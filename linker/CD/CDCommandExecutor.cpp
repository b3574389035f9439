/*
 * Maps the option values of a run to one process code, and a process code to a tool name. The
 * tests in decideProcess stand in order of precedence, so an earlier match hides the options
 * tested later.
 */
#include "CD/CDCommandExecutor.h"

// The librarian runs for form=library (with or without extract or strip), form=object
// and extract; strip of absolute files is a process of its own.
CDProcess CDCommandExecutor::decideProcess(const CDProcessInputs &in) {
  if (in.form == 3)
    return PROC_LIBRARY;
  if (in.form == 2)
    return PROC_EXTRACT_OBJECT;
  // Tested before extract, so both together give PROC_STRIP unless the form is 2 or 3.
  if (in.strip)
    return PROC_STRIP;
  if (in.extract)
    return PROC_EXTRACT;
  switch (in.form) {
  case 1:
    return PROC_LINK_RELOCATE;
  case 4:
    // All-absolute inputs win over the merge kind. mergeKind 2 matters only for form 4 and
    // mergeKind 1 only for form 5, so form 4 with mergeKind 1 is a link.
    return in.allAbsolute ? PROC_CONVERT_HEX : (in.mergeKind == 2 ? PROC_MERGE_HEX : PROC_LINK_HEX);
  case 5:
    return in.allAbsolute ? PROC_CONVERT_STYPE
                          : (in.mergeKind == 1 ? PROC_MERGE_STYPE : PROC_LINK_STYPE);
  case 6:
    return in.allAbsolute ? PROC_CONVERT_BINARY : PROC_LINK_BINARY;
  case 7:
    return PROC_ABS_UPDATE;
  default:
    return PROC_LINK;
  }
}

// Takes a plain int, so values that are not in CDProcess, such as 12, are accepted and named
// "linker".
const char *CDCommandExecutor::toolName(int process) {
  static const char *const names[] = {"linker",    "converter", "linker & converter",
                                      "librarian", "extract",   "strip",
                                      "merger",    "abs_update"};
  switch (process) {
  case PROC_LINK:
  case PROC_LINK_RELOCATE:
    return names[0];
  case PROC_CONVERT_STYPE:
  case PROC_CONVERT_HEX:
  case PROC_CONVERT_BINARY:
    return names[1];
  case PROC_LINK_STYPE:
  case PROC_LINK_HEX:
  case PROC_LINK_BINARY:
    return names[2];
  case PROC_LIBRARY:
    return names[3];
  case PROC_EXTRACT:
  case PROC_EXTRACT_OBJECT:
    return names[4];
  case PROC_STRIP:
    return names[5];
  case PROC_MERGE_STYPE:
  case PROC_MERGE_HEX:
    return names[6];
  case PROC_ABS_UPDATE:
    return names[7];
  default:
    return names[0];
  }
}
