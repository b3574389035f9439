#pragma once
// The two option records of a run: what reaches the assembly itself and what steers the run.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace LibAsm {

class InputFile;
class OutputFile;

const int32_t kFamilyQK500 = 29947;
const int32_t kFamilyZM16 = 29948;

// Developer switches of -Xasm_option, in record order.
enum DeveloperSwitch {
  DevNoVersion,    // -V
  DevMacroListing, // -am
  DevDebug3,       // -###3
  DevDebug1234,    // -###1234
  DevDebugCodegen, // -debug_codegen
  DevDebugComment, // -debug_comment
  DevDebugExpand,  // -debug_expand_instr
  DevDebugPrint,   // -debug_print
  DevRelaPrint,    // -debug_rela_print
  DevPrintError,   // -print_error_message
  DevConvertZm16,  // -convert_zm16_rela
  DevDebugError,   // -debug_error
  DeveloperSwitchCount
};

struct AssemblyOptions {
  uint8_t farJump = 0;
  int32_t familyCode = 0;
  std::string seriesText;
  std::string namingMode = "prefix";
  int32_t mirrorSource = 0;
  int32_t mirrorRegion = 0;
  std::string currentFolder;
  std::string localeText = ".1252";
  std::string sourceName;
  std::string processCommandLine = "tqcc.exe";
  std::string subcommandText;
  bool subcommandTextRecorded = false;
  int32_t codePage = 1252;
  std::string firstSubcommandFile;
  uint8_t debugInformation = 0;
  uint8_t goptimize = 0;
  std::vector<std::pair<std::string, std::string>> defines;
  std::vector<std::string> undefines;
  std::vector<std::string> includeFolders;
  std::vector<std::string> includeFoldersAsWritten;
  uint8_t regModeSpecified = 0;
  int32_t regMode = 32;
  uint8_t characterSetSpecified = 0;
  int32_t characterSet = 1; // 0 none, 1 sjis, 2 euc_jp, 3 utf8, 4 big5, 5 gb2312
  InputFile *inputFile = nullptr;
  OutputFile *objectFile = nullptr;
  OutputFile *listingFile = nullptr;
  OutputFile *dependencyFile = nullptr;
  uint8_t reserveR2 = 0;
  uint8_t epModeSpecified = 0;
  int32_t epMode = 0; // 0 callee, 1 fix
  uint8_t coreSpecified = 0;
  int32_t coreCode = 769;
  uint8_t dependencyOnly = 0;  // -MM
  uint8_t dependencyPhony = 0; // -MP
  std::string dependencyTarget;
  uint8_t pic = 0, pirod = 0, pid = 0, gdbCompatible = 0;
  std::vector<std::string> noWarningItems;
  std::vector<std::string> warningItems;
  uint8_t developer[DeveloperSwitchCount] = {};
  uint8_t noteSwitch = 1;
  std::string db2File;
};

struct RunOptions {
  uint8_t stopAfterInformation = 0;
  std::string objectFile;
  std::string objectFileAsWritten;
  bool objectFileGiven = false;
  std::string objPathFile; // -Xobj_path named an existing file (single input)
  std::string objectFolder;
  std::string listingFile; // -Xprn_path named an existing file (single input)
  std::string listingFolder;
  std::string errorFile;
  std::string dependencyFile;
  uint8_t singleInput = 0;
  std::string objPath;
  std::string objPathAsWritten;
  bool objPathGiven = false;
  std::string prnPath;
  std::string usageFolder;
  uint8_t particular = 0;
};

} // namespace LibAsm
