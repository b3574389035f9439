// The macros that exist before the first source line: language and option macros, the
// family macros, the runtime-support macros, the special macros and the -D/-U options.
#include <cctype>
#include <string>

#include "cmd_line.h"
#include "error.h"
#include "fe_options.h"
#include "macro.h"
#include "target.h"

namespace {

// The values of __DATE__ and __TIME__ from a time text in the C library's layout.
void date_and_time_values(const char *time_text, std::string *date, std::string *clock) {
  std::string t = time_text != nullptr ? time_text : "";
  // The columns read below run up to index 23, where the year ends, so a null or shorter text is
  // replaced whole by the epoch text. Without this, substr would throw out_of_range for a start
  // past the end.
  if (t.size() < 24)
    t = "Thu Jan  1 00:00:00 1970\n";
  *date = "\"" + t.substr(4, 3) + " " + t.substr(8, 2) + " " + t.substr(20, 4) + "\"";
  // Index 5 of the quoted date is the tens digit of the day, after the quote, three letters and a
  // blank. A zero there becomes a blank, so a day written 01 comes out as a blank and 1.
  if ((*date)[5] == '0')
    (*date)[5] = ' ';
  *clock = "\"" + t.substr(11, 8) + "\"";
}

// enter_predefined_macro takes the value first and the name second, the reverse of this function.
// Macros that need flags other than true and false, such as __DATE__ or __cplusplus, are entered
// by a direct call.
void enter(const char *name, const std::string &value) {
  enter_predefined_macro(value.c_str(), name, true, false);
}

// "__" + the CPU variant's name in capitals + "__".
std::string cpu_variant_macro_name() {
  // A character that is neither a letter nor a digit becomes an underscore, so a CPU called ab-1
  // gives __AB_1__. The casts to unsigned char are needed because isalnum and toupper are
  // undefined for negative values other than EOF.
  std::string name = "__";
  for (const char *p = selected_cpu_name(); *p != '\0'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p))
                ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p)))
                : '_';
  return name + "__";
}

} // namespace

// The test lists the families that are left out, so a family added to the enumeration gets the
// family macros unless it is named here too. With no CPU selected the answer is false for every
// family.
bool cpu_family_macros_defined() {
  return cpu_selected && target_family != tf_vt && target_family != tf_n22d &&
         target_family != tf_qk500 && target_family != tf_zm16 && target_family != tf_gkp;
}

namespace {

void define_family_macros() {
  if (!cpu_family_macros_defined())
    return;
  enter("__CORVANE__", "1");
  // A family that passes the test above but is neither of these two gets __CORVANE__ alone.
  if (target_family == tf_j9) {
    enter("__J9__", "1");
    enter("__TAMSIN__", "1");
    enter("__CPU__", std::to_string(target_cpu_value));
    enter(cpu_variant_macro_name().c_str(), "1");
    if (j9_m_flag)
      enter("__HAS_MULTIPLIER__", "1");
    if (j9_d_flag)
      enter("__HAS_DIVIDER__", "1");
    enter("__ADDRESS_SPACE__", std::to_string(j9_address_width));
    enter("__DATA_ADDRESS_SIZE__", far_data_pointers ? "4" : "2");
    enter("__V4_ENGINE__", "1");
  } else if (target_family == tf_xq) {
    enter("__TAMSIN__", "1");
    enter("_XQ", "1");
    enter(cpu_variant_macro_name().c_str(), "1");
    if (fixed_point)
      enter("_DSPC", "1");
  }
}

// The table is indexed by the kind itself, so its order must follow an_integer_kind and the two
// must grow together. A kind at or past number_of_integer_kinds reads as int.
const char *integer_kind_name(an_integer_kind kind) {
  static const char *const names[] = {"char",
                                      "signed char",
                                      "unsigned char",
                                      "short",
                                      "unsigned short",
                                      "int",
                                      "unsigned int",
                                      "long",
                                      "unsigned long",
                                      "long long",
                                      "unsigned long long"};
  return kind < number_of_integer_kinds ? names[kind] : "int";
}

void define_runtime_support_macros() {
  static const char *const float_names[] = {"float", "double", "long double"};
  // The remainder by 3 keeps the index inside the three names, so a kind of 4 would read as
  // double. An integer element takes its name from integer_kind_name instead.
  enter("__KDX_JMP_BUF_ELEMENT_TYPE", targ_jmp_buf_element_is_float
                                          ? float_names[targ_jmp_buf_element_float_kind % 3]
                                          : integer_kind_name(targ_jmp_buf_element_int_kind));
  enter("__KDX_JMP_BUF_NUM_ELEMENTS", std::to_string(targ_jmp_buf_num_elements));
  enter("__KDX_DELTA_TYPE", integer_kind_name(targ_delta_int_kind));
  enter("__KDX_VIRTUAL_FUNCTION_INDEX_TYPE",
        integer_kind_name(targ_virtual_function_index_int_kind));
  enter("__KDX_VAR_HANDLE_TYPE", integer_kind_name(targ_var_handle_int_kind));
  enter("__KDX_REGION_NUMBER_TYPE", integer_kind_name(ik_unsigned_short));
  enter("__KDX_NULL_EH_REGION_NUMBER", "0");
  enter("__KDX_LOWER_VARIABLE_LENGTH_ARRAYS", "0");
  enter("__KDX_ELEM_COUNT_PARAM_TYPE", integer_kind_name(targ_size_t_int_kind));
  enter("__KDX_ABI_COMPATIBILITY_VERSION", "9999");
  enter("__KDX_ABI_CHANGES_FOR_RTTI", "1");
  enter("__KDX_ABI_CHANGES_FOR_ARRAY_NEW_AND_DELETE", "1");
  enter("__KDX_ABI_CHANGES_FOR_PLACEMENT_DELETE", "1");
  enter("__KDX_BSD", "0");
  enter("__KDX_SYSV", "0");
  enter("__KDX_ANSIC", "1");
}

} // namespace

