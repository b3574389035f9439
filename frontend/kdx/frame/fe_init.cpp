// Initialisation of the front end: before the command line, once after it, per
// compilation and per translation unit, and the keywords of the language and family.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "misra_info.h"
#include "ms_attributes.h"
#include "class_decl.h"
#include "decl_misra.h"
#include "cmd_line.h"
#include "error.h"
#include "fe_init.h"
#include "symbol_tbl.h"
#include "fe_options.h"
#include "filename.h"
#include "host.h"
#include "ide_info.h"
#include "il_scopes.h"
#include "keyword_table.h"
#include "lexical.h"
#include "macro.h"
#include "mem.h"
#include "overload.h"
#include "srcpos.h"
#include "pp_text.h"
#include "precompiled_header.h"
#include "pragma.h"
#include "pragma_target.h"
#include "section_table.h"
#include "statements.h"
#include "stubs.h"
#include "trans_copy.h"
#include "target.h"
#include "token_cache.h"

int scope_depth = -1;
int ide_record_count;
const char *object_file_name;
int misra2012_info_switch;
time_t compilation_time;
// Set by start_source when a header was loaded for the primary unit; fe_init_per_unit clears it
// for the others.
int pch_loaded;
void *ide_scope;
// A snapshot of the switches taken once per compilation; changing a switch later does not reach
// it.
an_il_language_description il_language_description;
const char il_version_text[] = "3.10.1";
a_type_ptr type_info_type;
a_type_ptr guid_type;

// Sets the defaults that options may then override, so it has to run before the command line is
// processed; run later, it would wipe out settings such as near_far_model.
void fe_preinit() {
  mem_manage_preinit();
  host_envir_early_init();
  set_target_defaults();
  init_option_table_state();
  init_error_module();
  reset_pch_lists();
  scope_depth = -1;
  near_far_model = 1;
  far_data_pointers = 1;
  far_code_pointers = 1;
  reset_trans_unit_globals();
  reset_type_switches();
  misra_option_id = 0;
  misra_ignore_files_given = 0;
}

// Holds the work that is not repeated for a further compilation or unit. Variables whose value
// belongs to one translation unit are registered in this phase, by address and size.
void fe_one_time_init() {
  current_diag_position = null_source_position;
  target_one_time_init();
  host_envir_unit_init();
  class_decl_one_time_init();
  decl_spec_one_time_init();
  decls_one_time_init();
  decl_spec_pch_init();
  register_error_pch_variables();
  exprutil_one_time_init();
  il_to_str_one_time_init();
  il_one_time_init();
  lookup_one_time_init();
  layout_one_time_init();
  lexical_one_time_init();
  macro_one_time_init();
  mem_manage_one_time_init();
  // Each unit has its own file-scope region; a switch between units must bring it along.
  f_register_trans_unit_variable(&file_scope_region_number, sizeof file_scope_region_number, 0);
  init_pch_buffers();
  pragma_one_time_init();
  preproc_one_time_init();
  statements_one_time_init();
  symbol_ref_one_time_init();
  sym_tbl_init();
  scope_stk_one_time_init();
  templates_one_time_init();
  trans_copy_one_time_init();
  trans_unit_one_time_init();
  trans_corresp_one_time_init();
  lower_il_one_time_init();
  lower_c99_one_time_init();
  lower_name_one_time_init();
  ide_record_count = 0;
}

// Without an output name the text goes to stdout, which is not registered for removal after a
// failure.
void open_preprocessing_output() {
  if (output_file_name == nullptr) {
    preprocessing_output = stdout;
    return;
  }
  int failed = 0, bad = 0;
  preprocessing_output = open_file(output_file_name, 0, 0, &failed, &bad);
  // open_file reports two kinds of failure; bad is tested first and so decides the message if both
  // are set.
  if (bad)
    catastrophic_error_no_pos_with_str(563, output_file_name);
  if (failed)
    catastrophic_error_no_pos_with_str(564, output_file_name);
  remove_output_on_failure(output_file_name);
}

