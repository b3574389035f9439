// Effects of the option ids, in command-line order, and the rules after the last option
// that make the language mode consistent.
#include "option_effects.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "cmd_line.h"
#include "error.h"
#include "fe_options.h"
#include "filename.h"
#include "host.h"
#include "stubs.h"
#include "target.h"

namespace {

// Options whose whole effect is "setting := value of the row" or "setting := 1".
struct a_flag_option {
  // Matched against the id that apply_option receives. Ids in this table and in text_options are
  // handled before the switch, so a case for the same id there would not be reached.
  int id;
  int *setting;
  // When true, the row stores 1 and the value passed with the option is ignored. When false, that
  // value is stored as it comes, so the same row serves the on and off forms.
  bool always_one;
};

// The search is linear and stops at the first row with the id, so a second row for one id would
// have no effect. For example, id 25 stores 1 in timing for any v, while id 31 with v = 0 clears
// exceptions.
const a_flag_option flag_options[] = {
    {10, &anachronisms, false},
    {14, &signed_chars, false},
    {16, &auto_instantiation, false},
    {22, &implicit_include, false},
    {24, &dollar, false},
    {25, &timing, true},
    {31, &exceptions, false},
    {32, &no_use_before_set_warnings, true},
    {54, &pch_verbose, false},
    {56, &restrict, false},
    {57, &long_lifetime_temps, false},
    {64, &wchar_t_keyword, false},
    {66, &alternative_tokens, false},
    {67, &inlining, false},
    {69, &brief_diagnostics, false},
    {70, &nonconst_ref_anachronism, false},
    {72, &rtti, false},
    {73, &building_runtime, true},
    {74, &bool_option, false},
    {75, &array_new_and_delete, false},
    {76, &explicit_option, false},
    {77, &namespaces, false},
    {78, &using_std, false},
    {79, &remove_unneeded_entities, false},
    {80, &typename_option, false},
    {81, &implicit_typename, false},
    {82, &special_subscript_cost, false},
    {83, &suppress_instantiation_flags, false},
    {84, &old_style_preprocessing, true},
    {85, &old_for_init, false},
    {86, &for_init_diff_warning, false},
    {87, &distinct_template_signatures, false},
    {88, &guiding_decls, false},
    {89, &old_specializations, false},
    {91, &implicit_extern_c_type_conversion, false},
    {92, &long_preserving_rules, false},
    {93, &extern_inline, false},
    {94, &multibyte_chars, false},
    {95, &embedded_cpp, true},
    {96, &enum_overloading, false},
    {97, &nonstd_qualifier_deduction, false},
    {98, &late_tiebreaker, false},
    {103, &const_string_literals, false},
    {104, &class_name_injection, false},
    {105, &arg_dep_lookup, false},
    {106, &friend_injection, false},
    {107, &nonstd_using_decl, false},
    {109, &designators, false},
    {110, &extended_designators, false},
    {111, &variadic_macros, false},
    {112, &extended_variadic_macros, false},
    {114, &compound_literals, false},
    {115, &base_assign_op_is_default, false},
    {116, &dep_name, false},
    {117, &ignore_std, true},
    {118, &parse_templates, false},
    {123, &long_long, false},
    {126, &fixed_point, false},
    {127, &named_address_spaces, false},
    {130, &trigraphs, false},
    {131, &nonstd_default_arg_deduction, false},
    {132, &stdc_zero_in_system_headers, false},
    {133, &template_typedefs_in_diagnostics, false},
    {134, &defer_parse_function_templates, false},
    {135, &uliterals, false},
    {137, &type_traits_helpers, false},
    {145, &byteenum, true},
    {148, &comment_nest, true},
    {154, &bit_order_is_right, true},
    {155, &intrinsic_library, true},
    {166, &bool_is_typedef, false},
    {168, &little_endian, false},
    {169, &fixed_auto_variable_name, false},
    {174, &cif, true},
    {185, &dump_fp, true},
    {186, &near_and_far_keyword, false},
    {190, &far_string_literals, false},
    {191, &memory_attribute_from_const, false},
    {195, &save_acc, true},
    {197, &pic, true},
    {198, &pid, true},
    {207, &misra2004_check_language_extension, true},
    {209, &volatile_option, true},
    {210, &type_size_access_to_volatile, true},
    {216, &inlining_library, true},
    {217, &pass_source, true},
    {218, &merge_string, true},
    {220, &save_ep, true},
    {221, &remove_lexical_block, true},
    {222, &stack_model_include, true},
    {223, &base_compile_unit, true},
    {226, &keep_static_func, true},
    {228, &check_type_nest, false},
    {229, &backend_verbose, true},
    {231, &reuse_struct_return_alloca, true},
    {233, &dependencies_exclude_system_files, true},
    {234, &dependencies_make_phony_target, true},
    {237, &enable_inline_with_callt, true},
    {248, &reuse_alloca_of_variable, false},
    {250, &fp16, true},
    {251, &reserve_r2, true},
    {256, &add_tbaa_metadata, false},
    {257, &pirod, true},
    {258, &save_gp, true},
    {259, &enable_inline_init, false},
    {260, &control_flow_integrity, false},
    {261, &unaligned_pointer_for_ca55q0r, false},
    {262, &dpfpu, false},
    {263, &soft_float, false},
    {264, &tfu, true},
    {266, &small_address_constant, true},
    {272, &insert_line_info, false},
    {273, &restrict_nsw, false},
};

// Options whose only effect is a file or text name.
struct a_text_option {
  int id;
  // Receives the argument pointer itself, not a copy, so the argument text has to stay alive and
  // unchanged for as long as the setting is read.
  const char **setting;
};

// These arguments are stored without a check for emptiness or validity. A name that needs
// checking, such as the one of option 55, has a case in the switch instead.
const a_text_option text_options[] = {
    {17, &ii_file},
    {18, &template_info_file},
    {19, &definition_list_file},
    {20, &exported_template_file},
    {40, &output_file_name},
    {48, &gen_c_file_name},
    {113, &incl_suffixes},
    {153, &tentative_info_file},
    {165, &temporary_directory_option},
    {167, &debug_version},
    {176, &section_data_file},
    {177, &init_data_file},
    {178, &blk_file},
    {180, &file_name_list_file},
    {181, &inl_asm_file},
    {208, &desk_bay_info_file},
    {212, &src_full_path},
    {213, &obj_full_path},
    {214, &bls_full_path},
    {249, &check_exclusion_control_file},
    {255, &insert_intrinsic_with_label_file},
    {265, &misra2012_info_file},
};

// Common exit for an argument that an option does not accept. It is declared noreturn, and callers
// depend on that: after a failed word_value they go on to store the result without another test.
[[noreturn]] void refuse(const char *arg) {
  catastrophic_error_no_pos_with_str(571, arg);
}

// Matches arg against a list of words; returns the value of the match or -1.
struct a_word_value {
  const char *word;
  int value;
};
// The comparison is exact and case sensitive, and arg must not be null because it goes straight to
// strcmp. Since -1 means "no match", table values have to be non-negative; 0 is a real result, as
// with "none" for option 15, so callers test for a value below 0.
template <size_t N> int word_value(const a_word_value (&table)[N], const char *arg) {
  for (const a_word_value &w : table)
    if (std::strcmp(w.word, arg) == 0)
      return w.value;
  return -1;
}

// Opens an output named by an option; refused names and failed opens end the run.
FILE *open_option_output(const char *name, int bad_name_error, int open_error) {
  int failed = 0, bad = 0;
  FILE *f = open_file(name, 0, 0, &failed, &bad);
  // The refused name is tested before the general failure, so a call that sets both flags is
  // reported with bad_name_error rather than open_error.
  if (bad)
    catastrophic_error_no_pos_with_str(bad_name_error, name);
  if (failed)
    catastrophic_error_no_pos_with_str(open_error, name);
  return f;
}

// Browse-style side files: silently not written when they cannot be opened.
FILE *open_browse_output(const char *name) {
  int failed = 0, bad = 0;
  FILE *f = open_file(name, 0, 0, &failed, &bad);
  // Neither failed nor bad is examined here; the null pointer is the sole sign of failure. It is
  // returned as is, so navigation_output, dependency_output and macrodebug_output can be null
  // after their option was given, and code writing to them has to allow for that.
  if (f != nullptr) {
    // The version line has to be the first thing in the file, so it is written at once, before any
    // caller gets the stream. Registering the name for removal happens only for a file that was
    // really opened.
    std::fputs("version=1.0\n", f);
    remove_side_output_on_failure(name);
  }
  return f;
}

// Id 1 makes violations errors and any other id makes them warnings. Both forms set strict itself,
// so the mode checks after the last option treat them alike.
void set_strict(int id) {
  strict = 1;
  if (id == 1) {
    strict_discretionary_severity = es_discretionary_error;
    strict_severity = es_error;
  } else {
    strict_discretionary_severity = es_warning;
    strict_severity = es_warning;
  }
  // Lowers the reporting threshold when it would hide the strict diagnostics just configured. It
  // is never raised here. The threshold options 27 and 28 assign min_severity outright, so one of
  // them placed after the strict option replaces this adjustment.
  if (min_severity > strict_severity)
    min_severity = strict_severity;
}

// Handles option 125, where the setting is chosen by name and the value comes from v. One of the
// names, stack_referenced_include_directories, writes the same stack_model_include that option 222
// sets, so the later of the two on the command line wins.
void set_named_flag(const char *name, int value) {
  if (std::strcmp(name, "suppress_inline_corresp_check") == 0)
    suppress_inline_corresp_check = value;
  else if (std::strcmp(name, "allow_anon_types_in_anon_unions") == 0)
    allow_anon_types_in_anon_unions = value;
  else if (std::strcmp(name, "stack_referenced_include_directories") == 0)
    stack_model_include = value;
  else if (std::strcmp(name, "use_nonstd_partial_ordering") == 0)
    use_nonstd_partial_ordering = value;
  else
    catastrophic_error_no_pos_with_str(1157, name);
}

// The position in this array is the value stored in default_calling_convention, so the order
// matters: "__stdcall" is 3. Option 152 writes 5 and 6 directly for __regparam2 and __regparam3,
// and must be changed along with any reordering.
const char *const calling_convention_names[] = {
    "<default>", "__cdecl", "__fastcall", "__stdcall", "__thiscall", "__regparam2", "__regparam3"};

void set_calling_convention(const char *arg) {
  // Starts at 1 because entry 0 is a display name for "no choice", not a word the user may give.
  // The bound 6 is the last index of the array and has to grow with it, here and in the loop that
  // lists the valid names.
  for (int i = 1; i <= 6; ++i) {
    if (std::strcmp(arg, calling_convention_names[i]) == 0) {
      default_calling_convention = i;
      return;
    }
  }
  // An unknown name gives one error with a note for every accepted name. The notes must lie
  // between the start and the end of the group, and the front end exits only after the group is
  // closed.
  start_command_line_error_with_str(1537, arg);
  for (int i = 1; i <= 6; ++i)
    add_diag_note_with_str(1538, calling_convention_names[i]);
  end_grouped_diag();
  exit_front_end(status_command_line_error);
}

// Collects the names of repeated options in one string, separated by the character 1. Giving "a"
// and then "b" leaves "a", the character 1, and "b". An empty name is refused, so two separators
// cannot end up side by side through an empty entry.
void append_dependencies_target_name(const char *arg) {
  if (*arg == '\0')
    refuse(arg);
  // The first name is kept as the caller's pointer. A copy is made only once a second name has to
  // be joined on.
  if (dependencies_target_name == nullptr) {
    dependencies_target_name = arg;
    return;
  }
  std::string joined = std::string(dependencies_target_name) + '\x01' + arg;
  // The joined string is a local that dies at the end of this function, so the setting must point
  // to a copy with a longer life.
  dependencies_target_name = copy_for_run(joined.c_str());
}

void add_include_directory_option(const char *arg, int system) {
  // A lone "-" is a marker, not a directory. It records the current end of the directory list, so
  // directories given before it can be told from those given after it, and it switches off the
  // search of the current directory. A later "-" moves the mark.
  if (std::strcmp(arg, "-") == 0) {
    include_split_given = 1;
    include_split_mark = include_directories.tail;
    include_current_directory = 0;
    return;
  }
  add_include_directory(arg, system);
}

} // namespace

