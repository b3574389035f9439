// The converter's and the IR library's option words, in registration order.
#include "bitcodeconv/ConverterOptions.h"

namespace llvm {

namespace {

using K = OptionValueKind;

// Supplies the static data that drives option parsing and the help text. Small arrays of named
// values come first; a macro ties each array and its length to a row of the table, which
// converterOptionTable builds once and hands out by constant reference. In ConverterOptions.cpp,
// findOption searches that table, parseConverterOptions checks a word against the row's kind and
// value names, and helpText prints the rows. A row makes a word acceptable, but store changes a
// setting only for names it has a branch for, so a new option that should set something needs an
// edit in both places.
const ConverterOptionValue debugPassValues[] = {
    {"Disabled", 0, "disable debug output"},
    {"Arguments", 1, "print pass arguments to pass to 'opt'"},
    {"Structure", 2, "print pass structure before run()"},
    {"Executions", 3, "print pass name before it is executed"},
    {"Details", 4, "print pass details when it is executed"}};
// Value names are compared exactly, case included: "-debug-pass-history=if-changed" is accepted,
// "-debug-pass-history=If-Changed" is refused. The row's default text, "none", repeats a name from
// this list, and nothing in this table checks that the two spellings agree.
const ConverterOptionValue debugPassHistoryValues[] = {
    {"none", 0, "disable"}, {"if-changed", 1, "print if bitcode was changed"}, {"always", 2, "print always"}};
// The spelling "toward-zero" is also tested in store, which sets roundingTowardZero by comparing
// the text and does not look at the number. Renaming the entry here alone would still let the word
// parse, but the flag would stay false.
const ConverterOptionValue roundingModeValues[] = {
    {"nearest-ties-to-even", 0, "round to nearest, ties to even"}, {"toward-zero", 3, "round toward zero"}};
// An enumeration word needs one of these names after the equals sign. A bare "-optimize-level"
// ends the parse with "requires a value!"; it does not fall back to "default".
const ConverterOptionValue optimizeLevelValues[] = {
    {"nothing", 0, "Do not optimize"},
    {"default", 1, "Optimizes without the influence for a debug"},
    {"size", 2, "Optimizes with emphasis on code size"},
    {"speed", 3, "Optimizes with emphasis on execution performance"}};
// The help strings here start with two spaces of their own, which helpText prints after its "  - "
// separator, so these descriptions sit two columns further right than those of the lists without
// that indent.
const ConverterOptionValue codeModelValues[] = {
    {"default", 0, "  Target default code model"}, {"small", 1, "  Small code model"},
    {"kernel", 2, "  Kernel code model"},           {"medium", 3, "  Medium code model"},
    {"large", 4, "  Large code model"}};
// A value is looked up only in the list of its own row, so "default" can appear both here and in
// the code model list without a clash. Within one list the names should stay distinct, because the
// parser only asks whether some entry matches.
const ConverterOptionValue relocationModelValues[] = {
    {"default", 0, "  Target default relocation model"},
    {"static", 1, "  Non-relocatable code"},
    {"pic", 2, "  Fully relocatable, position independent code"},
    {"dynamic-no-pic", 3, "  Relocatable external references, non-relocatable code"},
    {"ropi", 4, "  Code and read-only data relocatable, accessed PC-relative"},
    {"rwpi", 5, "  Read-write data relocatable, accessed relative to static base"},
    {"ropi-rwpi", 6, "  Combination of ropi and rwpi"}};
// These names look like numbers but are matched as text, since the row is an enumeration.
// "-double-size=8" is accepted while "-double-size=0x8" is refused, although an unsigned option
// would take that spelling.
const ConverterOptionValue doubleSizeValues[] = {
    {"4", 4, "  Double size is 4 byte"}, {"8", 8, "  Double size is 8 byte"}};
// The number is a code for the entry and not the width in its name: "24" carries 3 and "32"
// carries 4. Code that reads the number must not treat it as a bit count.
const ConverterOptionValue branchValues[] = {{"16", 1, "  The size is within 16 bits"},
                                             {"22", 2, "  The size is within 16 bits"},
                                             {"24", 3, "  The size is within 24 bits"},
                                             {"32", 4, "  The size is unlimited"}};
// As with the branch widths, name and number differ: "16" carries 1 and "32" carries 2. Zero is
// left out of both lists, and both rows have a null default, so neither option has a default
// spelling.
const ConverterOptionValue pidValues[] = {{"16", 1, "  The PID size is within 16 bits"},
                                          {"32", 2, "  The PID size is unlimited"}};
// Array order is the order in which helpText lists the values; only the options themselves are
// sorted by name. "auto" is therefore printed last although its number is 0, and it is the default
// text of the "case" row.
const ConverterOptionValue caseValues[] = {{"ifthen", 1, "Expands by if_then method"},
                                           {"table", 2, "Expands by jump table"},
                                           {"binary", 3, "Expands by binary search"},
                                           {"auto", 0, "The compiler selects the expansion method"}};

// Expands to two initialisers, the values pointer and valueCount, so a row takes both from one
// argument and the count follows the array when entries are added. For debugPassValues the count
// is 5. The argument must be a real array: with a pointer, sizeof would measure the pointer and
// give a wrong count.
#define VALUES(list) list, sizeof(list) / sizeof(list[0])
// Fills the same two fields for rows without an enumeration. The zero count is what keeps the
// loops over the values in helpText and in the parser from touching the null pointer.
#define NOVALUES nullptr, 0

// Placeholder for the help only: helpText puts it between "=<" and ">", as in
// "-diag-error=<a1,a2-a3,...>". The parser does not check a value against this pattern; store
// keeps the text as given.
const char *const messageList = "a1,a2-a3,...";

} // namespace

// The table is a function-local static, so it is built on the first call and is ready even if that
// call comes from another file's static initialisation. The language makes this first construction
// thread-safe.
const std::vector<ConverterOptionRow> &converterOptionTable() {
  // Rows are filled by position, so the column order must follow ConverterOptionRow: name, kind,
  // default, hidden, help, values with their count, value name. The kind decides which values
  // parse, and hidden rows appear only under "-help-hidden". The parser does not apply the default
  // column; starting values come from the member initialisers of ConverterOptions, so "all" for
  // "suppress-information" is written in both places. Names must be unique: findOption would
  // return the first of two equal rows, while the sorted help would show the last.
  static const std::vector<ConverterOptionRow> table = {
      {"qkmerge-insert-separator-at-renaming", K::Bool, "false", true, "Insert a separator at the time of renaming.", NOVALUES, nullptr},
      {"time-passes", K::Bool, "false", false, "Time each pass, printing elapsed time for each on exit", NOVALUES, nullptr},
      {"debug-pass", K::Enum, "Disabled", true, "Print PassManager debugging information", VALUES(debugPassValues), nullptr},
      {"debug-pass-history", K::Enum, "none", true, "Print bitcode after each pass", VALUES(debugPassHistoryValues), nullptr},
      {"enable-constfold-for-call", K::Bool, "false", true, "Enable constant folding for call", NOVALUES, nullptr},
      {"diag-error", K::String, "none", true, "Change message level to error", NOVALUES, messageList},
      {"diag-information", K::String, "none", true, "Change message level to information", NOVALUES, messageList},
      {"diag-warning", K::String, "none", true, "Change message level to warning", NOVALUES, messageList},
      {"jpn-message", K::Bool, "false", true, "Print error message in Japanese", NOVALUES, nullptr},
      {"printerrormessage", K::Bool, "false", true, "A logical error message is output", NOVALUES, nullptr},
      {"suppress-information", K::String, "all", true, "Suppress information message", NOVALUES, messageList},
      {"suppress-message", K::String, "none", true, "Suppress information and warning message", NOVALUES, messageList},
      {"help-hidden", K::Flag, nullptr, true, "Display all available options", NOVALUES, nullptr},
      {"help", K::Flag, nullptr, false, "Display available options (--help-hidden for more)", NOVALUES, nullptr},
      {"version", K::Flag, nullptr, false, "Display the version of this program", NOVALUES, nullptr},
      {"convert-fptoint-by-original", K::Bool, "false", true, "Convert fp->int by original method", NOVALUES, nullptr},
      {"process-denormal-as-nonzero", K::Bool, "false", true, "Processing denormalized number as nonzero", NOVALUES, nullptr},
      {"rounding-mode", K::Enum, "nearest-ties-to-even", true, "Default rounding mode on constant folding(default=nearest-ties-to-even):", VALUES(roundingModeValues), nullptr},
      {"info-output-file", K::String, "", true, "File to append -stats and -timer output to", NOVALUES, "filename"},
      {"track-memory", K::Bool, "false", true, "Enable -time-passes memory tracking (this may be slow)", NOVALUES, nullptr},
      {"db2-dwarf-emit-debug-information-for-gdb", K::Bool, "false", true, "Emit debug information for gdb.", NOVALUES, nullptr},
      {"enable-convert-vector-cast-to-intrinsic-for-gkp", K::Bool, "false", false, "Convert Vector Type bitcast To Intrinsic", NOVALUES, nullptr},
      {"enable-debug-info", K::Bool, "false", true, "Enable Debug Info", NOVALUES, nullptr},
      {"value-of-inline-size-for-vt", K::Unsigned, "0", true, "Inline expansion size of the function.", NOVALUES, nullptr},
      {"value-of-inline-size-for-qk", K::Unsigned, "0", true, "Inline expansion size of the function.", NOVALUES, nullptr},
      {"unrolling-max-factor", K::Unsigned, "0", true, "The maximum factor for automatic Perfect Nested loop unrolling", NOVALUES, nullptr},
      {"max-stores-per-memcpy", K::Signed, "-1", true, nullptr, NOVALUES, nullptr},
      {"optimize-level", K::Enum, "default", true, "Specifies the optimization level", VALUES(optimizeLevelValues), nullptr},
      {"opt-reject-i64", K::Bool, "false", false, "Rejects i64 instructions", NOVALUES, nullptr},
      {"opt-reject-i64-binary-operator", K::Bool, "false", false, "Rejects i64 binary operator", NOVALUES, nullptr},
      {"opt-reject-unsigned-cmp", K::Bool, "false", false, "Suppress the occurrence of an unsigned integer compare instructions", NOVALUES, nullptr},
      {"use-llvm-gcc", K::Bool, "false", false, "Use llvm-gcc as front-end", NOVALUES, nullptr},
      {"blk", K::String, "", true, "Specifies blk file", NOVALUES, "blk-file-name"},
      {"avoid-internal-error-from-debug-info", K::Bool, "true", true, "Avoid internal error from debug info creating.", NOVALUES, nullptr},
      {"branch-selection-iteration-count", K::Unsigned, "4", true, "count of branch selection iteration", NOVALUES, nullptr},
      {"check-debug-loc", K::Bool, "false", true, nullptr, NOVALUES, nullptr},
      {"db2", K::String, "", true, nullptr, NOVALUES, nullptr},
      {"code-model", K::Enum, "default", false, "Choose code model", VALUES(codeModelValues), nullptr},
      {"relocation-model", K::Enum, "default", false, "Choose relocation model", VALUES(relocationModelValues), nullptr},
      {"disable-excess-fp-precision", K::Bool, "false", false, "Disable optimizations that may increase FP precision", NOVALUES, nullptr},
      {"disable-fp-elim", K::Bool, "false", false, "Disable frame pointer elimination optimization", NOVALUES, nullptr},
      {"nozero-initialized-in-bss", K::Bool, "false", false, "Don't place zero-initialized symbols into bss section", NOVALUES, nullptr},
      {"double-size", K::Enum, "4", true, "Specifies double size.(default=4)", VALUES(doubleSizeValues), nullptr},
      {"enable-eh", K::Bool, "false", false, "Emit DWARF exception handling (default if target supports)", NOVALUES, nullptr},
      {"enable-finite-only-fp-math", K::Bool, "false", false, "Enable optimizations that assumes non- NaNs / +-Infs", NOVALUES, nullptr},
      {"enable-sign-dependent-rounding-fp-math", K::Bool, "false", true, "Force codegen to assume rounding mode can change dynamically", NOVALUES, nullptr},
      {"optimize-size", K::Bool, "false", false, "Optimize for size.", NOVALUES, nullptr},
      {"tailcallopt", K::Bool, "false", false, "Turn on tail call optimization.", NOVALUES, nullptr},
      {"preemit-instruction-scheduling", K::Bool, "false", true, "Enables instruction scheduling optimization on pre-emit.", NOVALUES, nullptr},
      {"prera-instruction-scheduling", K::Bool, "false", true, "Enables instruction scheduling optimization on pre-RA.", NOVALUES, nullptr},
      {"realign-stack", K::Bool, "true", false, "Realign stack if needed", NOVALUES, nullptr},
      {"simplify-float-unsigned-conversion", K::Bool, "false", true, nullptr, NOVALUES, nullptr},
      {"struct-arg-copy-is-always-inline", K::Bool, "true", true, nullptr, NOVALUES, nullptr},
      {"enable-unsafe-fp-math", K::Bool, "false", false, "Enable optimizations that may decrease FP precision", NOVALUES, nullptr},
      {"unwind-tables", K::Bool, "false", false, "Generate unwinding tables for all functions", NOVALUES, nullptr},
      {"generate-module-optimize-info", K::Bool, "false", true, "Generate optimization information between the module", NOVALUES, nullptr},
      {"soft-float", K::Bool, "false", false, "Generate software floating point library calls", NOVALUES, nullptr},
      {"output-label-format-of-serial-number", K::Bool, "false", false, "Label is output by the serial number in the entire module.", NOVALUES, nullptr},
      {"map", K::String, "", false, "Specifies symbol address file", NOVALUES, "<map-file-name>"},
      {"branch", K::Enum, nullptr, false, "Guarantees the branch width size", VALUES(branchValues), nullptr},
      {"pid", K::Enum, nullptr, false, "Output Position-independent-data.", VALUES(pidValues), nullptr},
      {"minimum-label-number", K::Unsigned, "10", false, "An initial value of the AssemblerLabel is specified.(default=10)", NOVALUES, nullptr},
      {"nouse-pid-register", K::Bool, "false", false, "PID register is not used as general register", NOVALUES, nullptr},
      {"output-unknown-line-number", K::Bool, "false", true, "Specifies whether output unknown line number or not.", NOVALUES, nullptr},
      {"stack-alignment", K::Unsigned, "0", false, "Override default stack alignment", NOVALUES, nullptr},
      {"preemit-instruction-scheduling-window-size", K::Unsigned, "16", true, "Specifies pre-emit instruction scheduling window size.", NOVALUES, nullptr},
      {"print-machineinstrs", K::Bool, "false", false, "Print generated machine code", NOVALUES, nullptr},
      {"smap", K::Bool, "false", true, "Enables optimization for access to external variables", NOVALUES, nullptr},
      {"int-size", K::Unsigned, "4", false, "Size Of int", NOVALUES, nullptr},
      {"case", K::Enum, "auto", false, "Selects switch statement's code.", VALUES(caseValues), nullptr},
      {"basicaa-analysis-max-iteration-of-underlying-object", K::Unsigned, "0", true, "Max iteration of analysis underlying object", NOVALUES, nullptr},
      {"enable-tbaa", K::Bool, "false", true, nullptr, NOVALUES, nullptr},
  };
  // Returned by reference because findOption and helpText keep pointers to the rows. They stay
  // valid since the vector is constant and lives until the program ends; a returned copy would
  // leave them dangling.
  return table;
}

} // namespace llvm