// Reads the option switches, so these must be final. Integer switches are reduced to true or
// false: a value of 2 is stored as true.
void fill_il_language_description() {
  an_il_language_description &d = il_language_description;
  bool cpp = language_mode == lm_cplusplus;
  d.plain_char_signed = signed_chars != 0;
  d.cplusplus = cpp;
  d.c99 = c99 != 0;
  d.kr_c = language_mode == lm_kr_c;
  d.cfront_independent_cpp = cpp && !cfront_2_1 && !cfront_3_0;
  d.pack_alignment = pack_alignment;
  d.microsoft = microsoft != 0;
  d.microsoft_version = microsoft_version;
  d.templates_parsed = pch_mode != 0 && parse_templates;
}

void fe_init_for_compilation() {
  // The time is read once. The stamp used for the date and time macros, compilation_time and the
  // number given to ide_info_init all come from it, so they cannot disagree.
  time_t now = std::time(nullptr);
  compilation_time = now;
  char text[32];
  ctime_r(&now, text);
  // ctime form: 24 characters and a newline.
  std::memcpy(compilation_time_stamp, text, sizeof compilation_time_stamp - 1);
  compilation_time_stamp[sizeof compilation_time_stamp - 1] = '\0';
  il_generation_in_progress = 1;
  // Cleared before the modules are set up, so that a message given during their set-up still
  // counts.
  remark_count = warning_count = error_count = catastrophe_count = 0;
  reset_error_module_for_unit();
  mem_manage_init();
  host_envir_compilation_init();
  object_file_name = replace_file_suffix(primary_source_file_name, ".obj");
  il_init();
  il_walk_init();
  lexical_init();
  sym_tbl_reset();
  scope_stk_init();
  class_decl_init();
  layout_init();
  decl_spec_init();
  templates_init();
  trans_corresp_init();
  exprutil_init();
  lookup_init();
  macro_init();
  statements_init();
  init_pch_for_unit();
  pragma_init();
  preproc_init();
  target_init();
  const_ints_init();
  float_pt_init();
  DWARF2_init();
  if (desk_bay_info_file != nullptr) {
    find_installation_directory();
    // The time is passed as its low and high 32 bits, because unsigned long may hold no more:
    // 0x100000005 gives 5 and 1.
    unsigned long long t = static_cast<unsigned long long>(compilation_time);
    ide_info_init(static_cast<unsigned long>(t & 0xFFFFFFFFu), static_cast<unsigned long>(t >> 32));
  }
  lower_il_init();
  lower_c99_init();
  lower_name_init();
  ms_attrib_init();
  fill_il_language_description();
  ide_scope = nullptr;
  // Also with "no_preproc_only": the preprocessed text is written and compiling goes on.
  if (preprocessed_text || dependencies || list_macros)
    open_preprocessing_output();
}