// Message severity lists of diag_suppress, diag_remark, diag_warning, diag_error, diag_once.
void apply_message_severity_list(const char *arg, int code) {
  // Blanks and tabs are dropped before splitting, so "1, 5 - 8" is read as "1,5-8". A blank inside
  // a tag name disappears as well.
  std::string text;
  for (const char *p = arg; *p != '\0'; ++p)
    if (*p != ' ' && *p != '\t')
      text += *p;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    std::string item =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Catches an empty list, two commas in a row and a trailing comma: for "12," the second pass
    // starts at the end of the text and yields an empty item. Items before the bad one have
    // already been applied by then.
    if (item.empty())
      catastrophic_error_no_pos_with_str(613, item.c_str());
    // A leading digit decides between number and name, so a tag must not begin with a digit to be
    // found by name.
    if (item[0] >= '0' && item[0] <= '9') {
      // Without a dash, substr(0, npos) is the whole item and high equals low. For "5-8" low is 5
      // and high is 8, giving four calls. A reversed range such as "8-5" runs no pass and changes
      // nothing.
      size_t dash = item.find('-');
      int low = parse_option_number(item.substr(0, dash).c_str());
      int high =
          dash == std::string::npos ? low : parse_option_number(item.substr(dash + 1).c_str());
      // A range may start at 0, but message numbers are applied from 1 on. Without this, the first
      // call would be for number 0, and a refusal there would end the loop before any real message
      // was changed.
      if (low == 0)
        low = 1;
      // The first number that set_message_severity does not accept ends the range quietly, so an
      // upper bound far beyond the known messages does not keep the loop running, and a single
      // unknown number is no error.
      for (int n = low; n <= high; ++n)
        if (set_message_severity(n, code, 1) != 0)
          break;
    } else if (item == "all") {
      // Results are ignored here, in contrast to the range above: one message whose severity
      // cannot be changed does not stop the rest from being set.
      for (int n = 1; n <= last_error_code; ++n)
        set_message_severity(n, code, 1);
    } else if (set_message_severity_by_tag(item.c_str(), code, 1) != 0) {
      catastrophic_error_no_pos_with_str(613, item.c_str());
    }
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
}

