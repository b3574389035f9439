#include "PassControl.h"

#include <memory>
#include <new>

#include "AssemblerCore.h"
#include "CodePage.h"
#include "Files.h"
#include "Messages.h"
#include "Paths.h"

namespace LibAsm {

namespace {

AssemblySettings g_settings;
const AssemblyOptions *g_options = nullptr;
std::unique_ptr<ObjectContext> g_objectContext;
std::string g_originalSourceName;
int32_t g_asmType = 0;
std::string g_compilerVersionText;

// Runs one pass; an assembler exception is printed and the pending messages are reported,
// then the sequence goes on.
template <typename Pass> void run_pass(Pass pass) {
  try {
    pass();
  } catch (const AsExcept &e) {
    e.printDebugLocation();
    as_error().flushPendingMessages();
  }
}

void release_input_state() {
  release_statement_lists();
  destroy_asm_context();
  free_statement_lists();
  release_symbol_table();
  release_expression_pool();
  release_macro_state();
  release_source_text();
}

} // namespace

ObjectContext *object_context() {
  return g_objectContext.get();
}
AssemblySettings &assembly_settings() {
  return g_settings;
}
const AssemblyOptions *current_options() {
  return g_options;
}
void set_current_options(const AssemblyOptions *options) {
  g_options = options;
}

int32_t assemble_source(AssemblyOptions &options) {
  int32_t status = 0;
  bool pass3Started = false;
  g_options = &options;
  try {
    reset_statement_state();
    create_asm_context(options);
    create_expression_pool();
    reset_source_text();
    reset_macro_state();
    reset_output_state();
    g_settings = AssemblySettings();
    g_asmType = 0;
    g_originalSourceName.clear();
    reset_line_reader();
    create_symbol_table();
    reset_object_state();
    reset_section_state();
    reset_listing_state();

    g_objectContext.reset(new ObjectContext());

    std::string inputPath = apply_assembly_options(options);
    g_settings.currentFileName = inputPath;
    g_settings.mainFileName = inputPath;
    g_settings.sourceFolder = get_folder_name(options.sourceName);

    load_source_text(options);
    register_reserved_words();
    if (options.dependencyOnly)
      write_dependency_line(options.sourceName, false);
    if (g_settings.zm16 && g_settings.printErrorMessage) {
      flush_error_stream();
      std::fputs("\n >> ZM16 Assembler START!\n", stderr);
    }

    g_settings.passesStarted.push_back(1);
    try {
      run_pass([] {
        pass1_parse();
        stop_on_errors();
      });
      release_source_text_after_parse();
    } catch (const std::bad_alloc &) {
      put_message_arg(50506, 0, "icode(parse)");
    }

    if (options.dependencyOnly) {
      g_objectContext.reset();
    } else {
      g_settings.passesStarted.push_back(2);
      run_pass([] {
        pass2_expand();
        stop_on_errors();
      });

      pass3Started = true;
      g_settings.passesStarted.push_back(3);
      try {
        pass3_output();
      } catch (const AssemblyStop &stop) {
        discard_output_temp();
        abort_assembly(stop.status);
      } catch (const AsExcept &e) {
        discard_output_temp();
        e.printDebugLocation();
        as_error().flushPendingMessages();
      }
      g_objectContext.reset();
    }
  } catch (const AssemblyStop &stop) {
    if (pass3Started)
      discard_output_temp();
    status = stop.status;
  } catch (const AsExcept &e) {
    e.printDebugLocation();
    if (pass3Started)
      discard_output_temp();
    status = 1;
  } catch (const std::bad_alloc &) {
    output_message().allocationFault(); // its stop callback ends the process
    status = 1;
  } catch (...) {
    flush_error_stream();
    std::fputs("Unexpected Exception occurred.(pass0)\n", stderr);
    if (pass3Started)
      discard_output_temp();
    status = 1;
  }
  g_objectContext.reset();
  release_input_state();
  return status;
}

std::string apply_assembly_options(AssemblyOptions &options) {
  g_options = &options;
  AssemblySettings &s = g_settings;
  s.commandLineText = hvb_command_line(options);
  s.commandLineTextSet = !s.commandLineText.empty();
  s.currentFolder = options.currentFolder;
  if (s.currentFolder.empty())
    put_message_arg(50808, 0, "curpath");

  if (options.familyCode == kFamilyZM16) {
    s.zm16 = true;
    s.familySelected = true;
  } else if (options.familyCode == kFamilyQK500) {
    s.familySelected = true;
  }
  s.debugInformation = options.debugInformation == 1;
  create_family_lexer();
  s.goptimize = options.goptimize == 1;
  s.localeText = options.localeText;
  set_original_source_name_type(options);

  s.includeFolders = &options.includeFolders;
  s.includeFoldersAsWritten = &options.includeFoldersAsWritten;
  switch (options.regMode) {
  case 0:
    s.regModeCode = 0;
    break;
  case 22:
    s.regModeCode = 5;
    break;
  case 32:
    s.regModeCode = 10;
    break;
  default:
    s.regModeCode = 255;
    break;
  }
  s.characterSetType = options.characterSet + 1;
  s.reserveR2 = options.reserveR2 == 1;
  s.epModeCode = options.epMode == 1 ? 2 : 1;

  build_define_list(options);
  s.suffixMode = is_suffix_mode(options);

  configure_mirror_source(options, options.mirrorSource);
  configure_mirror_region(options, options.mirrorRegion);
  prepare_target_settings(options);

  if (options.listingFile && !options.listingFile->fullPath().empty()) {
    s.listing = true;
    s.listingStream = options.listingFile->stream();
    if (s.listingStream)
      std::fseek(s.listingStream, 0, SEEK_SET);
  }
  if (options.dependencyFile && !options.dependencyFile->fullPath().empty()) {
    s.dependency = true;
    s.dependencyPhony = options.dependencyPhony != 0;
    s.dependencyTarget = options.dependencyTarget;
    s.dependencyStream = options.dependencyFile->stream();
    if (s.dependencyStream)
      std::fseek(s.dependencyStream, 0, SEEK_SET);
  }

  apply_developer_options(options);

  if (!s.familySelected)
    put_message_arg(50808, 0, "");
  s.codeGenerationFamily = s.zm16 ? 0 : 1;

  s.objectFile = options.objectFile;
  s.objectPath = getopt_outputfile();
  s.inputFile = options.inputFile;
  s.inputPath = getopt_inputfile();
  if (s.inputPath.empty()) {
    as_error().putMessage(50540, 0, options.sourceName.c_str());
    abort_assembly(1);
  }
  return s.inputPath;
}

void apply_developer_options(AssemblyOptions &options) {
  AssemblySettings &s = g_settings;
  const uint8_t *d = options.developer;
  if (d[DevNoVersion])
    s.noVersionRecord = true;
  if (d[DevMacroListing])
    s.macroListing = true;
  if (d[DevDebug3] || d[DevDebug1234])
    s.debugInformation = true;
  if (d[DevRelaPrint])
    s.relocationTrace = true;
  if (d[DevPrintError])
    s.printErrorMessage = true;
  if (d[DevDebugError])
    s.debugError = true;
  if (d[DevDebugComment])
    s.debugComment = true;
  if (d[DevDebugPrint])
    s.debugPrint = true;
  if (d[DevConvertZm16])
    s.convertZm16Rela = true;
  as_error().printErrorMessage = s.printErrorMessage;
  as_error().debugError = s.debugError;
  if (!options.db2File.empty()) {
    std::string db2 = combine_path(options.currentFolder, options.db2File);
    if (is_file(db2))
      read_db2_file(db2);
  }
}

bool parse_define_value(const std::string &text, int32_t &value) {
  uint32_t v = 0;
  value = 0;
  if (text.empty() || text == "0")
    return true;
  size_t i = 0;
  int base = 10;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    base = 2;
    i = 2;
  } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  } else if (text[0] == '0') {
    base = 8;
    i = 1;
  }
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    if (digit >= base)
      return false;
    v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
  }
  value = static_cast<int32_t>(v);
  return true;
}