namespace {

// K&R C counts here too, since only C++ and the c99 switch are excluded.
bool c_not_c99() {
  return language_mode != lm_cplusplus && !c99;
}

// Decides from the switches and the target family whether a table row applies in this run. A
// condition without a case reaches the final return, and its rows are left out; a new enumerator
// therefore needs a case here.
bool keyword_condition_holds(a_keyword_condition c) {
  bool cpp = language_mode == lm_cplusplus;
  a_target_family f = target_family;
  switch (c) {
  case kc_always:
    return true;
  case kc_not_kr:
    return language_mode != lm_kr_c;
  case kc_c99:
    return c99 != 0;
  case kc_c99_not_qk500_zm16:
    return c99 && f != tf_qk500 && f != tf_zm16;
  case kc_c99_not_qk500_zm16_gkp:
    return c99 && f != tf_qk500 && f != tf_zm16 && f != tf_gkp;
  case kc_c99_not_gkp:
    return c99 && f != tf_gkp;
  case kc_fixed_point:
    return fixed_point != 0;
  case kc_fixed_point_c99_not_gkp:
    return fixed_point && c99 && f != tf_gkp;
  case kc_restrict:
    return restrict != 0;
  case kc_c99_or_cpp0x:
    return c99 || cpp0x;
  case kc_j9:
    return f == tf_j9;
  case kc_j9_or_xq:
    return f == tf_j9 || f == tf_xq;
  case kc_xq:
    return f == tf_xq;
  case kc_j9_cpu_above_9:
    return f == tf_j9 && target_cpu_value > 9;
  case kc_j9_old_j9c:
    return f == tf_j9 && old_j9c_switches[0];
  case kc_n22d:
    return f == tf_n22d;
  case kc_n22d_near_far:
    return f == tf_n22d && near_and_far_keyword;
  case kc_n22d_c_not_c99:
    return f == tf_n22d && c_not_c99();
  case kc_vt:
    return f == tf_vt;
  case kc_vt_c_not_c99:
    return f == tf_vt && c_not_c99();
  // check has one value at a time, so rows of this condition and of the next are never entered
  // together.
  case kc_vt_check_nz:
    return f == tf_vt && check == 1;
  case kc_vt_check_j9cc:
    return f == tf_vt && check == 2;
  case kc_qk500_c_not_c99_not_strict:
    return f == tf_qk500 && c_not_c99() && !strict;
  case kc_qk500_c_not_c99:
    return f == tf_qk500 && c_not_c99();
  case kc_qk500_fp16:
    return f == tf_qk500 && fp16;
  case kc_zm16:
    return f == tf_zm16;
  // Excludes kc_zm16_c_not_c99_legacy_a through strict: with legacy_syntax_a on in C before C99,
  // exactly one of the two holds.
  case kc_zm16_strict_legacy_a:
    return f == tf_zm16 && c_not_c99() && strict && legacy_syntax_a;
  case kc_zm16_c_not_c99_not_strict:
    return f == tf_zm16 && c_not_c99() && !strict;
  case kc_zm16_c_not_c99_legacy_a:
    return f == tf_zm16 && c_not_c99() && !strict && legacy_syntax_a;
  case kc_zm16_legacy_a:
    return f == tf_zm16 && legacy_syntax_a;
  case kc_zm16_legacy_a_not_strict:
    return f == tf_zm16 && legacy_syntax_a && !strict;
  case kc_zm16_legacy_b:
    return f == tf_zm16 && legacy_syntax_b;
  case kc_zm16_legacy_c:
    return f == tf_zm16 && legacy_syntax_c;
  case kc_gkp:
    return f == tf_gkp;
  case kc_cpp:
    return cpp;
  case kc_cpp_anachronisms:
    return cpp && anachronisms;
  case kc_cpp_wchar_t:
    return cpp && wchar_t_keyword;
  // When bool is a typedef the keyword must stay out; in Microsoft mode fe_init_per_unit declares
  // the typedef instead.
  case kc_cpp_bool_keyword:
    return cpp && bool_option && !bool_is_typedef;
  case kc_cpp_bool:
    return cpp && bool_option;
  case kc_cpp_alternative_tokens:
    return cpp && alternative_tokens;
  // This condition and the next two hold in any C++ mode; keyword_reserved_instead then decides
  // between a keyword and a reserved identifier.
  case kc_cpp_rtti_or_reserved:
    return cpp;
  case kc_cpp_namespaces_or_reserved:
    return cpp;
  case kc_cpp_typename_or_reserved:
    return cpp;
  case kc_cpp_explicit:
    return cpp && explicit_option;
  case kc_cpp_export:
    return cpp && export_keyword;
  case kc_cpp0x:
    return cpp && cpp0x;
  case kc_microsoft:
    return microsoft != 0;
  case kc_microsoft_no_family_inline:
    return microsoft != 0 && f != tf_j9 && f != tf_vt && f != tf_zm16;
  case kc_microsoft_cpp:
    return cpp && microsoft != 0;
  }
  return false;
}

// Asked only once keyword_condition_holds has agreed, so it matters in C++ alone. With rtti off,
// for instance, a row of the first condition is entered as a reserved identifier and its own token
// is not used.
bool keyword_reserved_instead(a_keyword_condition c) {
  return (c == kc_cpp_rtti_or_reserved && !rtti) ||
         (c == kc_cpp_namespaces_or_reserved && !namespaces) ||
         (c == kc_cpp_typename_or_reserved && !typename_option);
}

} // namespace

