/*
 * Holds the options of one run as typed values and lets each option turn itself into program
 * arguments. Values start from defaults, are replaced through set() together with a source number,
 * and are translated when a caller walks registry() and calls makeOption with a sink and the whole
 * store. The store is passed along because some translations depend on other options, such as the
 * core or the optimisation level. All values an option depends on must therefore be final before
 * the walk begins. Settings of the run itself live in a separate object that the store points to
 * but does not own.
 */
#pragma once
// The option store of a qkcc run: one typed Parameter per option, each with the
// source code of its value, and the execution settings of the run.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMMON/MacroDB.h"
#include "COMMON/OptionSink.h"
#include "COMMON/Param.h"
#include "COMMON/RangeList.h"

// Where a value came from. Above DEFAULT: set by an option; USER and above: given by the user.
namespace Source {
constexpr int NOT_SET = 0;
constexpr int DEFAULT = 100;
// 200 lies between the two tests of Parameter: setByOption() is true since 200 > 100,
// givenByUser() is false since 200 < 300. A new source must be placed with both limits in mind.
constexpr int IMPLIED = 200;
constexpr int USER = 300;
constexpr int RULE = 400;
} // namespace Source

// Declared ahead because makeOption takes the store by reference, while the store holds the option
// classes by value and so can only be defined after them.
class ParameterList;

// The base without a type parameter lets one list hold options whose values have different types.
class ParameterImpl {
public:
  // Virtual so that deleting an option through a base pointer destroys its value as well.
  virtual ~ParameterImpl() = default;
  // Appends this option's translation to the programs' argument lists.
  virtual void makeOption(OptionSink &sink, const ParameterList &parameters) const {}
  // The option classes below that are translated return their own class name. The plain Parameter
  // members keep this empty text.
  virtual const char *name() const { return ""; }
};

// Value and source belong together: the source tells a default from the same value given by the
// user, which some translations need to know.
template <class T> class Parameter : public ParameterImpl {
public:
  // value() zeroes plain types, so an untouched bool is false, a number is 0 and an enum holds 0.
  // NOT_SET keeps such a value distinct from a default that was chosen.
  Parameter() : value(), source(Source::NOT_SET) {}
  Parameter(T v, int src) : value(std::move(v)), source(src) {}

  // Replaces both parts without comparing sources, so a later DEFAULT overwrites an earlier USER.
  // Whoever calls it must keep the order of precedence.
  void set(T v, int src) {
    value = std::move(v);
    source = src;
  }
  // False for NOT_SET as well as for DEFAULT, so it does not show whether a default was ever
  // stored.
  bool setByOption() const { return source > Source::DEFAULT; }
  bool givenByUser() const { return source >= Source::USER; }

  // Both fields are open to direct writing. Code that changes only one of them has to make sure
  // that the pair still fits.
  T value;
  int source;
};

// A path as the user wrote it, its full path (empty when the checks refused it)
// and whether it names a file rather than a folder.
struct FilePath {
  std::wstring text;
  // PRM_far_jump and PRM_check_exclusion_control test and pass on this field, not text, so a
  // refused path adds no option.
  std::wstring fullPath;
  bool isFile = false;
};

// A check record that no option of this family fills.
struct BugCheckOptionInfo {
  std::wstring first;
  std::wstring second;
  // Decides which numbers are written and in what order; values only supplies what stands after
  // the equals sign.
  std::set<uint32_t> numbers;
  std::map<uint32_t, uint32_t> values;
  // The record's lines after the given first line, each ending in CR LF.
  std::wstring text(const std::wstring &firstLine) const;
};