void build_define_list(AssemblyOptions &options) {
  g_settings.defineSymbols.clear();
  g_settings.defineSymbols.reserve(options.defines.size());
  for (const auto &pair : options.defines) {
    const std::string &text = pair.second;
    int32_t value = 0;
    if (text.empty()) {
      value = 1;
    } else if (text[0] == '-') {
      if (!parse_define_value(text.substr(1), value))
        value = 0;
      value = static_cast<int32_t>(0u - static_cast<uint32_t>(value));
    } else if (!parse_define_value(text, value)) {
      value = 0;
    }
    g_settings.defineSymbols.push_back({pair.first, value});
  }
}

// ---- getters ----

std::string get_cpuname() {
  return std::string();
}
std::string get_currentpath() {
  return g_options ? g_options->currentFolder : std::string();
}
std::string get_locale_str() {
  return g_options ? g_options->localeText : std::string();
}
std::string get_serisename() {
  return g_options ? g_options->seriesText : std::string();
}

std::string getopt_inputfile() {
  return g_options && g_options->inputFile ? g_options->inputFile->fullPath() : std::string();
}

std::string getopt_outputfile() {
  return g_options && g_options->objectFile ? g_options->objectFile->fullPath() : std::string();
}

std::string hvb_command_line(const AssemblyOptions &options) {
  const std::string &line = options.processCommandLine;
  size_t blank = line.find(' ');
  return blank == std::string::npos ? line : line.substr(blank + 1);
}

void set_original_source_name_type(const AssemblyOptions &options) {
  if (options.sourceName.empty())
    return;
  g_originalSourceName = options.sourceName;
  g_asmType = is_asm_type(options.sourceName) ? 1 : 0;
}