// Applies one option at the moment it is met, so for options that write the same setting the later
// one wins. Here v is the on or off value, which many ids ignore, and arg is the text for ids that
// take one. Several settings keep arg itself, so it must outlive the call. Conflicts between
// options are mostly left to the functions that run after the last option, when was_given can tell
// a request from a preset.
void apply_option(int id, int v, const char *arg) {
  for (const a_flag_option &f : flag_options) {
    if (f.id == id) {
      *f.setting = f.always_one ? 1 : v;
      return;
    }
  }
  for (const a_text_option &t : text_options) {
    if (t.id == id) {
      *t.setting = arg;
      return;
    }
  }
  switch (id) {
  case 1:
  case 2:
    set_strict(id);
    return;
  case 3:
  case 4:
    // Ids 3 and 4 differ only in line_commands. Options 8 and 139 also ask for preprocessing only
    // but clear preprocessed_text, so either of them placed later suppresses the text requested
    // here.
    preprocessing_only = 1;
    preprocessed_text = 1;
    line_commands = id == 4;
    return;
  case 5:
    comments = 1;
    return;
  case 6:
    old_line_commands = 1;
    return;
  case 7:
    language_mode = lm_kr_c;
    return;
  case 8:
    preprocessing_only = 1;
    preprocessed_text = 0;
    // Dependencies and the include trace exclude each other. Options 8 and 9 both set one and
    // clear the other, so the last one given decides.
    dependencies = 1;
    trace_includes = 0;
    return;
  case 9:
    trace_includes = 1;
    dependencies = 0;
    return;
  case 11:
    // The two cfront levels are alternatives: each option clears the other's flag. Both also force
    // C++ mode; a later option can change the mode again, which check_language_mode_compatibility
    // then reports.
    cfront_2_1 = 1;
    cfront_3_0 = 0;
    language_mode = lm_cplusplus;
    return;
  case 12:
    cfront_3_0 = 1;
    cfront_2_1 = 0;
    language_mode = lm_cplusplus;
    return;
  case 13:
    no_code_gen = 1;
    suppress_il_lowering = 1;
    return;
  case 15: {
    static const a_word_value modes[] = {{"none", 0}, {"all", 1}, {"used", 2}, {"local", 3}};
    int mode = word_value(modes, arg);
    if (mode < 0)
      catastrophic_error_no_pos_with_str(576, arg);
    instantiation_mode = mode;
    return;
  }
  case 21:
    add_template_directory(arg);
    return;
  case 23:
    // Maps the on and off forms to 2 and 1. Neither gives 0, so an explicit "off" is a different
    // value from 0.
    vtbl_mode = v ? 2 : 1;
    return;
  case 26:
    version = 1;
    print_version_banner();
    return;
  case 27:
    min_severity = es_discretionary_error;
    return;
  case 28:
    min_severity = es_remark;
    return;
  case 29:
    // Leaves C++ for ANSI C but does not touch K&R C, so giving option 7 first and this one second
    // keeps K&R mode.
    if (language_mode == lm_cplusplus)
      language_mode = lm_ansi_c;
    return;
  case 30:
    language_mode = lm_cplusplus;
    return;
  case 33:
    add_include_directory_option(arg, 0);
    return;
  case 108:
    add_include_directory_option(arg, 1);
    return;
  case 34:
    // Options 34 and 35 append to the same list and differ in the last argument, 0 or 1. Sharing
    // one list keeps their relative order on the command line.
    append_to_text_list(&macro_definitions, arg, 0);
    return;
  case 35:
    append_to_text_list(&macro_definitions, arg, 1);
    return;
  case 36: {
    int limit = parse_option_number(arg);
    // A limit of 0 is refused instead of being taken as "no limit".
    if (limit == 0)
      catastrophic_error_no_pos_with_str(578, arg);
    error_limit = static_cast<unsigned long>(limit);
    return;
  }
  case 37:
    raw_listing = open_option_output(arg, 579, 580);
    return;
  case 38:
    xref_file_name = arg;
    xref_output = open_option_output(arg, 581, 582);
    remove_side_output_on_failure(arg); // the listing and the error output keep the messages
    return;
  case 39:
    error_output = open_option_output(arg, 583, 584);
    return;
  case 41:
  case 47:
  case 146:
  case 156:
    return; // accepted without further effect
  case 42:
    apply_message_severity_list(arg, es_suppressed);
    return;
  case 43:
    apply_message_severity_list(arg, es_remark);
    return;
  case 44:
    apply_message_severity_list(arg, es_warning);
    return;
  case 45:
    apply_message_severity_list(arg, es_discretionary_error);
    return;
  case 46:
    apply_message_severity_list(arg, 1);
    // Passes a plain 1 where the other lists pass a severity constant; set_message_severity
    // receives both kinds through the same parameter.
    return;
  case 49:
    msvc_target_version = parse_option_number(arg);
    return;
  case 50:
  case 51:
    if (!is_valid_output_file_name(arg))
      catastrophic_error_no_pos_with_str(622, arg);
    // The three modes are 1 and 2 for the options that name a file and 3 for option 52, which
    // takes no name. A later one replaces the mode, but option 52 leaves pch_file_name as it was.
    pch_mode = id == 50 ? 1 : 2;
    pch_file_name = arg;
    return;
  case 52:
    pch_mode = 3;
    return;
  case 53:
    // The setting is stored inverted: the option turns messages on, the variable suppresses them.
    no_pch_messages = !v;
    return;
  case 55:
    if (!is_directory(arg))
      catastrophic_error_no_pos_with_str(680, arg);
    pch_dir = arg;
    return;
  case 58:
    microsoft = v;
    // Resets the near and far model whether Microsoft mode goes on or off. Option 61 turns both
    // on, so 61 followed by 58 loses the model, while 58 followed by 61 keeps it.
    near_far_model = 0;
    return;
  case 59: {
    int version_number = parse_option_number(arg);
    // Accepts 700 through 2000, both ends included. The number is compared with thresholds such as
    // 1310 and 1400 in apply_microsoft_adjustments. Naming a version also switches Microsoft mode
    // on.
    if (version_number < 700 || version_number > 2000)
      catastrophic_error_no_pos_with_str(883, arg);
    microsoft_version = version_number;
    microsoft = 1;
    return;
  }
  case 60:
    microsoft_bugs = v;
    microsoft = 1;
    return;
  case 61:
    microsoft = 1;
    near_far_model = 1;
    return;
  case 62:
    far_data_pointers = v;
    // Options 62 and 187 keep one rule between them: far data implies far data pointers. Removing
    // the pointers here also removes far_data, and turning on far_data there also turns on the
    // pointers. Options 188 and 189 do the same for constant data.
    if (!v)
      far_data = 0;
    return;
  case 63:
    far_code_pointers = v;
    return;
  case 65:
    // The number is only stored at this point. check_pack_alignment tests it and replaces it with
    // the value to use.
    pack_alignment = parse_option_number(arg);
    return;
  case 68:
    svr4 = v;
    // ANSI C is selected for either value of v, so even the off form changes the language mode.
    // Option 119 behaves the same way.
    language_mode = lm_ansi_c;
    return;
  case 71:
    no_preproc_only = 1;
    return;
  case 90:
    wrap_diagnostics = v;
    return;
  case 99:
    append_to_text_list(&preinclude_files, arg, 0);
    return;
  case 268:
    // Goes into the same list as option 99, so both kinds of preinclude keep their common order;
    // the flag pif_system marks the entries that came from this option.
    append_to_text_list(&preinclude_files, arg, pif_system);
    return;
  case 100:
    append_to_text_list(&preinclude_macro_files, arg, 0);
    return;
  case 101: {
    int limit = parse_option_number(arg);
    // A user value of 0 is stored as -1, which keeps it apart from a real count.
    pending_instantiations = limit == 0 ? -1 : limit;
    return;
  }
  case 102:
    if (!is_directory(arg))
      catastrophic_error_no_pos_with_str(932, arg);
    import_dir = arg;
    return;
  case 119:
    c99 = v;
    language_mode = lm_ansi_c;
    return;
  case 120:
    // Returns to plain ANSI C by clearing both dialect flags, undoing an earlier option 68 or 119.
    c99 = 0;
    svr4 = 0;
    language_mode = lm_ansi_c;
    return;
  case 121:
    export_option = v;
    // The keyword is only ever turned on here. Giving the off form after the on form clears
    // export_option but leaves export_keyword set.
    if (v)
      export_keyword = 1;
    return;
  case 124: {
    int limit = parse_option_number(arg);
    // Rounds down to an even number by clearing the lowest bit: 7 becomes 6. A value of 1 would
    // become 0 that way, so it is raised to 2, while a requested 0 stays 0.
    context_limit = limit == 1 ? 2 : limit & ~1;
    return;
  }
  case 125:
    set_named_flag(arg, v);
    return;
  case 128:
    if (!is_directory(arg))
      catastrophic_error_no_pos_with_str(1334, arg);
    kdx_base_directory = arg;
    return;
  case 129:
    // One option drives three settings, two of which also have options of their own, 126 and 127.
    // check_language_mode_compatibility refuses the combination in ANSI C mode.
    fixed_point = named_address_spaces = embedded_c = v;
    language_mode = lm_ansi_c;
    return;
  case 136:
    set_calling_convention(arg);
    return;
  case 138:
    cpp0x = v;
    language_mode = lm_cplusplus;
    return;
  case 139:
    preprocessing_only = 1;
    preprocessed_text = 0;
    list_macros = 1;
    return;
  case 140:
  case 141:
    unsigned_bit_fields = id == 141;
    return;
  case 142:
  case 143:
    select_cpu(arg);
    return;
  case 144: {
    debug_info = 1;
    // Both names are copied, so unlike the plain text options these settings do not depend on the
    // argument's storage.
    debug_file_name = copy_for_run(arg);
    std::string side = arg;
    // The second name differs from the first in its last character only: "x.dbg" gives "x.dbs".
    // The test for an empty name is needed because back() on an empty string is undefined.
    if (!side.empty())
      side.back() = 's';
    debug_side_file_name = copy_for_run(side.c_str());
    return;
  }
  case 147:
    double_as_float = 1;
    return;
  case 149:
    // Uses the code numbers of options 163 and 164, where 2 is sjis and 1 is euc: this option
    // reads sjis and writes euc, and option 150 does the reverse.
    input_code = 2;
    output_code = 1;
    return;
  case 150:
    input_code = 1;
    output_code = 2;
    return;
  case 151:
    parse_optimization_option(arg);
    return;
  case 152:
    // Looks at the first character only. "2" stores 5, the index of "__regparam2" in
    // calling_convention_names, and "3" stores 6. Any other text leaves the convention as it was,
    // without an error.
    if (arg[0] == '2')
      default_calling_convention = 5;
    else if (arg[0] == '3')
      default_calling_convention = 6;
    return;
  case 157:
    for (int &s : old_j9c_switches)
      s = 0;
    return;
  case 158:
    append_to_text_list(&predefined_macros, arg, 0);
    return;
  case 159:
    float_kind_for_double = 0;
    return;
  case 160:
    float_kind_for_long_double = 0;
    return;
  case 161:
    float_kind_for_float = 1;
    return;
  case 162:
    float_kind_for_long_double = 1;
    return;
  case 163:
  case 164: {
    static const a_word_value codes[] = {
        {"sjis", 2}, {"euc", 1}, {"utf8", 3}, {"big5", 4}, {"gb2312", 5}};
    int code = word_value(codes, arg);
    // An unknown code word is ignored here and the previous code stays, whereas option 224 refuses
    // one.
    if (code >= 0)
      (id == 163 ? input_code : output_code) = code;
    return;
  }
  case 170:
    navigation_output = open_browse_output(arg);
    return;
  case 171:
    dependency_output = open_browse_output(arg);
    return;
  case 172:
    macrodebug_output = open_browse_output(arg);
    return;
  case 173:
    parse_navigation_kind_option(arg);
    return;
  case 175:
    parse_section_option(arg);
    return;
  case 179: {
    static const a_word_value checks[] = {{"nz", 1}, {"j9cc", 2}, {"xqc", 3}};
    int value = word_value(checks, arg);
    if (value < 0)
      refuse(arg);
    check = value;
    // The value "xqc" brings two language extensions with it. They are set directly, so
    // was_given(126) and was_given(127) do not become true through this, and later rules treat
    // them as presets that may be cleared.
    if (value == 3)
      fixed_point = named_address_spaces = 1;
    return;
  }
  case 182:
    int_to_short = 1;
    return;
  case 183:
    round_float = round_double = v;
    floating_options_given = 1;
    return;
  case 184:
    denormalize_float = denormalize_double = v;
    floating_options_given = 1;
    return;
  case 187:
    far_data = v;
    if (v)
      far_data_pointers = 1;
    return;
  case 188:
    far_const_data = v;
    if (v)
      far_const_data_pointers = 1;
    return;
  case 189:
    far_const_data_pointers = v;
    if (!v)
      far_const_data = 0;
    return;
  case 192:
    if (std::strcmp(arg, "uint16") == 0) {
      // The integer kind and its limit describe the same type and have to change together: 65535
      // is the largest 16-bit value and 4294967295 the largest 32-bit value.
      targ_size_t_int_kind = ik_unsigned_int;
      targ_size_t_max = 65535;
    } else if (std::strcmp(arg, "ulong") == 0) {
      targ_size_t_int_kind = ik_unsigned_long;
      targ_size_t_max = 4294967295UL;
    } else {
      refuse(arg);
    }
    return;
  case 193:
    if (std::strcmp(arg, "int16") == 0) {
      targ_ptrdiff_t_int_kind = ik_int;
      targ_ptrdiff_t_min = -32768;
      targ_ptrdiff_t_max = 32767;
    } else if (std::strcmp(arg, "long") == 0) {
      targ_ptrdiff_t_int_kind = ik_long;
      // Written as a subtraction because 2147483648 does not fit a 32-bit long, and the minus sign
      // is applied after the literal has been typed.
      targ_ptrdiff_t_min = -2147483647L - 1;
      targ_ptrdiff_t_max = 2147483647L;
    } else {
      refuse(arg);
    }
    return;
  case 194:
    enumerator_in_char = 1;
    byteenum = 1;
    return;
  case 196:
  case 236:
    // The id goes along with the text because both options share one parser, which needs it to
    // tell them apart. The MISRA and stack protector groups below are passed on in the same way.
    parse_alignment_option(id, arg);
    return;
  case 199:
  case 200:
  case 201:
  case 202:
  case 203:
  case 204:
  case 205:
  case 238:
  case 239:
  case 240:
  case 241:
  case 242:
  case 243:
  case 244:
    parse_misra_option(id, arg);
    return;
  case 206:
    append_to_text_list(&misra2004_ignore_file_list, arg, 0);
    misra_ignore_files_given = 1;
    return;
  case 211:
    // "all" is what the driver passes by default: it clears the four flags like "W".
    if (std::strcmp(arg, "B") == 0) {
      stuff_bss = 0;
    } else if (std::strcmp(arg, "D") == 0) {
      stuff_data = 0;
    } else if (std::strcmp(arg, "C") == 0) {
      stuff_const = 0;
    } else if (std::strcmp(arg, "W") == 0 || std::strcmp(arg, "all") == 0) {
      // No value of this option sets a flag, so repeated options add up: "B" followed by "D"
      // clears stuff_bss and stuff_data and leaves the other two alone.
      stuff_bss = stuff_data = stuff_const = stuff_general = 0;
    } else {
      refuse(arg);
    }
    return;
  case 215: {
    static const a_word_value levels[] = {{"size", 1}, {"speed", 2}, {"default", 3}};
    int level = word_value(levels, arg);
    if (level < 0)
      refuse(arg);
    optimize = level;
    return;
  }
  case 219:
    if (v)
      use_japanese_messages();
    else
      use_english_messages();
    return;
  case 224: {
    // A subset of the table used for options 163 and 164, with the same numbers. "euc" and "utf8"
    // are refused here.
    static const a_word_value codes[] = {{"sjis", 2}, {"big5", 4}, {"gb2312", 5}};
    int code = word_value(codes, arg);
    if (code < 0)
      refuse(arg);
    os_kanji_code = code;
    return;
  }
  case 225:
    // Accepts exactly one character from 0 to 2. "12" fails on its second character, and an empty
    // text fails on its first, before arg[1] is looked at.
    if (!((arg[0] == '0' || arg[0] == '1' || arg[0] == '2') && arg[1] == '\0'))
      refuse(arg);
    multi_level = arg[0] - '0';
    return;
  case 227:
    append_to_text_list(&backend_options, arg, 0);
    return;
  case 230:
    max_object_size = parse_option_number(arg);
    return;
  case 232:
    // A missing or empty argument leaves the current syntax choice alone. The null test must come
    // first, since strcmp below needs a real string.
    if (arg == nullptr || *arg == '\0')
      return;
    if (std::strcmp(arg, "ca55q0r") == 0) {
      legacy_syntax_a = 1, legacy_syntax_b = 0, legacy_syntax_c = 0;
    } else if (std::strcmp(arg, "nz30") == 0) {
      legacy_syntax_a = 0, legacy_syntax_b = 1, legacy_syntax_c = 0;
    } else if (std::strcmp(arg, "iar") == 0) {
      legacy_syntax_a = 0, legacy_syntax_b = 0, legacy_syntax_c = 1;
    } else {
      refuse(arg);
    }
    return;
  case 235:
    append_dependencies_target_name(arg);
    return;
  case 245:
  case 246:
    parse_stack_protector_option(id, arg);
    return;
  case 252: {
    // As with option 232, no argument means no change rather than an error.
    if (arg == nullptr || *arg == '\0')
      return;
    static const a_word_value modes[] = {{"cmn", 0}, {"22", 1}, {"32", 2}};
    int mode = word_value(modes, arg);
    if (mode < 0)
      refuse(arg);
    reg_mode = mode;
    return;
  }
  case 253: {
    static const a_word_value modes[] = {{"sync", 1}, {"list", 2}, {"list_all", 3}, {"ignore", 4}};
    int mode = word_value(modes, arg);
    if (mode < 0)
      refuse(arg);
    store_reg = mode;
    return;
  }
  case 267:
    gdb_compatible = 1;
    dwarf3_switch = 1;
    return;
  case 269: {
    static const a_word_value versions[] = {{"v1", 1}, {"v2", 2}};
    int value = word_value(versions, arg);
    if (value < 0)
      refuse(arg);
    tfu_version = value;
    return;
  }
  case 270:
    save_tfu = 0;
    return;
  case 271:
    makeud_file = arg;
    prepare_usage_recording();
    return;
  }
  // Every case above returns, so this point is reached only by an id without a row in either table
  // and without a case. A new option id needs one of the three.
  internal_error("process_command_line: option id without effect");
}