// A text that begins with an underscore gains only the trailing form: "__restrict" adds
// "__restrict__". Any other text gains two, so "x" adds "__x" and "__x__".
void enter_keyword_variants(int token, const char *text) {
  std::string variants[3];
  int count = 0;
  if (text[0] == '_') {
    variants[count++] = std::string(text) + "__";
  } else {
    variants[count++] = std::string("__") + text;
    variants[count++] = std::string("__") + text + "__";
  }
  enter_keyword(token, text);
  for (int i = 0; i < count; ++i) {
    // The limit applies to the finished spelling: a plain text of 46 characters reaches 50 with
    // both pairs of underscores and is refused.
    if (variants[i].size() >= 50)
      internal_error("enter_keyword_variants: keyword too long");
    enter_keyword(token, variants[i].c_str());
  }
}

// A keyword of another mode: a keyword symbol that reads as an identifier and whose use
// gives message 560.
void enter_reserved_identifier(const char *text) {
  // The name has to be entered first, so that the lookup below finds its header.
  enter_keyword(reserved_identifier_token, text);
  a_symbol_header *header = find_symbol_header(text, std::strlen(text), nullptr);
  // One name can have several symbols, so kind and token together pick out the one just entered.
  // The kind is tested first because the keyword data belongs to keyword symbols only.
  for (a_symbol *s = header->symbols; s != nullptr; s = s->next)
    if (s->kind == sk_keyword && s->kind_data.keyword.token == reserved_identifier_token)
      s->supplement.message_number = 560;
}

// Enters 17 of the 20 names, and the 3 marked microsoft_only as well in Microsoft mode.
void enter_type_trait_keywords() {
  static const struct {
    int token;
    const char *text;
    bool microsoft_only;
  } traits[] = {{239, "__has_assign", true},
                {240, "__has_copy", true},
                {248, "__has_user_destructor", true},
                {241, "__has_nothrow_assign", false},
                {242, "__has_nothrow_constructor", false},
                {243, "__has_nothrow_copy", false},
                {244, "__has_trivial_assign", false},
                {245, "__has_trivial_constructor", false},
                {246, "__has_trivial_copy", false},
                {247, "__has_trivial_destructor", false},
                {249, "__has_virtual_destructor", false},
                {250, "__is_abstract", false},
                {251, "__is_base_of", false},
                {252, "__is_class", false},
                {253, "__is_convertible_to", false},
                {254, "__is_empty", false},
                {255, "__is_enum", false},
                {256, "__is_pod", false},
                {257, "__is_polymorphic", false},
                {258, "__is_union", false}};
  for (const auto &t : traits)
    if (!t.microsoft_only || microsoft)
      enter_keyword(t.token, t.text);
}

// Follows the target family; enter_keywords sets it again for each unit.
const char *inline_keyword_spelling = "inline";

