// A fresh front-end state with one translation unit and its file scope pushed, for tests
// that drive the symbol table, the scope stack and lookup through their interfaces.
// Diagnostics go to a temporary file that the test reads back.
#pragma once

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "decls.h"
#include "error.h"
#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "lookup.h"
#include "mem.h"
#include "run_reset.h"
#include "scope_stk.h"
#include "srcpos.h"
#include "stubs.h"
#include "symbol_tbl.h"
#include "target.h"
#include "trans_unit.h"
#include "types.h"

struct a_symbol_test_env {
  FILE *diagnostics = nullptr;
  a_source_file_ptr primary = nullptr;

  // Source lines: sequence number n is line n of "t.c"; numbers 1000 to 1999 are
  // lines 1 to 1000 of the included "h.h".
  void start(int mode = lm_ansi_c) {
    // A test may start several units: the memory of the one before is given back.
    release_run_memory();
    forget_released_run_state();
    set_option_defaults();
    language_mode = mode;
    set_target_defaults();
    target_init();
    init_error_module();
    diagnostics = std::tmpfile();
    error_output = diagnostics;
    trans_unit_preinit();
    il_one_time_init();
    sym_tbl_init();
    decls_one_time_init();
    lookup_one_time_init();
    scope_stk_one_time_init();
    trans_unit_one_time_init();
    init_trans_unit_module();
    mem_manage_init();
    reset_symbol_table();
    scope_stk_init();
    curr_unit_is_primary = 1;
    start_new_trans_unit(nullptr, 1);
    mem_manage_unit_init();
    il_unit_init();
    init_symbol_table_for_unit();
    scope_stk_unit_init();
    // The lowering's unit state (the bodies waiting for the file scope live in its memory).
    lower_il_unit_init();
    add_source_file(nullptr, 1, 1, "t.c", nullptr, nullptr, &primary, false, false, false, false,
                    false, false);
    a_source_file_ptr header = nullptr;
    add_source_file(primary, 1000, 1, "h.h", nullptr, nullptr, &header, true, false, false, false,
                    false, false);
    close_source_file(header, 1999);
    add_seq_lookup_record(primary, 2000, 2000);
    new_il_region(sck_file, static_cast<unsigned long>(file_scope_number), nullptr);
    push_file_scope(0);
  }

  std::string output() {
    std::fflush(diagnostics);
    std::rewind(diagnostics);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, diagnostics)) > 0)
      text.append(buffer, n);
    std::fseek(diagnostics, 0, SEEK_END);
    return text;
  }

  ~a_symbol_test_env() {
    error_output = stderr;
    if (diagnostics != nullptr)
      std::fclose(diagnostics);
  }
};

inline a_source_position line_pos(unsigned line) {
  a_source_position p = {static_cast<a_seq_number>(line), 1};
  return p;
}

inline a_locator locator_for(const char *name, unsigned line = 1) {
  a_locator l = empty_locator;
  lookup_symbol_header(name, std::strlen(name), &l);
  l.position = line_pos(line);
  return l;
}

// Looks a name up from the current scope.
inline a_symbol *lookup(const char *name, unsigned long flags = 0) {
  a_locator l = locator_for(name);
  return id_lookup(&l, flags);
}

// Adds base as the last direct base class of derived.
inline void add_base(a_type_ptr derived, a_type_ptr base) {
  // In the unit's memory, given back with it.
  a_base_class *b = new (alloc_il_entry_in_region_one(sizeof(a_base_class))) a_base_class();
  b->type = base;
  b->derived_class = derived;
  b->is_direct = 1;
  a_base_class_ptr *tail = &derived->variant.class_struct_union.extra_info->base_classes;
  while (*tail != nullptr)
    tail = &(*tail)->next;
  *tail = b;
}

// Declares a variable of type int at the current depth.
inline a_symbol *declare_variable(const char *name, unsigned line, a_storage_class sc = sc_auto,
                                  int depth = -2) {
  a_locator l = locator_for(name, line);
  a_boolean quiet = false;
  a_symbol *s =
      enter_symbol_for_locator(sk_variable, &l, depth == -2 ? scope_stk_top : depth, &quiet);
  a_variable_ptr v = alloc_variable(sc);
  v->type = integer_type(ik_int);
  link_symbol_and_il_entry(s, v);
  return s;
}

// Runs code whose internal error ends the process, with diagnostics on standard error.
template <typename F> void die_loudly(F code) {
  error_output = stderr;
  code();
}