// ---------------------------------------------------------------------------------------
// Rules after the last option
// ---------------------------------------------------------------------------------------
namespace {

// Switches a setting off, or ends the run when its option was given explicitly.
void switch_off_or_report(int *setting, int id, int error) {
  // Both conditions are needed for an error. A setting that is on through a preset is cleared
  // silently, and an option given in its off form has already left the setting at 0.
  if (*setting && was_given(id))
    catastrophic_error_no_pos(error);
  *setting = 0;
}

// For settings that several options can turn on. Microsoft mode, for example, is switched on by
// 58, 59, 60 and 61, so asking about 58 alone would miss an explicit request.
bool any_given(std::initializer_list<int> ids) {
  for (int id : ids)
    if (was_given(id))
      return true;
  return false;
}

// This is how presets give way to the command line. An option counts as given in its off form too,
// so an explicit "off" survives a preset of 1.
void set_unless_given(int *setting, int id, int value) {
  if (!was_given(id))
    *setting = value;
}

} // namespace

// Resolves conflicts between the language mode and the dialect flags. The pattern is the same
// throughout: a conflicting flag that was asked for explicitly ends the run, one that came from
// elsewhere is cleared. The order sets the priority, since later steps see flags already cleared
// by earlier ones.
void check_language_mode_compatibility() {
  if (language_mode == lm_cplusplus || language_mode == lm_kr_c) {
    if (svr4 && was_given(68))
      catastrophic_error_no_pos(675);
    svr4 = 0;
    if (c99 && was_given(119))
      catastrophic_error_no_pos(1027);
    c99 = 0;
  }
  if (language_mode == lm_ansi_c) {
    // With both dialects on, C99 wins unless the SVR4 option was given, which is an error.
    if (c99 && svr4) {
      if (was_given(68))
        catastrophic_error_no_pos(1027);
      svr4 = 0;
    }
    // Option 129 already sets fixed_point and named_address_spaces, so naming either of them as
    // well is refused. Without option 129, strict mode turns the two extensions off unless they
    // were requested by their own options.
    if (was_given(129)) {
      if (was_given(126) || was_given(127))
        catastrophic_error_no_pos(1333);
    } else if (strict) {
      set_unless_given(&fixed_point, 126, 0);
      set_unless_given(&named_address_spaces, 127, 0);
    }
  }
  if (language_mode != lm_cplusplus) {
    // The cfront options select C++ themselves, so this error arises when a later option changed
    // the mode, for example 11 followed by 7.
    if ((cfront_2_1 || cfront_3_0) && any_given({11, 12}))
      catastrophic_error_no_pos(1027);
    cfront_2_1 = cfront_3_0 = 0;
    if (cpp0x && was_given(138))
      catastrophic_error_no_pos(1027);
    cpp0x = 0;
  }
  if (language_mode == lm_kr_c) {
    if ((microsoft || microsoft_bugs) && any_given({58, 59, 60, 61}))
      catastrophic_error_no_pos(1027);
    microsoft = microsoft_bugs = 0;
  }
  if (strict) {
    // Tested before the dialect flags, because strict mode cannot be combined with K&R C at all.
    // There is no fallback here, whether or not the options were explicit.
    if (language_mode == lm_kr_c)
      catastrophic_error_no_pos(591);
    if ((cfront_2_1 || cfront_3_0) && any_given({11, 12}))
      catastrophic_error_no_pos(592);
    cfront_2_1 = cfront_3_0 = 0;
    if (microsoft && any_given({58, 59, 60, 61}))
      catastrophic_error_no_pos(648);
    microsoft = 0;
    if (svr4 && was_given(68))
      catastrophic_error_no_pos(677);
    svr4 = 0;
  }
  // Strict mode has cleared both cfront flags by now, so this applies only to non-strict runs.
  // Cfront takes precedence over a Microsoft mode that was not requested.
  if (cfront_2_1 || cfront_3_0) {
    if (microsoft && any_given({58, 59, 60, 61}))
      catastrophic_error_no_pos(649);
    microsoft = 0;
  }
  if (microsoft && svr4) {
    if (was_given(68))
      catastrophic_error_no_pos(1027);
    svr4 = 0;
  }
}