const char *get_original_source_name() {
  return g_originalSourceName.c_str();
}

void set_source_name(const std::string &name) {
  g_originalSourceName = name;
  update_asm_type(name);
}

bool is_asm_type(const std::string &fileName) {
  if (fileName.empty())
    return false;
  std::string extension = get_extension(fileName);
  return extension != "C" && extension != "c";
}

int32_t get_asm_type() {
  return g_asmType;
}
void update_asm_type(const std::string &fileName) {
  g_asmType = is_asm_type(fileName) ? 1 : 0;
}
uint8_t get_debug_flag() {
  return g_settings.debugInformation ? 1 : 0;
}
void set_debug_flag(uint8_t on) {
  g_settings.debugInformation = on != 0;
}
bool is_suffix_mode(const AssemblyOptions &options) {
  return options.namingMode == "suffix";
}

// ---- product identification ----

std::string assembler_product_id() {
  return std::string(g_settings.zm16 ? "AS-ZM " : "AS-QK ") + "V2.05.00.04";
}

std::string tool_version_text() {
  return assembler_product_id();
}

std::string compiler_version_text() {
  if (g_compilerVersionText.empty())
    g_compilerVersionText = g_settings.zm16 ? "CC-ZM VX.XX.XX.XX" : "CC-QK VX.XX.XX.XX";
  return g_compilerVersionText;
}

void set_compiler_version_text(const std::string &text) {
  if (!text.empty())
    g_compilerVersionText = text;
}

// ---- listing parameter texts ----

namespace {

int locale_type(const std::string &localeText) {
  if (localeText == ".932")
    return 2;
  if (localeText == ".20932")
    return 3;
  if (localeText == ".65001")
    return 4;
  if (localeText == ".950")
    return 5;
  if (localeText == ".936")
    return 6;
  return 1;
}

// Code page of a character-set type; type 1 (none) keeps the run's code page.
int type_code_page(int type) {
  switch (type) {
  case 2:
    return 932;
  case 3:
    return 20932;
  case 4:
    return 65001;
  case 5:
    return 950;
  case 6:
    return 936;
  default:
    return g_options ? g_options->codePage : process_code_page();
  }
}

std::string convert_for_listing(const std::string &text) {
  std::string out;
  int from = type_code_page(locale_type(g_options ? g_options->localeText : std::string()));
  if (!convert_code_page(text, from, type_code_page(g_settings.characterSetType), out)) {
    put_message(50201);
    return std::string();
  }
  return out;
}

} // namespace

std::string filter_listing_options(const std::string &text) {
  int type = locale_type(g_options ? g_options->localeText : std::string());
  std::string utf8;
  if (!convert_code_page(text, type_code_page(type), 65001, utf8))
    utf8 = text;
  static const char *const dropped[] = {"-v",        "-version",   "-asm_option", "-Xasm_option",
                                        "-msg_lang", "-Xmsg_lang", "+h",          "+help"};
  std::string kept;
  std::string token;
  bool inQuote = false;
  auto flush = [&]() {
    if (token.empty())
      return;
    size_t start = token[0] == '"' ? 1 : 0;
    bool drop = false;
    for (const char *prefix : dropped)
      if (token.compare(start, std::string(prefix).size(), prefix) == 0)
        drop = true;
    if (!drop)
      kept += token + " ";
    token.clear();
  };
  for (char c : utf8) {
    if (c == '"')
      inQuote = !inQuote;
    if (!inQuote && (c == ' ' || c == '\t')) {
      flush();
      continue;
    }
    token += c;
  }
  flush();
  std::string out;
  if (!convert_code_page(kept, 65001, type_code_page(type), out))
    out = kept;
  return out;
}

std::string command_line_parameter_text() {
  if (!g_settings.commandLineTextSet)
    return std::string();
  return convert_for_listing(filter_listing_options(g_settings.commandLineText));
}

bool has_command_file_text() {
  return g_options && g_options->subcommandTextRecorded;
}

std::string command_file_parameter_text() {
  if (!has_command_file_text())
    return std::string();
  return convert_for_listing(filter_listing_options(g_options->subcommandText));
}

bool is_OutputOptionList() {
  if (!has_command_file_text())
    return true;
  const std::string &path = g_options->firstSubcommandFile;
  size_t separators = 0;
  for (char c : path)
    if (c == '/' || c == '\\')
      ++separators;
  if (separators < 2)
    return true;
  size_t last = path.find_last_of("/\\");
  size_t before = path.find_last_of("/\\", last - 1);
  std::string folder = path.substr(before == std::string::npos ? 0 : before + 1,
                                   last - (before == std::string::npos ? 0 : before + 1));
  std::string name = path.substr(last + 1);
  bool driverFile = folder.compare(0, 5, "$qkcc") == 0 && name.size() >= 4 &&
                    name.compare(name.size() - 4, 4, ".cmd") == 0;
  return !driverFile;
}

void free_statement_lists() {}

} // namespace LibAsm
