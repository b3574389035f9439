// The option words of the converter and the IR library ("backend_option", one word each):
// "-name", "-name=value". Parsed by our own parser over the option table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace llvm {

enum class OptionValueKind : uint8_t { Bool, Unsigned, Signed, String, Enum, Flag };

struct ConverterOptionValue {
  const char *name;      // enumeration value name
  int number;
  const char *help;
};

struct ConverterOptionRow {
  const char *name;
  OptionValueKind kind;
  const char *defaultValue; // as the word would spell it; null: none
  bool hidden;
  const char *help;         // null: no help text
  const ConverterOptionValue *values; // enumerations
  unsigned valueCount;
  const char *valueName;    // shown in the help ("filename", "a1,a2-a3,...")
};

// The option table, in registration order.
const std::vector<ConverterOptionRow> &converterOptionTable();

// Parsed values; what qkfront reads of them.
struct ConverterOptions {
  bool insertSeparatorAtRenaming = false; // "qkmerge-insert-separator-at-renaming"
  bool useLlvmGcc = false;                // "use-llvm-gcc"
  bool constFoldForCall = false;          // "enable-constfold-for-call"
  bool fpToIntByOriginal = false;         // "convert-fptoint-by-original"
  bool denormalAsNonzero = false;         // "process-denormal-as-nonzero"
  bool roundingTowardZero = false;        // "rounding-mode=toward-zero"
  bool jpnMessage = false;
  bool printErrorMessage = false;
  std::string diagError = "none", diagWarning = "none", diagInformation = "none";
  std::string suppressInformation = "all", suppressMessage = "none";
  unsigned inlineSize = 0; // shared by the two "value-of-inline-size-for-*" options
  std::string map;              // "map": the binary map file (loaded by its reader)
  bool mapOptimisation = false; // the last loaded map allows map-based optimisation
  bool db2 = false;             // "db2" given
  std::string db2File;          // its file name
  std::string blk;         // "blk": the block information file (read by the debug-information reader)
};
ConverterOptions &converterOptions();

// Result of a parse: 0 parsed; 1 the run ends with status 1 ("-help", "-help-hidden",
// "-version"); 2 an unknown or malformed word (the run ends with an error status).
int parseConverterOptions(const std::vector<std::string> &words, std::string &message);

} // namespace llvm