void apply_c_mode_adjustments() {
  // Pairs of option id and error number. The loop below asks only whether the option was given,
  // not for which value, so even the off form of a C++ option ends the run in C mode. With several
  // such options, the first in table order is reported.
  static const struct {
    int id;
    int error;
  } cplusplus_only[] = {{10, 586},   {23, 585},   {15, 587},  {16, 588},  {22, 589},   {31, 590},
                        {72, 690},   {75, 712},   {76, 770},  {77, 736},  {64, 659},   {74, 699},
                        {82, 762},   {80, 763},   {81, 764},  {85, 778},  {86, 781},   {88, 856},
                        {89, 798},   {91, 813},   {93, 820},  {95, 874},  {96, 899},   {97, 903},
                        {107, 950},  {104, 943},  {105, 944}, {106, 945}, {116, 1016}, {118, 1025},
                        {121, 1058}, {117, 1024}, {98, 927},  {101, 931}};
  for (const auto &option : cplusplus_only)
    if (was_given(option.id))
      catastrophic_error_no_pos(option.error);
  // Clears whatever C++ presets are still on. Explicit requests for the listed options have
  // already ended the run above.
  exceptions = rtti = array_new_and_delete = explicit_option = namespaces = wchar_t_keyword = 0;
  bool_option = special_subscript_cost = nonstd_qualifier_deduction = for_init_diff_warning = 0;
  implicit_extern_c_type_conversion = extern_inline = enum_overloading = const_string_literals = 0;
  arg_dep_lookup = dep_name = export_option = export_keyword = 0;
  old_for_init = 1;
  if (language_mode == lm_kr_c)
    alternative_tokens = 0;
  // Line comments go away only when none of the three dialects that have them is active.
  if (!svr4 && !c99 && !microsoft)
    c99_line_comments = 0;
  if (!svr4 && c99) {
    // The C99 features are presets that an explicit option can still turn off. long_long and the
    // settings after it are assigned without asking, so they override their options.
    set_unless_given(&restrict, 56, 1);
    set_unless_given(&designators, 109, 1);
    set_unless_given(&compound_literals, 114, 1);
    set_unless_given(&variadic_macros, 111, 1);
    set_unless_given(&alternative_tokens, 66, 1);
    long_long = 1;
    c99_line_comments = 1;
    misra2004_checking = 0;
    legacy_syntax_a = legacy_syntax_b = legacy_syntax_c = 0;
    dwarf3_switch = 1;
  }
  if (was_given(137))
    catastrophic_error_no_pos(1544);
  type_traits_helpers = 0;
}

