// The front end's main sequence: one source file from entry to exit status.
#include <cstdio>

#include "c_gen.h"
#include "cmd_line.h"
#include "error.h"
#include "fe_init.h"
#include "fe_options.h"
#include "host.h"
#include "ide_info.h"
#include "misra_info.h"
#include "section_table.h"
#include "stubs.h"

namespace {
bool no_error() {
  return total_error_count() == 0;
}
} // namespace

void front_end_main(int argc, char **argv) {
  error_output = stderr;
  fe_preinit();
  a_timer_record total_start, front_start, front_end, back_start, back_end, total_end;
  record_time(&total_start);
  process_command_line(argc, argv);
  fe_one_time_init();
  if (timing)
    record_time(&front_start);
  init_trans_unit_module();
  process_trans_unit(primary_source_file_name, 1, nullptr);
  if (no_error()) {
    if (misra2012_info_file != nullptr)
      write_misra2012_information();
    if (no_error())
      write_usage_record();
  }
  fe_wrapup();
  if (timing) {
    record_time(&front_end);
    print_elapsed_time("Front end time", &front_start, &front_end);
  }
  if (no_error())
    finish_register_group_ranges();
  if (!no_error())
    no_code_gen = 1;
  if (!no_code_gen) {
    if (timing)
      record_time(&back_start);
    generate_c_text();
    if (timing) {
      record_time(&back_end);
      print_elapsed_time("Back end time", &back_start, &back_end);
    }
  }
  if (no_error() && desk_bay_info_file != nullptr)
    write_ide_info_file();
  setup_file_name_conversion();
  unsigned first_count = 0, second_count = 0;
  if (no_error() && cif) {
    DWARF2_open_for_symbol_ids();
    ConvertMain(output_file_name, init_data_file, blk_file, &first_count, &second_count);
    DWARF2_close_for_symbol_ids();
  }
  write_file_name_list(first_count, second_count);
  release_file_name_conversion();
  fe_final_cleanup();
  int status = error_count != 0 ? status_errors : warning_count != 0 ? status_warnings : status_ok;
  if (timing) {
    record_time(&total_end);
    print_elapsed_time("Total compilation time", &total_start, &total_end);
  }
  exit_with_status(status);
}

void front_end_entry(int argc, char **argv) {
  front_end_main(argc, argv);
}
