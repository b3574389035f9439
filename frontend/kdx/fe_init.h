// Initialisation orders of the front end and the keyword entry of each translation unit.
#pragma once

#include <ctime>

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
void enter_keyword_variants(int token, const char *text);

extern int scope_depth;      // -1 before the first scope is pushed
extern int ide_record_count; // development-environment records
extern const char *object_file_name;
extern time_t compilation_time;   // when the compilation started
extern int misra2012_info_switch; // the MISRA C:2012 information is collected
extern int pch_loaded;            // a precompiled header was loaded for this unit

void fe_wrapup();
void wrapup_all_units();
void fe_final_cleanup();
void front_end_main(int argc, char **argv);
