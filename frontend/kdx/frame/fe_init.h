// Initialisation orders of the front end and the keyword entry of each translation unit.
#pragma once

#include <ctime>

#include "il.h"

void fe_preinit();
void fe_one_time_init();
void fe_init_for_compilation();
void fe_init_per_unit(int primary);
void open_preprocessing_output();
void start_source_for_pch(int primary);
void start_source(int primary);
void fe_wrapup_trans_unit(int primary);
void enter_keywords();
void enter_type_trait_keywords();
void enter_reserved_identifier(const char *text);
void enter_keyword_variants(int token, const char *text);
// How messages spell the inline keyword ("_inline" for the N22D family).
extern const char *inline_keyword_spelling;
// Token code of a reserved identifier (a keyword symbol that reads as an identifier).
const int reserved_identifier_token = 259;

extern int scope_depth;      // -1 before the first scope is pushed
extern int ide_record_count; // development-environment records
extern const char *object_file_name;
extern time_t compilation_time;   // when the compilation started
extern int misra2012_info_switch; // the MISRA C:2012 information is collected
extern int pch_loaded;            // a precompiled header was loaded for this unit
extern void *ide_scope;           // development-environment scope of the unit, or none

// The language the IL was built under; kept with the IL header for the converter.
struct an_il_language_description {
  int plain_char_signed;
  int cplusplus;
  int c99;
  int kr_c;
  int cfront_independent_cpp; // C++ without a cfront compatibility mode
  long pack_alignment;
  int microsoft;
  long microsoft_version;
  int templates_parsed;
};
extern an_il_language_description il_language_description;
void fill_il_language_description();

// Version text of the IL header.
extern const char il_version_text[];

// Class types made for every C++ unit: "type_info" for run-time type information and, in
// Microsoft mode, the struct "_GUID".
extern a_type_ptr type_info_type;
extern a_type_ptr guid_type;

void fe_wrapup();
void wrapup_all_units();
void externalize_static_entities(an_il_scope_ptr scope);
void fe_final_cleanup();
// Gives back what a run keeps until its end (memory regions, macro definitions, spellings,
// section names, name lists, copied texts), for a harness that runs the front end again in
// the same process. Pointers into that memory are left dangling until the next run sets
// them up again.
void release_front_end_run();
void front_end_main(int argc, char **argv);
