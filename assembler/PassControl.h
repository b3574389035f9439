#pragma once
// Pass control: one source file through passes 1 to 3, the process-wide assembly settings
// taken from the options, and the option access functions of the core.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Options.h"

namespace LibAsm {

struct DefineSymbol {
  std::string name;
  int32_t value;
};

// Members of the object under construction belong to object output.
struct ObjectContext {
  virtual ~ObjectContext() = default;
};
ObjectContext *object_context();

struct AssemblySettings {
  std::string commandLineText;
  bool commandLineTextSet = false;
  std::string currentFolder;
  bool familySelected = false;
  bool zm16 = false;
  int codeGenerationFamily = 1; // 0 ZM16, 1 QK500
  bool debugInformation = false;
  bool goptimize = false;
  std::string localeText;
  const std::vector<std::string> *includeFolders = nullptr;
  const std::vector<std::string> *includeFoldersAsWritten = nullptr;
  int regModeCode = 10;
  int characterSetType = 2;
  bool reserveR2 = false;
  int epModeCode = 1;
  bool suffixMode = false;
  bool listing = false;
  std::FILE *listingStream = nullptr;
  bool dependency = false;
  bool dependencyPhony = false;
  std::string dependencyTarget;
  std::FILE *dependencyStream = nullptr;
  bool noVersionRecord = false; // -Xasm_option=-V
  bool macroListing = false;
  bool relocationTrace = false;
  bool printErrorMessage = false;
  bool debugError = false;
  bool debugComment = false;
  bool debugPrint = false;
  bool convertZm16Rela = false;
  class OutputFile *objectFile = nullptr;
  std::string objectPath;
  class InputFile *inputFile = nullptr;
  std::string inputPath;
  std::string currentFileName;
  std::string mainFileName;
  std::string sourceFolder;
  std::vector<DefineSymbol> defineSymbols;
  // Passes started for the current input, in order (1, 2, 3).
  std::vector<int> passesStarted;
};

AssemblySettings &assembly_settings();
// Options of the run, for the core's getters (set by pass control).
const AssemblyOptions *current_options();
// For callers that run parts of an assembly outside `assemble_source` (tests).
void set_current_options(const AssemblyOptions *options);

int32_t assemble_source(AssemblyOptions &options);
std::string apply_assembly_options(AssemblyOptions &options);
void apply_developer_options(AssemblyOptions &options);
void build_define_list(AssemblyOptions &options);
bool parse_define_value(const std::string &text, int32_t &value);

// Copy getters: empty when the field is empty.
std::string get_cpuname();
std::string get_currentpath();
std::string get_locale_str();
std::string get_serisename();
std::string getopt_inputfile();
std::string getopt_outputfile();
std::string hvb_command_line(const AssemblyOptions &options);

void set_original_source_name_type(const AssemblyOptions &options);
const char *get_original_source_name();
void set_source_name(const std::string &name);
bool is_asm_type(const std::string &fileName);
int32_t get_asm_type();
void update_asm_type(const std::string &fileName);
uint8_t get_debug_flag();
void set_debug_flag(uint8_t on);
bool is_suffix_mode(const AssemblyOptions &options);

std::string assembler_product_id();
std::string tool_version_text();
std::string compiler_version_text();
void set_compiler_version_text(const std::string &text);

std::string command_line_parameter_text();
std::string command_file_parameter_text();
bool has_command_file_text();
bool is_OutputOptionList();
std::string filter_listing_options(const std::string &text);

void free_statement_lists();

} // namespace LibAsm
