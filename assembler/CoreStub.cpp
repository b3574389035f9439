// Stand-ins for the assembler's core: the passes accept every source and produce no code.
// The frame (options, messages, files, pass control) is complete around them.
#include <cstdio>

#include "AssemblerCore.h"
#include "Files.h"
#include "Messages.h"
#include "Options.h"
#include "PassControl.h"
#include "Paths.h"

namespace LibAsm {

namespace {
AssemblyOptions *g_options = nullptr;
std::string g_sourceText;
} // namespace

void reset_statement_state() {}
void create_asm_context(AssemblyOptions &options) {
  g_options = &options;
}
void destroy_asm_context() {
  g_options = nullptr;
}
void create_expression_pool() {}
void release_expression_pool() {}
void reset_source_text() {
  g_sourceText.clear();
}

void load_source_text(AssemblyOptions &options) {
  InputFile *input = options.inputFile;
  if (!input || !input->isOpen() || !input->readAll(g_sourceText, false))
    put_message_arg(50503, 0, options.sourceName.c_str());
}

void release_source_text() {
  g_sourceText.clear();
}
void reset_macro_state() {}
void release_macro_state() {}
void reset_line_reader() {}
void create_symbol_table() {}
void release_symbol_table() {}
void reset_section_state() {}
void register_reserved_words() {}
void create_family_lexer() {}
void configure_mirror_source(AssemblyOptions &, int) {}
void configure_mirror_region(AssemblyOptions &, int) {}
void prepare_target_settings(AssemblyOptions &) {}
void release_statement_lists() {}

void write_dependency_line(const std::string &fileName, bool phony) {
  std::FILE *stream = assembly_settings().dependencyStream;
  if (!stream) {
    put_message_arg(50808, 0, "");
    return;
  }
  std::string escaped = escape_blanks(fileName);
  std::fprintf(stream, "%s: %s\n", assembly_settings().dependencyTarget.c_str(), escaped.c_str());
  if (phony)
    std::fprintf(stream, "%s:\n", escaped.c_str());
}

void reset_output_state() {}
void reset_object_state() {}
void reset_listing_state() {}
void read_db2_file(const std::string &) {}
void discard_output_temp() {}

void pass1_parse() {}
void pass2_expand() {}
void pass3_output() {}

} // namespace LibAsm