void enter_keywords() {
  inline_keyword_spelling = target_family == tf_n22d ? "_inline" : "inline";
  // Rows are entered in table order, and the two groups below are tied to particular rows.
  for (int i = 0; i < keyword_row_count; ++i) {
    const a_keyword_row &row = keyword_rows[i];
    if (keyword_condition_holds(row.condition)) {
      if (keyword_reserved_instead(row.condition))
        enter_reserved_identifier(row.text);
      else
        enter_keyword(row.token, row.text);
    }
    // Keywords that depend on several switches at once follow their groups.
    if (row.condition == kc_always && std::strcmp(row.text, "__INFINITY__") == 0) {
      // Reached only through the kc_always row "__INFINITY__". If that row were renamed or given
      // another condition, neither the restrict variants nor the type traits would be entered.
      if (restrict_keyword_variants) {
        if (microsoft)
          enter_keyword(105, "__restrict");
        else
          enter_keyword_variants(105, "__restrict");
      }
      // The option turns the traits on in any mode; Microsoft mode brings them by itself from
      // version 1400, so 1310 without the option enters none.
      if (type_traits_helpers || (microsoft && microsoft_version >= 1400))
        enter_type_trait_keywords();
    }
    if (row.condition == kc_n22d_near_far) {
      // Tests the row's condition but not whether it held, so this family gets "_far" even with
      // near_and_far_keyword off; only "far" needs the switch.
      if (target_family == tf_n22d) {
        // The same spelling stands for one of two tokens, chosen by the CPU value: 156 for 1,
        // otherwise 157.
        int far_token = target_cpu_value == 1 ? 156 : 157;
        enter_keyword(far_token, "_far");
        if (near_and_far_keyword)
          enter_keyword(far_token, "far");
      }
    }
  }
}

// The class "type_info" kept for run-time type information and, in Microsoft mode, the
// struct "_GUID", both declared in the file scope.
static void declare_predeclared_class_types() {
  // The type is made in each C++ unit, but is declared in the file scope only in Microsoft mode
  // with ignore_std on; otherwise it is just held in type_info_type.
  type_info_type = make_predeclared_class_type("type_info", tk_class);
  if (microsoft) {
    if (ignore_std)
      declare_predeclared_class_type(type_info_type);
    guid_type = make_predeclared_class_type("_GUID", tk_struct);
    declare_predeclared_class_type(guid_type);
  }
}

// Works in stages: module state, then keywords and macros, then the file scope, and last the
// predeclared entities that go into that scope. A new step has to go after the stage it depends
// on.
void fe_init_per_unit(int primary) {
  current_diag_position = null_source_position;
  mem_manage_unit_init();
  reset_unique_translation_unit_id();
  il_unit_init();
  lexical_unit_init();
  sym_tbl_unit_init();
  scope_stk_unit_init();
  templates_unit_init();
  trans_corresp_unit_init();
  exprutil_unit_init();
  statements_unit_init();
  class_decl_unit_init();
  misra_declarations_unit_init();
  init_attribute_table();
  layout_unit_init();
  macro_unit_init();
  preproc_unit_init();
  // Only the primary unit's IL is lowered: a unit compiled for an exported template leaves the
  // lowering state (the bodies waiting for the file scope among it) as it was.
  if (primary) {
    lower_il_unit_init();
    lower_c99_unit_init();
  }
  // Precompiled headers serve the primary unit only; the mode itself is a setting of the
  // run and stays as it is for the primary unit's wrap-up.
  if (!primary)
    pch_loaded = 0;
  enter_keywords();
  define_predefined_macros(compilation_time_stamp);
  // The region comes first, then the scope. The check after them makes sure that the scope on top
  // is the one il_header names, since the declarations below rely on it.
  new_il_region(sck_file, 0, nullptr);
  push_file_scope(0);
  if (scope_stk_top < 0 || innermost_scope()->kind != ssk_file ||
      innermost_scope()->il_scope != il_header.file_scope)
    internal_error("fe_init_per_unit: file scope is not the scope of the current unit");
  curr_trans_unit->file_scope = il_header.file_scope;
  enter_predefined_named_address_spaces();
  if (language_mode == lm_cplusplus) {
    get_std_namespace_symbol(); // creates namespace std
    // With ignore_std the namespace is also declared, with an empty locator because no source text
    // names it.
    if (ignore_std) {
      a_locator std_locator = empty_locator;
      declare_std_namespace(&std_locator);
    }
    global_operator_new_or_delete_symbol(1);
    global_operator_new_or_delete_symbol(2);
    // Codes 3 and 4 depend on the mode and the switch, while 1 and 2 are requested in every C++
    // unit.
    if (!microsoft && array_new_and_delete) {
      global_operator_new_or_delete_symbol(3);
      global_operator_new_or_delete_symbol(4);
    }
    declare_predeclared_class_types();
  }
  declare_builtin_entities();
  // In Microsoft mode C gets its builtins for every family, C++ for all but tf_j9.
  if (microsoft) {
    if (language_mode != lm_cplusplus)
      declare_microsoft_c_builtins();
    else if (target_family != tf_j9)
      declare_microsoft_cpp_builtins();
    // Counterpart of kc_cpp_bool_keyword, which withholds the keyword under bool_is_typedef.
    if (bool_option && bool_is_typedef)
      declare_bool_typedef();
  }
  if (!primary) {
    // Both switches are shared by the whole run and nothing here sets them again, so the primary
    // unit must be initialised before any other.
    preprocessed_text = 0;
    preprocessing_only = 0;
  } else {
    prepare_linkage_name_constants();
  }
}

