// Starts the IL of a primary translation unit in-process, the way the front end's
// start-up does, for the IL, type and target-model tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cmd_line.h"
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "mem.h"
#include "run_reset.h"
#include "srcpos.h"
#include "target.h"
#include "trans_unit.h"
#include "types.h"

// Everything written to a temporary stream so far.
inline std::string read_all(FILE *f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    text.append(buf, n);
  return text;
}

// Type builders the IL tests share.
inline a_type_ptr ptr(a_type_ptr t) { return make_pointer_type(t, 0); }
inline a_type_ptr t_int() { return integer_type(ik_int); }

// Runs the start-up steps up to the unit's file-scope region for one family.
inline void start_primary_unit(a_target_family family = tf_qk500, int mode = lm_ansi_c) {
  init_error_module();
  set_option_defaults();
  language_mode = mode;
  microsoft = 0;
  target_family = family;
  cpu_selected = 1;
  set_target_defaults();
  // A test may start several units: the memory of the one before is given back.
  release_run_memory();
  forget_released_run_state();
  apply_target_family_defaults();
  target_one_time_init();
  il_one_time_init();
  il_generation_in_progress = 1;
  mem_manage_one_time_init();
  mem_manage_init();
  target_init();
  mem_manage_unit_init();
  il_unit_init();
  new_il_region(sck_file, 0, nullptr);
}

// A fixture that starts a QK500 C unit before every test.
class IlTest : public ::testing::Test {
 protected:
  void SetUp() override { start_primary_unit(); }
};