void apply_cplusplus_adjustments() {
  // Neither dialect applies to C++. An explicit request that was still in force has been reported
  // by check_language_mode_compatibility, which uses its own error numbers for this.
  svr4 = c99 = 0;
  set_unless_given(&long_preserving_rules, 92, 0);
  // The counterpart of the C++ table in apply_c_mode_adjustments: given in either form, these
  // options end the run in C++ mode, and otherwise the setting is forced to 0.
  static const struct {
    int *setting;
    int id;
    int error;
  } c_only[] = {
      {&designators, 109, 957},  {&extended_designators, 110, 958},  {&compound_literals, 114, 974},
      {&fixed_point, 126, 1293}, {&named_address_spaces, 127, 1314}, {&embedded_c, 129, 1343},
      {&uliterals, 135, 1539}};
  for (const auto &option : c_only) {
    if (was_given(option.id))
      catastrophic_error_no_pos(option.error);
    *option.setting = 0;
  }
  if (cpp0x) {
    variadic_macros = 1;
    long_long = 1;
  } else if (!strict && !microsoft && !cfront_2_1 && !cfront_3_0) {
    variadic_macros = 1;
  }
  // Assigned without asking was_given, so in C++ mode small_address_constant ends up 0 even when
  // option 266 was given.
  misra2004_checking = misra2012_checking = 0;
  small_address_constant = 0;
}

