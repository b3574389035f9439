#pragma once
// What pass control calls of the assembler's core (source processing, encoding and object
// output). CoreStub.cpp holds stand-ins until the core is built; the core replaces it.
#include <string>

namespace LibAsm {

struct AssemblyOptions;

// Source processing.
void reset_statement_state();
void create_asm_context(AssemblyOptions &options);
void destroy_asm_context();
void create_expression_pool();
void release_expression_pool();
void reset_source_text();
// Reads the whole input into memory; reports 50503 when it cannot.
void load_source_text(AssemblyOptions &options);
void release_source_text();
// Frees the source text once pass 1 is done, unless the listing or the relocation trace
// still reads the records' lines.
void release_source_text_after_parse();
void reset_macro_state();
void release_macro_state();
void reset_line_reader();
void create_symbol_table();
void release_symbol_table();
void reset_section_state();
void register_reserved_words();
void create_family_lexer();
void configure_mirror_source(AssemblyOptions &options, int value);
void configure_mirror_region(AssemblyOptions &options, int value);
void prepare_target_settings(AssemblyOptions &options);
void release_statement_lists();
// Writes "<target>: <file>" (and "<file>:" with `phony`) to the dependency stream.
void write_dependency_line(const std::string &fileName, bool phony);

// Encoding and object output.
void reset_output_state();
void reset_object_state();
void reset_listing_state();
void read_db2_file(const std::string &path);
void discard_output_temp();

// The three passes over one input file.
void pass1_parse();
void pass2_expand();
void pass3_output();

} // namespace LibAsm
