#pragma once
// The driver's vocabulary: short options, long options, input files and debug keywords,
// each row with its processing group, argument check and action.
#include <cstddef>

class OptionAnalyzer;
class OptionItem;

// Check and action: return true for failure.
using OptionCallback = bool (OptionAnalyzer::*)(OptionItem &);

struct OptionRow {
  const wchar_t *name; // nullptr in the terminating row and in the input-file row
  int group;
  OptionCallback check;
  OptionCallback action;
};

// Processing groups of the option analysis.
enum OptionGroup {
  GROUP_HELP = 1,
  GROUP_VERSION = 2,
  GROUP_VERBOSE = 4,
  GROUP_EXIT_PHASE = 5,
  GROUP_SERIES = 6,
  GROUP_INPUT = 7,
  GROUP_MISRA = 8,
  GROUP_MISRA_SUB = 9,
  GROUP_MACRO = 10,
  GROUP_OTHER = 11,
  GROUP_UNKNOWN = 12
};

// Each table ends with its terminating row (name nullptr).
extern const OptionRow SHORT_OPTION_TABLE[];
extern const OptionRow LONG_OPTION_TABLE[];
extern const OptionRow INPUT_FILE_TABLE[];
extern const OptionRow DEBUG_KEYWORD_TABLE[];
extern const size_t SHORT_OPTION_ROWS; // without the terminating row
extern const size_t LONG_OPTION_ROWS;
extern const size_t DEBUG_KEYWORD_ROWS;

struct ExitPhaseName {
  int phase;
  const wchar_t *name; // nullptr ends the table
};
extern const ExitPhaseName EXIT_PHASE_NAMES[];