void apply_cfront_adjustments() {
  // The one preset here that depends on the cfront level: 1 for 3.0 and 0 for 2.1. Those in the
  // table below are the same for both.
  set_unless_given(&special_subscript_cost, 82, cfront_3_0 ? 1 : 0);
  static const struct {
    int *setting;
    int id;
    int value;
  } defaults[] = {{&anachronisms, 10, 1},
                  {&nonconst_ref_anachronism, 70, 1},
                  {&long_lifetime_temps, 57, 1},
                  {&implicit_typename, 81, 1},
                  {&old_for_init, 85, 1},
                  {&base_assign_op_is_default, 115, 1},
                  {&old_specializations, 89, 1},
                  {&implicit_extern_c_type_conversion, 91, 1},
                  {&late_tiebreaker, 98, 1},
                  {&friend_injection, 106, 1},
                  {&nonstd_default_arg_deduction, 131, 1},
                  {&bool_option, 74, 0},
                  {&explicit_option, 76, 0},
                  {&typename_option, 80, 0},
                  {&guiding_decls, 88, 0},
                  {&extern_inline, 93, 0},
                  {&enum_overloading, 96, 0},
                  {&const_string_literals, 103, 0},
                  {&dep_name, 116, 0},
                  {&parse_templates, 118, 0},
                  {&export_option, 121, 0}};
  for (const auto &d : defaults)
    set_unless_given(d.setting, d.id, d.value);
}

// Three levels of firmness are used here. near_far_model is simply cleared, extensions passed to
// switch_off_or_report end the run if they were requested, and the rest are defaults that an
// explicit option overrides.
void apply_strict_mode_adjustments() {
  near_far_model = 0;
  switch_off_or_report(&anachronisms, 10, 600);
  switch_off_or_report(&nonconst_ref_anachronism, 70, 600);
  switch_off_or_report(&long_preserving_rules, 92, 814);
  set_unless_given(&trigraphs, 130, 1);
  set_unless_given(&extended_designators, 110, 0);
  set_unless_given(&extended_variadic_macros, 112, 0);
  set_unless_given(&dollar, 24, 0);
  set_unless_given(&uliterals, 135, 0);
  // Variadic macros and restrict belong to C99, so strict C99 keeps them. C++ mode has c99 at 0
  // and takes this branch.
  if (!c99) {
    set_unless_given(&variadic_macros, 111, 0);
    set_unless_given(&restrict, 56, 0);
  }
  if (language_mode != lm_cplusplus) {
    set_unless_given(&alternative_tokens, 66, 1);
    if (!c99) {
      set_unless_given(&designators, 109, 0);
      set_unless_given(&compound_literals, 114, 0);
    }
    // The table below is for C++ only. Applying it to C would turn on exceptions, namespaces and
    // the like.
    return;
  }
  static const struct {
    int *setting;
    int id;
    int value;
  } standard[] = {{&alternative_tokens, 66, 1},
                  {&wchar_t_keyword, 64, 1},
                  {&bool_option, 74, 1},
                  {&rtti, 72, 1},
                  {&array_new_and_delete, 75, 1},
                  {&explicit_option, 76, 1},
                  {&namespaces, 77, 1},
                  {&typename_option, 80, 1},
                  {&extern_inline, 93, 1},
                  {&enum_overloading, 96, 1},
                  {&const_string_literals, 103, 1},
                  {&class_name_injection, 104, 1},
                  {&arg_dep_lookup, 105, 1},
                  {&dep_name, 116, 1},
                  {&parse_templates, 118, 1},
                  {&export_option, 121, 1},
                  {&exceptions, 31, 1},
                  {&long_lifetime_temps, 57, 0},
                  {&implicit_typename, 81, 0},
                  {&special_subscript_cost, 82, 0},
                  {&old_for_init, 85, 0},
                  {&for_init_diff_warning, 86, 0},
                  {&guiding_decls, 88, 0},
                  {&old_specializations, 89, 0},
                  {&implicit_extern_c_type_conversion, 91, 0},
                  {&friend_injection, 106, 0},
                  {&nonstd_using_decl, 107, 0},
                  {&nonstd_qualifier_deduction, 97, 0},
                  {&nonstd_default_arg_deduction, 131, 0},
                  {&late_tiebreaker, 98, 0},
                  {&base_assign_op_is_default, 115, 0}};
  for (const auto &s : standard)
    set_unless_given(s.setting, s.id, s.value);
  // Ignoring std contradicts strict C++, so an explicit option 117 is an error and not a
  // preference to be respected.
  switch_off_or_report(&ignore_std, 117, 1408);
}