// A precompiled header brought the two time macros along: they get this unit's values.
void redefine_date_time_macros(const char *time_text) {
  std::string date, clock;
  date_and_time_values(time_text, &date, &clock);
  // Both macros are looked up before either is changed. define_predefined_macros enters them
  // unconditionally, so a failed lookup is an internal error and not a user's mistake.
  a_macro_definition *d = find_macro("__DATE__");
  a_macro_definition *t = find_macro("__TIME__");
  if (d == nullptr || t == nullptr)
    internal_error("define_date_and_time_macros: macro missing");
  d->items.assign(1, a_macro_item{mik_text, date, false, 0});
  t->items.assign(1, a_macro_item{mik_text, clock, false, 0});
}

void define_predefined_macros(const char *time_text) {
  bool cplusplus = language_mode == lm_cplusplus;
  bool c_mode = language_mode == lm_ansi_c;
  bool embedded_family =
      target_family == tf_qk500 || target_family == tf_zm16 || target_family == tf_gkp;
  if (signed_chars)
    enter_predefined_macro("1", "__SIGNED_CHARS__", false, false);
  std::string date, clock;
  date_and_time_values(time_text, &date, &clock);
  enter_predefined_macro(date.c_str(), "__DATE__", true, true);
  enter_predefined_macro(clock.c_str(), "__TIME__", true, true);
  // Kernighan and Ritchie C and the tf_gkp family do without __STDC__ in all cases; tf_qk500 and
  // tf_zm16 get it only in strict mode.
  bool stdc = language_mode != lm_kr_c && target_family != tf_gkp &&
              (!(target_family == tf_qk500 || target_family == tf_zm16) || strict);
  if (stdc) {
    if (stdc_zero_in_system_headers)
      enter_special_macro("__STDC__", sm_stdc);
    else
      enter_predefined_macro("1", "__STDC__", c_mode && strict, false);
  }
  // The skip requires c99 to be off, so the only macro it can suppress is __STDC_VERSION__ with
  // the value 199409L; the C99 macros in the block below are never lost through it.
  bool zm16_skip = target_family == tf_zm16 && !strict && !c99;
  if (c_mode && !zm16_skip) {
    enter("__STDC_VERSION__", c99 ? "199901L" : "199409L");
    if (c99) {
      enter("__STDC_HOSTED__", embedded_family ? "0" : "1");
      // In C99 mode tf_gkp gets none of these three macros, tf_qk500 and tf_zm16 get
      // __STDC_IEC_559__ alone, and the other families get all three.
      if (target_family != tf_gkp) {
        enter("__STDC_IEC_559__", "1");
        if (target_family != tf_qk500 && target_family != tf_zm16)
          enter("__STDC_IEC_559_COMPLEX__", "1");
        // The embedded families' target model has no ISO 10646 wchar_t.
        if (!embedded_family)
          enter("__STDC_ISO_10646__", "199712");
      }
    }
  }
  if (cplusplus) {
    // The whole || chain is the condition of the choice: a Microsoft version below 1310 or either
    // cfront mode gives 1, anything else 199711L.
    enter_predefined_macro(
        (microsoft && microsoft_version < 1310) || cfront_2_1 || cfront_3_0 ? "1" : "199711L",
        "__cplusplus", microsoft != 0, false);
    if (cfront_2_1 || cfront_3_0)
      enter("c_plusplus", "1");
    if (embedded_cpp)
      enter("__embedded_cplusplus", "1");
    if (wchar_t_keyword)
      enter("_WCHAR_T", "1");
    if (microsoft && wchar_t_keyword) {
      enter("_WCHAR_T_DEFINED", "1");
      if (microsoft_version >= 1300)
        enter("_NATIVE_WCHAR_T_DEFINED", "1");
    }
    if (bool_option)
      enter("_BOOL", "1");
    if (microsoft && bool_option)
      enter("__BOOL_DEFINED", "1");
    if (array_new_and_delete)
      enter("__ARRAY_OPERATORS", "1");
    if (exceptions)
      enter("__EXCEPTIONS", "1");
    if (rtti)
      enter("__RTTI", "1");
    if (exceptions)
      enter("__PLACEMENT_DELETE", "1");
    enter("__KDX_RUNTIME_USES_NAMESPACES", "1");
    if (using_std)
      enter("__KDX_IMPLICIT_USING_STD", "1");
  }
  if (strict && !long_long)
    enter("__NO_LONG_LONG", "1");
  if (type_traits_helpers && !microsoft)
    enter("__KDX_TYPE_TRAITS_ENABLED", "1");
  enter("__KDX__", "1");
  enter("__KDX_VERSION__", "310");
  define_family_macros();
  // Entries are split at the first equals sign: A=b=c defines A as b=c, and A= defines it as
  // empty. Without a sign, find gives npos, so substr takes the whole text as the name and the
  // value is 1.
  for (a_text_list_entry *e = predefined_macros.head; e != nullptr; e = e->next) {
    std::string text = e->text;
    size_t eq = text.find('=');
    std::string name = text.substr(0, eq);
    std::string value = eq == std::string::npos ? "1" : text.substr(eq + 1);
    enter(name.c_str(), value);
  }
  if (building_runtime)
    define_runtime_support_macros();
  enter_special_macro("__LINE__", sm_line);
  enter_special_macro("__FILE__", sm_file);
  enter_special_macro("defined", sm_defined);
  enter_special_macro("__BASE_FILE__", sm_base_file);
  if (c99)
    enter_special_macro("_Pragma", sm_pragma_operator);
  if (microsoft) {
    enter_special_macro("__pragma", sm_pragma_operator);
    enter_special_macro("__COUNTER__", sm_counter);
    enter_special_macro("__TIMESTAMP__", sm_timestamp);
  }
  // The hook and the command line come after all the entries above, so both work on a table in
  // which those macros already exist. end_of_predefined_macros must stay last, once nothing more
  // is to be entered.
  sys_predef_hook();
  process_command_line_macros();
  end_of_predefined_macros();
}

// The predefined-macro mode table (entry 4 Microsoft mode, 5 strict mode, 6 C++ mode) that the
// command line sets; its names, the last of which is "last", are checked at start-up.
namespace {
int predefined_macro_modes[7];
} // namespace

// A const array at namespace scope has internal linkage by default; this declaration gives it
// external linkage, so other translation units can name it. The entry "last" stands at index 7,
// which equals the size of predefined_macro_modes.
extern const char *const predefined_macro_mode_names[];
extern const char *const predefined_macro_mode_names[] = {
    "none", "mode1", "mode2", "mode3", "microsoft", "strict", "cplusplus", "last", nullptr};

void set_predefined_macro_mode(int index, int value) {
  // Valid indexes are 0 to 6. The index of "last", 7, is refused like a negative one, before the
  // array is written.
  if (index < 0 || index >= static_cast<int>(sizeof predefined_macro_modes / sizeof *predefined_macro_modes))
    internal_error("set_predefined_macro_mode: bad index");
  predefined_macro_modes[index] = value;
}
