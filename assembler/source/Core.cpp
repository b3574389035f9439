// Source processing as pass control drives it: per-file state, the source text and pass 1.
#include "AssemblerCore.h"

#include <memory>

#include "AsmContext.h"
#include "Files.h"
#include "Lexer.h"
#include "Messages.h"
#include "Mnemonic.h"
#include "Options.h"
#include "Parser.h"
#include "Pass1.h"
#include "PassControl.h"
#include "Paths.h"
#include "Sections.h"
#include "SourceReader.h"
#include "TokenContainer.h"

namespace LibAsm {

namespace {

// Owns the context that set_asm_context registers as a raw pointer, so destroy_asm_context clears
// that registration before it deletes the object.
std::unique_ptr<AsmContext> g_context;

int hook_line() {
  return source_line_number();
}

} // namespace

// Empties what one source leaves behind, then installs the hooks that give messages the current
// line, the include name and whether a condition is skipping lines.
void reset_statement_state() {
  init_pass_state();
  clear_file_flags();
  token_container().clear();
  clear_include_chain();
  AsError &error = as_error();
  error.hooks.currentLine = hook_line;
  error.hooks.includeFileName = included_name_as_written;
  error.hooks.skippingLines = is_cond_skipping;
}

void create_asm_context(AssemblyOptions &options) {
  g_context.reset(new QK500AsmContext(&options));
  set_asm_context(g_context.get());
}

void destroy_asm_context() {
  set_asm_context(nullptr);
  g_context.reset();
}

void create_expression_pool() {
  release_expression_pool();
}

void reset_source_text() {
  source_reader().releaseLoadedTexts();
  if (lexer())
    lexer()->clearScanPositions();
}

void load_source_text(AssemblyOptions &options) {
  InputFile *input = options.inputFile;
  std::string text;
  int charset = assembly_settings().characterSetType;
  // The UTF-8 mark is looked for only under character sets 1 and 4. Its three bytes are then left
  // out by the mapped load and by readAll alike.
  bool skipBom = input && input->isOpen() && (charset == 1 || charset == 4) && input->hasUtf8Bom();
  bool mapped = input && input->isOpen() &&
                source_reader().loadMapped(fileno(input->stream()), skipBom ? 3 : 0);
  // Mapping comes first and reading the whole file is the fallback. If that fails too, the message
  // is followed by loading whatever text holds, which is empty for a file that is not open.
  if (!mapped) {
    if (!input || !input->isOpen() || !input->readAll(text, skipBom))
      put_message_arg(50503, 0, options.sourceName.c_str());
    source_reader().loadText(std::move(text));
  }
  current_file().name = options.sourceName;
  current_file().folderAsWritten = get_folder_name(options.sourceName);
}

void release_source_text() {
  // Scan positions point into the loaded texts: they go with them.
  source_reader().releaseLoadedTexts();
  if (lexer())
    lexer()->clearScanPositions();
  token_container().clear();
  clear_include_chain();
  release_pass_state();
}

void release_source_text_after_parse() {
  // Only the listing and the relocation trace read a record's source line after pass 1.
  const AssemblySettings &settings = assembly_settings();
  if (settings.listing || settings.relocationTrace)
    return;
  // The line texts go before the loaded texts are released, so that none is left over from a
  // released text.
  forget_line_texts();
  source_reader().releaseLoadedTexts();
  if (lexer())
    lexer()->clearScanPositions();
  // Unlike release_source_text, this keeps the include chain and the pass state.
  token_container().clear();
}

void reset_line_reader() {
  token_container().clear();
}

void register_reserved_words() {
  reset_symbol_table();
}

void create_family_lexer() {
  create_lexer();
}

void release_statement_lists() {
  intermediate_code().clear();
}

void pass1_parse() {
  pass1();
}

} // namespace LibAsm