// Option classes: each translated option has one, overriding makeOption.
#define QK_OPTION_CLASS(NAME, TYPE)                                                                \
  class NAME : public Parameter<TYPE> {                                                            \
  public:                                                                                          \
    using Parameter<TYPE>::Parameter;                                                              \
    void makeOption(OptionSink &sink, const ParameterList &p) const override;                      \
    const char *name() const override { return #NAME; }                                            \
  };

// Each of these lines creates a class that carries over the constructor taking a value and a
// source, and whose name() is the class name as text. makeOption is only declared by the macro, so
// a class added here also needs a definition in a source file, because its virtual table refers to
// it. The class must then be added as a member of ParameterList and to its registry.
QK_OPTION_CLASS(PRM_QK_msg_lang, Param::msg_lang)
QK_OPTION_CLASS(PRM_code_page, int)
QK_OPTION_CLASS(PRM_predetermined_option, bool)
QK_OPTION_CLASS(PRM_Odelete_static_func, bool)
QK_OPTION_CLASS(PRM_volatile, bool)
QK_OPTION_CLASS(PRM_check, Param::compatibility)
QK_OPTION_CLASS(PRM_misra, Param::misra_type)
QK_OPTION_CLASS(PRM_ignore_files_misra, std::vector<FilePath>)
QK_OPTION_CLASS(PRM_check_language_extension, bool)
QK_OPTION_CLASS(PRM_bit_order, Param::bit_order)
QK_OPTION_CLASS(PRM_align4, Param::align4)
QK_OPTION_CLASS(PRM_strict_std, bool)
QK_OPTION_CLASS(PRM_use_fp16, bool)
QK_OPTION_CLASS(PRM_stack_protector, Param::stack_protector)
QK_OPTION_CLASS(PRM_Oinline_init, bool)
QK_OPTION_CLASS(PRM_inline_strcpy, bool)
QK_OPTION_CLASS(PRM_merge_string, bool)
QK_OPTION_CLASS(PRM_section_data, std::wstring)
QK_OPTION_CLASS(PRM_section_const, std::wstring)
QK_OPTION_CLASS(PRM_multi_level, uint32_t)
QK_OPTION_CLASS(PRM_check_exclusion_control, FilePath)
QK_OPTION_CLASS(PRM_insert_dbtag_with_label, std::vector<Param::insert_dbtag_with_label>)
QK_OPTION_CLASS(PRM_interprocedural, bool)
QK_OPTION_CLASS(PRM_Ounroll, uint32_t)
QK_OPTION_CLASS(PRM_Oinline, uint32_t)
QK_OPTION_CLASS(PRM_Opipeline, bool)
QK_OPTION_CLASS(PRM_Otail_call, bool)
QK_OPTION_CLASS(PRM_Oalign, Param::optimize_align)
QK_OPTION_CLASS(PRM_whole_program, bool)
QK_OPTION_CLASS(PRM_pass_source, bool)
QK_OPTION_CLASS(PRM_switch, Param::switch_type)
QK_OPTION_CLASS(PRM_round, Param::round)
QK_OPTION_CLASS(PRM_store_reg, Param::store_reg)
QK_OPTION_CLASS(PRM_fxu, bool)
QK_OPTION_CLASS(PRM_call_jump, Param::call_jump)
QK_OPTION_CLASS(PRM_div, bool)
QK_OPTION_CLASS(PRM_far_jump, FilePath)
QK_OPTION_CLASS(PRM_check_div_ov, uint32_t)
QK_OPTION_CLASS(PRM_use_fmaf, bool)
QK_OPTION_CLASS(PRM_unordered_cmpf, bool)
QK_OPTION_CLASS(PRM_resbank_mode, uint32_t)
QK_OPTION_CLASS(PRM_Olevel, Param::optimize_level)
QK_OPTION_CLASS(PRM_alias, Param::alias_option)
QK_OPTION_CLASS(PRM_cpu, Param::cpu)
QK_OPTION_CLASS(PRM_reg_mode, Param::reg_mode)
QK_OPTION_CLASS(PRM_patch_dw_access, bool)
QK_OPTION_CLASS(PRM_patch_switch, bool)
QK_OPTION_CLASS(PRM_patch_syncp, bool)
QK_OPTION_CLASS(PRM_patch_br, bool)
QK_OPTION_CLASS(PRM_patch_br_jr, bool)
QK_OPTION_CLASS(PRM_ep, Param::reg_save_mode)
QK_OPTION_CLASS(PRM_reserve_r2, bool)
QK_OPTION_CLASS(PRM_pic, bool)
QK_OPTION_CLASS(PRM_pirod, bool)
QK_OPTION_CLASS(PRM_pid, bool)
QK_OPTION_CLASS(PRM_enum_type, Param::enum_type)
QK_OPTION_CLASS(PRM_pack, Param::pack_size)
QK_OPTION_CLASS(PRM_map, FilePath)
QK_OPTION_CLASS(PRM_smap, bool)
QK_OPTION_CLASS(PRM_r4, Param::r4_option)
QK_OPTION_CLASS(PRM_float, Param::float_mode)
QK_OPTION_CLASS(PRM_g_line, bool)
QK_OPTION_CLASS(PRM_library, Param::library)
QK_OPTION_CLASS(PRM_use_recipf, bool)
QK_OPTION_CLASS(PRM_relaxed_math, bool)
QK_OPTION_CLASS(PRM_approximate, bool)
QK_OPTION_CLASS(PRM_goptimize, bool)
QK_OPTION_CLASS(PRM_misra_intermodule, std::wstring)
QK_OPTION_CLASS(PRM_printerrormessage, bool)
QK_OPTION_CLASS(PRM_sys_preinclude, std::wstring)
QK_OPTION_CLASS(PRM_preinclude, std::vector<FilePath>)
QK_OPTION_CLASS(PRM_stuff, uint32_t)
QK_OPTION_CLASS(PRM_MM, bool)
QK_OPTION_CLASS(PRM_MP, bool)
QK_OPTION_CLASS(PRM_MT, std::vector<std::wstring>)
QK_OPTION_CLASS(PRM_gdb_compatible, bool)
QK_OPTION_CLASS(PRM_misalign, bool)
#undef QK_OPTION_CLASS

// Options whose spelling depends on the target family: the family class supplies the
// text (and, for the macros and message changes, the per-program emitters).
class PRM_control_flow_integrity : public Parameter<bool> {
public:
  using Parameter::Parameter;
  void makeOption(OptionSink &sink, const ParameterList &p) const override;
  const char *name() const override { return "PRM_control_flow_integrity"; }
  // A virtual text lets a derived class change the spelling alone and keep the rest of the option.
  virtual std::wstring optionText() const { return L"-cfi-call-inserter=common"; }
};

class PRM_debug : public Parameter<bool> {
public:
  using Parameter::Parameter;
  void makeOption(OptionSink &sink, const ParameterList &p) const override;
  const char *name() const override { return "PRM_debug"; }
  virtual std::wstring optionText() const { return L""; }
  virtual std::wstring secondOptionText() const { return L""; }
};

class PRM_lang : public Parameter<Param::lang> {
public:
  using Parameter::Parameter;
  void makeOption(OptionSink &sink, const ParameterList &p) const override;
  const char *name() const override { return "PRM_lang"; }
  virtual std::wstring optionText() const { return L"--no_alternative_tokens"; }
};

class PRM_QK_dbl_size : public Parameter<uint32_t> {
public:
  using Parameter::Parameter;
  void makeOption(OptionSink &sink, const ParameterList &p) const override;
  const char *name() const override { return "PRM_QK_dbl_size"; }
  // A prefix rather than a whole option: it ends in an equals sign and leaves room for the number.
  virtual std::wstring optionText() const { return L"-double-size="; }
};

class PRM_QK_include : public Parameter<std::vector<FilePath>> {
public:
  using Parameter::Parameter;
  void makeOption(OptionSink &sink, const ParameterList &p) const override;
  const char *name() const override { return "PRM_QK_include"; }
  virtual std::wstring optionText() const { return L"-I"; }
};

class PRM_QK_character_set : public Parameter<Param::character_set> {
public:
  using Parameter::Parameter;
  void makeOption(OptionSink &sink, const ParameterList &p) const override;
  const char *name() const override { return "PRM_QK_character_set"; }
  // Also a prefix, to be completed with the name of a character set.
  virtual std::wstring optionText() const { return L"-Xcharacter_set="; }
};

class PRM_QK_no_compiler_info : public Parameter<bool> {
public:
  using Parameter::Parameter;
  void makeOption(OptionSink &sink, const ParameterList &p) const override;
  const char *name() const override { return "PRM_QK_no_compiler_info"; }
  virtual std::wstring optionText() const { return L"-qk500-comment-info"; }
  // Builds the compiler-information text in the selected encoding into the work file.
  virtual void writeCommentFile(OptionSink &sink, const ParameterList &p,
                                const std::wstring &workFile) const;
};

// The value is a macro table, and each emitter receives a single entry of it. The emitters differ
// in which programs hear of the macro and whether its value goes along. The numbers beside them
// are the macro states and do not follow the order of declaration, so choose by number and not by
// position.
class PRM_QK_define : public Parameter<MacroDB> {
public:
  using Parameter::Parameter;
  void makeOption(OptionSink &sink, const ParameterList &p) const override;
  const char *name() const override { return "PRM_QK_define"; }
  // One emitter per macro state.
  virtual void emitPredefined(OptionSink &sink, const MacroDB::Entry &e) const;      // 3
  virtual void emitDefined(OptionSink &sink, const MacroDB::Entry &e) const;         // 0
  virtual void emitDefinedAsm(OptionSink &sink, const MacroDB::Entry &e) const;      // 1
  virtual void emitPredefUserValue(OptionSink &sink, const MacroDB::Entry &e) const; // 2
  virtual void emitUndefined(OptionSink &sink, const MacroDB::Entry &e) const;       // 6
  virtual void emitUndefinedAsm(OptionSink &sink, const MacroDB::Entry &e) const;    // 4
  virtual void emitPredefUserUndef(OptionSink &sink, const MacroDB::Entry &e) const; // 5
};

// The emitters take their message numbers from value, apart from emitFixedWarnings, which adds a
// constant list. They only append to the sink, so the order in which they are called is the order
// of the arguments.
class PRM_QK_change_message : public Parameter<MessageOptionInfo> {
public:
  using Parameter::Parameter;
  void makeOption(OptionSink &sink, const ParameterList &p) const override;
  const char *name() const override { return "PRM_QK_change_message"; }
  virtual void emitFixedWarnings(OptionSink &sink) const;
  virtual void emitRemarks(OptionSink &sink) const;
  virtual void emitWarnings(OptionSink &sink) const;
  virtual void emitSuppressed(OptionSink &sink) const;
  virtual void emitErrors(OptionSink &sink) const;
  // emitSuppressed already calls this one, so a caller that uses both would add the assembler
  // option twice.
  virtual void emitAssemblerSuppressed(OptionSink &sink) const;
};

// Kept values without a translation of their own.
class PRM_makeud : public Parameter<FilePath> {
public:
  using Parameter::Parameter;
};
// Like PRM_makeud it inherits the empty makeOption and the empty name, so an entry in the registry
// would add no argument.
class PRM_particular : public Parameter<bool> {
public:
  using Parameter::Parameter;
};

// Execution settings of one run.
class ExecuteParameter {
public:
  // Leaves the members without an initialiser, such as the locale name and the start time, at
  // NOT_SET until the run fills them.
  ExecuteParameter();

  // An initialiser in braces gives the member a default and the source DEFAULT before any option
  // is read.
  Parameter<bool> verbose{false, Source::DEFAULT};
  ::PRM_code_page PRM_code_page;         // set by the run sequence
  // Must be filled before the translation starts: the debug-tag file is converted with it, and so
  // is the compiler-information file when no character set was chosen.
  Parameter<std::wstring> localeName;    // ".932": every conversion uses it
  Parameter<int64_t> startTime;          // seconds since 1970
  // Written as the third line of the compiler-information file, which adds its own CR LF. A line
  // feed left in the text would break that line.
  Parameter<std::wstring> startTimeText; // calendar text without its line feed
  // Starts as true, so removal is the normal case and keeping the files takes an explicit change.
  Parameter<bool> removeTempFile{true, Source::DEFAULT};
  Parameter<FilePath> execTimeLog{FilePath(), Source::DEFAULT};
  Parameter<bool> dumpPhaseBefore{false, Source::DEFAULT};
  Parameter<bool> dumpPhaseAfter{false, Source::DEFAULT};
  Parameter<bool> fakeExecute{false, Source::DEFAULT};
};

// The members named PRM_ followed by an option bear the name of their own class. The leading :: in
// those declarations is needed because inside this class the plain name means the member.
class ParameterList {
public:
  // Throws the unsigned number 228 without execution settings.
  explicit ParameterList(ExecuteParameter *execute);
  // A copy would carry over registry_, whose pointers would still lead to the members of the first
  // object, so copying is ruled out.
  ParameterList(const ParameterList &) = delete;
  ParameterList &operator=(const ParameterList &) = delete;

  // The 86 translated options in translation order.
  const std::vector<const ParameterImpl *> &registry() const { return registry_; }
  // Gives write access even through a const store, since only the pointer is const there. It is
  // not null, because the constructor throws before it could be.
  ExecuteParameter &execute() const { return *execute_; }

  // Run frame
  Parameter<std::wstring> driverPath;
  // The constructor gives the members of this group no default, so they read as empty with NOT_SET
  // until the run fills them.
  Parameter<std::wstring> currentFolder;
  Parameter<std::wstring> installFolder;
  Parameter<std::wstring> tempBaseFolder;
  // Copied as it stands into the second line of the compiler-information file.
  Parameter<std::wstring> commandLineText;
  Parameter<std::vector<std::wstring>> commandLineWords;

  // Input counts of the front analysis
  Parameter<uint32_t> cSourceCount;
  Parameter<uint32_t> otherSourceCount; // no input kind of this family counts here
  Parameter<uint32_t> asmSourceCount;
  Parameter<uint32_t> objectCount;
  Parameter<uint32_t> libraryCount;
  // Kept separately from the counts above; nothing in this class keeps it equal to their sum.
  Parameter<int> inputFileCount;

  Parameter<Param::exit_phase_no> exitPhase;
  // The conditions on speed or size in the translation look at PRM_Olevel. Changing only this
  // member leaves the arguments as they were.
  Parameter<Param::optimize_level> optimizeLevel; // the level given, 4 = customised
  ::PRM_Olevel PRM_Olevel;
  ::PRM_Ounroll PRM_Ounroll;
  ::PRM_Odelete_static_func PRM_Odelete_static_func;
  ::PRM_Oinline PRM_Oinline;
  // Read by PRM_Oinline for level 2 only; at the other levels a size set here has no effect on
  // that option's arguments.
  Parameter<uint32_t> inlineSize;
  ::PRM_Oinline_init PRM_Oinline_init;
  ::PRM_Opipeline PRM_Opipeline;
  ::PRM_Otail_call PRM_Otail_call;
  ::PRM_Oalign PRM_Oalign;
  ::PRM_map PRM_map;
  // A plain Parameter has an empty makeOption and is not in the registry. This member, like the
  // others of its kind, serves code that reads it directly.
  Parameter<bool> twoPassMap;
  ::PRM_smap PRM_smap;

  Parameter<FilePath> outputFile;
  Parameter<FilePath> objectFolder;
  Parameter<FilePath> asmFolder;
  Parameter<FilePath> preprocessFolder;
  ::PRM_QK_include PRM_QK_include;
  ::PRM_QK_define PRM_QK_define;
  ::PRM_debug PRM_debug;
  ::PRM_g_line PRM_g_line;
  Parameter<Param::series> series;
  ::PRM_cpu PRM_cpu;
  Parameter<bool> preprocessComment;
  Parameter<bool> preprocessLine;
  Parameter<bool> dependencyOutput;
  ::PRM_MM PRM_MM;
  ::PRM_MP PRM_MP;
  ::PRM_MT PRM_MT;
  ::PRM_strict_std PRM_strict_std;
  ::PRM_enum_type PRM_enum_type;
  ::PRM_volatile PRM_volatile;
  ::PRM_QK_dbl_size PRM_QK_dbl_size;
  ::PRM_round PRM_round;
  ::PRM_align4 PRM_align4;
  ::PRM_store_reg PRM_store_reg;
  ::PRM_section_data PRM_section_data;
  ::PRM_section_const PRM_section_const;
  ::PRM_stuff PRM_stuff;
  ::PRM_check PRM_check;
  ::PRM_QK_character_set PRM_QK_character_set;
  ::PRM_interprocedural PRM_interprocedural;
  ::PRM_inline_strcpy PRM_inline_strcpy;
  ::PRM_merge_string PRM_merge_string;
  ::PRM_alias PRM_alias;
  Parameter<bool> mergeFiles;
  ::PRM_whole_program PRM_whole_program;
  ::PRM_library PRM_library;
  ::PRM_pack PRM_pack;
  ::PRM_misalign PRM_misalign;
  ::PRM_bit_order PRM_bit_order;
  ::PRM_pass_source PRM_pass_source;
  ::PRM_QK_no_compiler_info PRM_QK_no_compiler_info;
  ::PRM_switch PRM_switch;
  ::PRM_reg_mode PRM_reg_mode;
  ::PRM_reserve_r2 PRM_reserve_r2;
  ::PRM_ep PRM_ep;
  ::PRM_float PRM_float;
  ::PRM_fxu PRM_fxu;
  ::PRM_call_jump PRM_call_jump;
  ::PRM_div PRM_div;
  ::PRM_preinclude PRM_preinclude;
  ::PRM_far_jump PRM_far_jump;
  Parameter<FilePath> crossReferenceFile;
  ::PRM_check_div_ov PRM_check_div_ov;
  ::PRM_use_fmaf PRM_use_fmaf;
  ::PRM_use_recipf PRM_use_recipf;
  ::PRM_relaxed_math PRM_relaxed_math;
  ::PRM_approximate PRM_approximate;
  ::PRM_unordered_cmpf PRM_unordered_cmpf;
  ::PRM_QK_msg_lang PRM_QK_msg_lang;
  ::PRM_multi_level PRM_multi_level;
  ::PRM_patch_dw_access PRM_patch_dw_access;
  ::PRM_patch_switch PRM_patch_switch;
  ::PRM_patch_syncp PRM_patch_syncp;
  ::PRM_patch_br PRM_patch_br;
  ::PRM_patch_br_jr PRM_patch_br_jr;
  Parameter<FilePath> errorFile;
  ::PRM_misra PRM_misra;
  Parameter<Param::misra_option> misraOption;
  Parameter<std::wstring> misraRules;
  Parameter<std::wstring> misraRuleFile;
  ::PRM_ignore_files_misra PRM_ignore_files_misra;
  ::PRM_check_language_extension PRM_check_language_extension;
  ::PRM_misra_intermodule PRM_misra_intermodule;
  Parameter<bool> sourceCheckOnly;
  ::PRM_use_fp16 PRM_use_fp16;
  ::PRM_stack_protector PRM_stack_protector;
  // Gets no default in the constructor, so it is 0 with NOT_SET until a number is stored, while
  // PRM_stack_protector beside it starts at DEFAULT.
  Parameter<unsigned long> stackProtectorNumber;
  ::PRM_check_exclusion_control PRM_check_exclusion_control;
  ::PRM_resbank_mode PRM_resbank_mode;
  ::PRM_insert_dbtag_with_label PRM_insert_dbtag_with_label;
  ::PRM_pic PRM_pic;
  ::PRM_pirod PRM_pirod;
  ::PRM_pid PRM_pid;
  ::PRM_r4 PRM_r4;
  ::PRM_lang PRM_lang;
  ::PRM_QK_change_message PRM_QK_change_message;
  ::PRM_control_flow_integrity PRM_control_flow_integrity;
  ::PRM_goptimize PRM_goptimize;
  ::PRM_printerrormessage PRM_printerrormessage;
  ::PRM_sys_preinclude PRM_sys_preinclude;
  ::PRM_gdb_compatible PRM_gdb_compatible;
  ::PRM_makeud PRM_makeud;
  ::PRM_particular PRM_particular;
  ::PRM_predetermined_option PRM_predetermined_option;

  // Debug keywords
  Parameter<bool> ignoreFeWarning;
  // Starts as true, as ignoreFeWarning does; the two dump switches after it start as false.
  Parameter<bool> keepOldWork;
  Parameter<bool> dumpCommandTable1;
  Parameter<bool> dumpCommandTable2;
  Parameter<FilePath> stdoutCopyFile;
  Parameter<unsigned long> feBug;
  Parameter<unsigned long> beBug;
  Parameter<unsigned long> asmBug;
  Parameter<unsigned long> lkBug;

  // Kept but never read in this family
  Parameter<bool> unusedFlag1;
  Parameter<bool> unusedFlag2;
  Parameter<bool> unusedFlag3;
  Parameter<BugCheckOptionInfo> bugCheck;

private:
  // Points to members of this object and to PRM_code_page in the execution settings. The pointers
  // are set once, at the end of the constructor, and own nothing.
  std::vector<const ParameterImpl *> registry_;
  // Not owned: the caller creates the settings, and they must outlive this store.
  ExecuteParameter *execute_;
};