// Emulates the compiler version in microsoft_version. With 1200, bool_option and guiding_decls
// become 1, while wchar_t_keyword and arg_dep_lookup become 0. With 1310, guiding_decls and
// old_specializations drop to 0 and arg_dep_lookup and const_string_literals rise to 1. Explicit
// options keep their values wherever set_unless_given is used.
void apply_microsoft_adjustments() {
  int version_number = microsoft_version;
  stack_model_include = 1;
  set_unless_given(&dollar, 24, 1);
  set_unless_given(&trigraphs, 130, 1);
  if (language_mode == lm_cplusplus) {
    set_unless_given(&bool_option, 74, version_number > 1099);
    set_unless_given(&explicit_option, 76, version_number > 1099);
    set_unless_given(&typename_option, 80, version_number > 1099);
    set_unless_given(&wchar_t_keyword, 64, version_number >= 1400);
    set_unless_given(&implicit_typename, 81, 1);
    set_unless_given(&guiding_decls, 88, version_number < 1301);
    set_unless_given(&old_specializations, 89, version_number < 1310);
    set_unless_given(&enum_overloading, 96, version_number > 999);
    set_unless_given(&class_name_injection, 104, 1);
    set_unless_given(&arg_dep_lookup, 105, version_number >= 1310);
    set_unless_given(&friend_injection, 106, 1);
    set_unless_given(&dep_name, 116, 0);
    set_unless_given(&parse_templates, 118, 0);
    set_unless_given(&nonstd_using_decl, 107, 0);
    set_unless_given(&base_assign_op_is_default, 115, 0);
    set_unless_given(&nonstd_default_arg_deduction, 131, version_number < 1301);
    set_unless_given(&const_string_literals, 103, version_number >= 1310);
    set_unless_given(&nonconst_ref_anachronism, 70, 1);
    set_unless_given(&export_option, 121, 0);
    if (microsoft_bugs && version_number <= 1300)
      late_tiebreaker = 1;
    // Exactly 1300 selects 0 and anything from 1310 on selects 1. Below 1300, and from 1301 to
    // 1309, the existing value is kept.
    if (version_number == 1300)
      template_rule_placement = 0;
    else if (version_number >= 1310)
      template_rule_placement = 1;
    if (version_number >= 1400)
      set_unless_given(&type_traits_helpers, 137, 1);
  }
  // Outside the C++ block on purpose of effect: these two presets hold for C as well.
  if (version_number >= 1400) {
    set_unless_given(&variadic_macros, 111, 1);
    set_unless_given(&restrict_keyword_variants, 56, 1);
  }
}

// Lets the target judge the alignment and hand back the form to store, so pack_alignment may
// differ afterwards from the number that was typed.
void check_pack_alignment() {
  int stored = 0;
  if (!is_valid_pack_alignment(pack_alignment, &stored))
    catastrophic_error_no_pos(660);
  pack_alignment = stored;
}

// Settles settings that imply or exclude each other. The order counts: the export rules read and
// may change dep_name, the rules for dep_name then decide parse_templates, and implicit_typename
// depends on the final state of both.
void apply_feature_dependencies() {
  if (extended_designators)
    designators = 1;
  if (extended_variadic_macros)
    variadic_macros = 1;
  // The keyword is known wherever exported templates were asked for, by the option or by
  // the mode's presets, even when the checks below switch them off (1073 then).
  if (export_option && language_mode == lm_cplusplus)
    export_keyword = 1;
  // Exported templates need both settings. A preset is dropped quietly when one is off, but an
  // explicit option 121 stays on so that the checks below can name the conflict.
  if (!dep_name || !distinct_template_signatures) {
    if (!was_given(121))
      export_option = 0;
  }
  if (export_option) {
    if (was_given(116) && !dep_name)
      catastrophic_error_no_pos(1059);
    if (!distinct_template_signatures)
      catastrophic_error_no_pos(1281);
    // Exported templates and implicit inclusion exclude each other. Only an explicit request for
    // both is an error; a preset implicit_include is cleared.
    if (was_given(22) && implicit_include)
      catastrophic_error_no_pos(1060);
    implicit_include = 0;
    dep_name = 1;
  }
  // Without template parsing, a preset dep_name is dropped. An explicit one is kept, and the next
  // step then turns parse_templates on, or ends the run if option 118 had turned it off.
  if (!parse_templates && !was_given(116))
    dep_name = 0;
  if (dep_name) {
    if (was_given(118) && !parse_templates)
      catastrophic_error_no_pos(1026);
    parse_templates = 1;
    arg_dep_lookup = 1;
  }
  // Cleared even when option 81 asked for it, because either of these settings makes guessing at
  // type names unnecessary in this scheme.
  if (dep_name || parse_templates)
    implicit_typename = 0;
  // 3 is the value of "local" for option 15. Automatic instantiation does not go with it, and an
  // explicit request for it is an error.
  if (instantiation_mode == 3) {
    if (auto_instantiation && was_given(16))
      catastrophic_error_no_pos(602);
    auto_instantiation = 0;
  }
  // Accepted anachronisms are still reported, as warnings; otherwise they are errors. Accepting
  // them in general also includes the narrower nonconst_ref_anachronism, whatever option 70 said.
  anachronism_severity = anachronisms ? es_warning : es_error;
  if (anachronisms)
    nonconst_ref_anachronism = 1;
  // The warning about differing for-init scope is dropped when the old scope rule itself is in
  // force.
  if (old_for_init)
    for_init_diff_warning = 0;
  if (language_mode == lm_kr_c)
    old_style_preprocessing = 1;
}
