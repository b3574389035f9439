// Wrap-up of the translation units and the closing of the front end's output files.
#include <cstdio>

#include "error.h"
#include "fe_init.h"
#include "fe_options.h"
#include "host.h"
#include "stubs.h"

void fe_wrapup() {
  if (language_mode == lm_cplusplus) wrapup_template_instantiations();
  if (list_macros) list_macro_definitions();
  wrapup_all_units();
  check_pending_assertion();
  close_output_file_checked(&preprocessing_output, error_text(1513));
  // These side files were closed without a check; a lost buffer would leave a truncated
  // file behind a successful run, so their closing is checked like the others.
  close_output_file_checked(&tentative_info_output, "tentative information");
  close_output_file_checked(&navigation_output, "navigation");
  close_output_file_checked(&dependency_output, "dependency");
  close_output_file_checked(&macrodebug_output, "macro debug");
  close_output_file_checked(&inl_asm_output, "inline asm");
  write_section_data_file();
  close_output_file_checked(&raw_listing, error_text(1514));
  close_output_file_checked(&xref_output, error_text(1515));
  il_generation_in_progress = 0;
}

void fe_final_cleanup() { free_all_regions(); }