// Starts reading the primary source: misra information, the file, the macros-only
// preinclude files and the first token.
static void start_source_with_flag(int for_pch, int primary) {
  // The switch is set for each unit, but the information is reset for the primary unit only, so a
  // later unit does not discard what is already there.
  if (misra2012_info_file != nullptr) {
    misra2012_info_switch = 1;
    if (primary)
      reset_misra_info();
    if (primary)
      ide_scope = nullptr;
  }
  open_primary_source(copy_for_run(primary_source_file_name));
  // Has to follow the opening of the source, which sets up curr_include. If that is null, the
  // unit's primary_source_file stays as it was.
  if (curr_include != nullptr)
    curr_trans_unit->primary_source_file = curr_include->source_file;
  // A header is tried only for the primary unit, and not while one is being built. A successful
  // load also skips the preinclude files below and has the date and time macros redefined at the
  // end.
  if (!for_pch && primary && load_pch_replay())
    pch_loaded = 1;
  if (!for_pch && !pch_loaded)
    start_preinclude_files();
  // Comes after the preinclude files are started, so that their text is read ahead of the primary
  // source.
  read_source_token(1, 0);
  // When a header is being built, the work ends with the first token, and the IL header texts are
  // not filled in here.
  if (for_pch)
    return;
  if (primary) {
    il_header.texts[0] = il_version_text;
    // fe_init_for_compilation rewrites the stamp's buffer, so the header gets a text from
    // copy_for_run and not the buffer itself.
    il_header.texts[1] = copy_for_run(compilation_time_stamp);
  }
  // fe_init_per_unit has defined these macros already, but a loaded header can bring back values
  // from the time it was made; this restores the present stamp.
  if (pch_loaded)
    redefine_date_time_macros(compilation_time_stamp);
}

void start_source_for_pch(int primary) {
  start_source_with_flag(1, primary);
}
void start_source(int primary) {
  start_source_with_flag(0, primary);
}

// Gives up what the run has gathered, module by module, so it belongs after the last use of the
// IL, the file names and the token caches. Text obtained from copy_for_run, such as
// il_header.texts[1], must not be read afterwards.
void release_front_end_run() {
  reset_include_stack();
  release_template_unit_state();
  release_deferred_members();
  release_run_memory();
  release_overload_free_lists();
  release_macro_definitions();
  release_pp_texts();
  release_section_table();
  release_qk500_section_names();
  release_file_names();
  release_pragma_records();
  release_token_caches();
  release_run_copies();
  release_option_lists();
}
