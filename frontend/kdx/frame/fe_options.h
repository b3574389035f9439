// Option settings of the front end as module globals, named after the option keyword that
// sets them, with a "given" flag per option id; the target family selected by "cpu".
// Every setting gets its default from set_option_defaults before the command line is read.
#pragma once

#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------------------
// Integer settings (flags and small enumerations) and text settings, with their defaults.
// Keywords that are not identifiers or are C++ keywords get a suffix: "bool" bool_option,
// "c++0x" cpp0x, "cfront_2.1" cfront_2_1, "embedded_c++" embedded_cpp.
// ---------------------------------------------------------------------------------------
#define FE_INT_SETTINGS(X) \
  X(language_mode, 2)                           /* 0 ANSI C, 1 K&R C, 2 C++ */ \
  X(strict, 0)                                  /* "strict" or "strict_warnings" */ \
  X(preprocessing_only, 0)                      /* -E, -P, -M, list_macros */ \
  X(preprocessed_text, 0)                       /* preprocessed text is written */ \
  X(line_commands, 1)                           /* "#line" directives in the preprocessed text */ \
  X(comments, 0)                                /* comments kept in the preprocessed text */ \
  X(old_line_commands, 0)                       /* "# n" line directives */ \
  X(dependencies, 0)                            /* dependency output (-M) */ \
  X(trace_includes, 0)                          /* include trace (-H) */ \
  X(list_macros, 0)                             /* macro listing */ \
  X(no_preproc_only, 0)                         /* keep compiling after preprocessing */ \
  X(anachronisms, 0) \
  X(cfront_2_1, 0)                              /* "cfront_2.1" */ \
  X(cfront_3_0, 0)                              /* "cfront_3.0" */ \
  X(no_code_gen, 0)                             /* -n: the C-text back end does not run */ \
  X(suppress_il_lowering, 0)                    /* set by -n, cleared again with --cif */ \
  X(signed_chars, 1)                            /* plain char signed (completed by the family defaults) */ \
  X(instantiation_mode, 0)                      /* none 0, all 1, used 2, local 3 */ \
  X(auto_instantiation, 1) \
  X(suppress_instantiation_flags, 0) \
  X(implicit_include, 0) \
  X(vtbl_mode, 0)                               /* 1 suppress_vtbl, 2 force_vtbl */ \
  X(dollar, 0)                                  /* "$" in identifiers */ \
  X(timing, 0)                                  /* -# */ \
  X(version, 0)                                 /* -v */ \
  X(exceptions, 0) \
  X(no_use_before_set_warnings, 0) \
  X(msvc_target_version, 0) \
  X(pch_mode, 0)                                /* 0 none, 1 create, 2 use, 3 automatic */ \
  X(no_pch_messages, 0) \
  X(pch_verbose, 0) \
  X(restrict, 0)                                /* keyword "restrict" */ \
  X(restrict_keyword_variants, 0)               /* keyword "__restrict" */ \
  X(long_lifetime_temps, 0) \
  X(microsoft, 1)                               /* Microsoft mode */ \
  X(microsoft_version, 1200) \
  X(microsoft_bugs, 0) \
  X(near_far_model, 1)                          /* 16-bit near/far model (microsoft_16) */ \
  X(far_data_pointers, 1) \
  X(far_code_pointers, 1) \
  X(wchar_t_keyword, 1) \
  X(pack_alignment, 0)                          /* given value, checked after the options */ \
  X(alternative_tokens, 1) \
  X(inlining, 1) \
  X(svr4, 0) \
  X(nonconst_ref_anachronism, 0) \
  X(rtti, 0) \
  X(building_runtime, 0) \
  X(bool_option, 1)                             /* "bool" */ \
  X(array_new_and_delete, 1) \
  X(explicit_option, 1)                         /* "explicit" */ \
  X(namespaces, 1) \
  X(using_std, 0) \
  X(remove_unneeded_entities, 1) \
  X(typename_option, 1)                         /* "typename" */ \
  X(implicit_typename, 1) \
  X(special_subscript_cost, 0) \
  X(old_style_preprocessing, 0) \
  X(old_for_init, 0) \
  X(for_init_diff_warning, 1) \
  X(distinct_template_signatures, 1) \
  X(guiding_decls, 0) \
  X(old_specializations, 1) \
  X(implicit_extern_c_type_conversion, 1) \
  X(long_preserving_rules, 0) \
  X(extern_inline, 0) \
  X(multibyte_chars, 0) \
  X(embedded_cpp, 0)                            /* "embedded_c++" */ \
  X(enum_overloading, 1) \
  X(nonstd_qualifier_deduction, 0) \
  X(late_tiebreaker, 0) \
  X(pending_instantiations, 64)                 /* -1 means no limit */ \
  X(const_string_literals, 1) \
  X(class_name_injection, 1) \
  X(arg_dep_lookup, 1) \
  X(friend_injection, 1) \
  X(nonstd_using_decl, 0) \
  X(designators, 0) \
  X(extended_designators, 0) \
  X(variadic_macros, 0) \
  X(extended_variadic_macros, 0) \
  X(compound_literals, 0) \
  X(base_assign_op_is_default, 0) \
  X(dep_name, 0) \
  X(ignore_std, 0) \
  X(parse_templates, 0) \
  X(c99, 0) \
  X(export_option, 1)                           /* "export" */ \
  X(export_keyword, 0)                          /* the keyword "export" is known */ \
  X(long_long, 0) \
  X(fixed_point, 0) \
  X(named_address_spaces, 0) \
  X(embedded_c, 0) \
  X(trigraphs, 1) \
  X(nonstd_default_arg_deduction, 0) \
  X(stdc_zero_in_system_headers, 0) \
  X(template_typedefs_in_diagnostics, 1) \
  X(defer_parse_function_templates, 0) \
  X(uliterals, 0) \
  X(default_calling_convention, 5)              /* index into the calling-convention names */ \
  X(type_traits_helpers, 1) \
  X(cpp0x, 0)                                   /* "c++0x" */ \
  X(c99_line_comments, 0)                       /* "//" comments in C (lexer switch) */ \
  X(template_rule_placement, 1)                 /* a non-template candidate beats a template one late in the tie-breaks */ \
  X(suppress_inline_corresp_check, 0)           /* set_flag name */ \
  X(allow_anon_types_in_anon_unions, 0)         /* set_flag name */ \
  X(use_nonstd_partial_ordering, 0)             /* set_flag name */ \
  X(stack_model_include, 0)                     /* also set_flag "stack_referenced_include_directories" */ \
  X(include_current_directory, 1)               /* quoted includes search the includer's directory (-I- clears) */ \
  X(unsigned_bit_fields, 0)                     /* plain bit-fields unsigned (completed by the family defaults) */ \
  X(debug_info, 0)                              /* "debug": debug-information output */ \
  X(byteenum, 0) \
  X(double_as_float, 0) \
  X(comment_nest, 0) \
  X(input_code, 0)                              /* kin: 0 none, 1 euc, 2 sjis, 3 utf8, 4 big5, 5 gb2312 */ \
  X(output_code, 0)                             /* kout */ \
  X(bit_order_is_right, 0) \
  X(intrinsic_library, 0) \
  X(float_kind_for_float, 0)                    /* 0 float, 1 double, 2 long double */ \
  X(float_kind_for_double, 1) \
  X(float_kind_for_long_double, 2) \
  X(bool_is_typedef, 0) \
  X(little_endian, 0)                           /* byte order (completed by the family defaults) */ \
  X(fixed_auto_variable_name, 0) \
  X(navigation_kinds, -1)                       /* mask of navigation kinds (all bits) */ \
  X(cif, 0)                                     /* conversion into bitcode */ \
  X(check, 0)                                   /* nz 1, j9cc 2, xqc 3 */ \
  X(int_to_short, 0) \
  X(round_float, 0) \
  X(round_double, 0) \
  X(denormalize_float, 0) \
  X(denormalize_double, 0) \
  X(floating_options_given, 0) \
  X(dump_fp, 0) \
  X(near_and_far_keyword, 1) \
  X(far_data, 0) \
  X(far_const_data, 1) \
  X(far_const_data_pointers, 1) \
  X(far_string_literals, 1) \
  X(memory_attribute_from_const, 1) \
  X(enumerator_in_char, 0) \
  X(save_acc, 0) \
  X(loop_alignment, 0)                          /* instalign */ \
  X(function_alignment, 0) \
  X(pic, 0) \
  X(pid, 0) \
  X(misra2004_checking, 0) \
  X(misra2012_checking, 0) \
  X(misra_option_id, 0)                         /* last MISRA option, for the usage data */ \
  X(misra_ignore_files_given, 0) \
  X(misra2004_check_language_extension, 0) \
  X(volatile_option, 0)                         /* "volatile" */ \
  X(type_size_access_to_volatile, 0) \
  X(stuff_bss, 1)                               /* no_stuff B */ \
  X(stuff_data, 1)                              /* no_stuff D */ \
  X(stuff_const, 1)                             /* no_stuff C */ \
  X(stuff_general, 1)                           /* no_stuff W */ \
  X(optimize, 0)                                /* size 1, speed 2, default 3 */ \
  X(inlining_library, 0) \
  X(pass_source, 0) \
  X(merge_string, 0) \
  X(save_ep, 0) \
  X(remove_lexical_block, 0) \
  X(base_compile_unit, 0) \
  X(os_kanji_code, 0) \
  X(multi_level, 0) \
  X(keep_static_func, 0) \
  X(check_type_nest, 1) \
  X(backend_verbose, 0) \
  X(max_object_size, 0) \
  X(reuse_struct_return_alloca, 0) \
  X(legacy_syntax_a, 0)                         /* legacy_corvane_syntax ca55q0r */ \
  X(legacy_syntax_b, 0)                         /* legacy_corvane_syntax nz30 */ \
  X(legacy_syntax_c, 0)                         /* legacy_corvane_syntax iar */ \
  X(dependencies_exclude_system_files, 0) \
  X(dependencies_make_phony_target, 0) \
  X(enable_inline_with_callt, 0) \
  X(stack_protector, 0) \
  X(stack_protector_selected_only, 0) \
  X(reuse_alloca_of_variable, 0) \
  X(fp16, 0) \
  X(reserve_r2, 0) \
  X(reg_mode, 2)                                /* cmn 0, 22 1, 32 2 */ \
  X(store_reg, 0)                               /* sync 1, list 2, list_all 3, ignore 4 */ \
  X(add_tbaa_metadata, 0) \
  X(pirod, 0) \
  X(save_gp, 0) \
  X(enable_inline_init, 0) \
  X(control_flow_integrity, 0) \
  X(unaligned_pointer_for_ca55q0r, 0) \
  X(dpfpu, 0) \
  X(soft_float, 0) \
  X(tfu, 0) \
  X(tfu_version, 0) \
  X(save_tfu, 1) \
  X(small_address_constant, 0) \
  X(gdb_compatible, 0) \
  X(dwarf3_switch, 0)                           /* second debug-information switch of gdb_compatible */ \
  X(insert_line_info, 0) \
  X(restrict_nsw, 0)

#define FE_TEXT_SETTINGS(X) \
  X(ii_file, nullptr) \
  X(template_info_file, nullptr) \
  X(definition_list_file, nullptr) \
  X(exported_template_file, nullptr) \
  X(output_file_name, nullptr)                           /* -o */ \
  X(gen_c_file_name, nullptr) \
  X(pch_file_name, nullptr)                              /* create_pch / use_pch */ \
  X(pch_dir, nullptr) \
  X(import_dir, nullptr)                                 /* "." after the options */ \
  X(incl_suffixes, "::")                              /* "::" */ \
  X(debug_file_name, nullptr) \
  X(debug_side_file_name, nullptr) \
  X(tentative_info_file, nullptr) \
  X(debug_version, "0.00.00")                              /* "0.00.00" */ \
  X(section_data_file, nullptr) \
  X(init_data_file, nullptr) \
  X(blk_file, nullptr) \
  X(file_name_list_file, nullptr)                        /* filename */ \
  X(inl_asm_file, nullptr) \
  X(desk_bay_info_file, nullptr) \
  X(src_full_path, nullptr) \
  X(obj_full_path, nullptr) \
  X(bls_full_path, nullptr) \
  X(dependencies_target_name, nullptr)                   /* names separated by byte 1 */ \
  X(check_exclusion_control_file, nullptr) \
  X(insert_intrinsic_with_label_file, nullptr) \
  X(misra2012_info_file, nullptr) \
  X(makeud_file, nullptr) \
  X(primary_source_file_name, nullptr) \
  X(xref_file_name, nullptr)

#define FE_DECLARE_INT_SETTING(name, dflt) extern int name;
#define FE_DECLARE_TEXT_SETTING(name, dflt) extern const char* name;
FE_INT_SETTINGS(FE_DECLARE_INT_SETTING)
FE_TEXT_SETTINGS(FE_DECLARE_TEXT_SETTING)
#undef FE_DECLARE_INT_SETTING
#undef FE_DECLARE_TEXT_SETTING

// Language modes (language_mode).
enum { lm_ansi_c = 0, lm_kr_c = 1, lm_cplusplus = 2 };

// ---------------------------------------------------------------------------------------
// Option ids and the "given" flags
// ---------------------------------------------------------------------------------------
enum { last_option_id = 273, option_given_size = 275 };
extern unsigned char option_given[option_given_size];
inline bool was_given(int id) { return option_given[id] != 0; }

// The older compiler that "check" compares with (the option's values).
enum a_compatibility_check { check_none = 0, check_nz = 1, check_j9cc = 2, check_xqc = 3 };

// ---------------------------------------------------------------------------------------
// Target family (selected by "cpu" / "common"; J9 "j9sxa" when none is named)
// ---------------------------------------------------------------------------------------
enum a_target_family {
  tf_j9 = 0,
  tf_xq = 1,
  tf_n22d = 2,
  tf_vt = 3,
  tf_qk500 = 4,
  tf_zm16 = 5,
  tf_gkp = 6
};
extern a_target_family target_family;
extern int target_cpu_value;       // CPU or core value within the family
extern int j9_address_width;       // 24 by default
extern int j9_m_flag;
extern int j9_d_flag;
extern int non_j9_family;          // QK500, ZM16 and GKP
extern int zm16_common_core;
extern int cpu_selected;           // 1 by default and after every accepted name
extern int old_j9c_switches[4];    // cleared by "old_j9c"
extern int far_constants;          // N22D and ZM16

// ---------------------------------------------------------------------------------------
// Structured settings
// ---------------------------------------------------------------------------------------
// "option" sub-options. Byte A: bits 0-2 level, bit 3 speed. Byte B: bits 0-5 loop
// count, bits 6-7 case mode. Byte C: bit 0 constant division, bit 1 scope, bit 2 schedule.
struct an_optimization_record {
  int32_t numbers[3];
  unsigned char byte_a;
  unsigned char byte_b;
  unsigned char byte_c;
  uint32_t given;  // 1 level, 2 size/speed, 4 loop, 8 case, 16 const_div, 32 scope, 64 schedule
};
extern an_optimization_record optimization_record;
inline int opt_level() { return optimization_record.byte_a & 7; }
inline int opt_speed() { return (optimization_record.byte_a >> 3) & 1; }
inline int opt_loop_count() { return optimization_record.byte_b & 0x3F; }
inline int opt_case_mode() { return (optimization_record.byte_b >> 6) & 3; }

// "section": section names (null = not set) and the model kinds.
struct a_section_names {
  const char* program;
  const char* constant;
  const char* data;
  const char* bss;
  const char* literal;
  const char* init;   // "$INIT" and the like, by family
  const char* vtbl;
};
extern a_section_names section_names;
extern unsigned char section_name_given[5];  // P, C, D, B, L given by "section"
extern int data_model_kind;
extern int const_model_kind;

extern uint32_t stack_protector_guard;  // 0xDEADCCCC: unspecified

// Simple text list in command-line order.
struct a_text_list_entry {
  a_text_list_entry* next;
  const char* text;
  int flag;  // undefine flag for macro lists, file flags for preinclude lists
};
struct a_text_list {
  a_text_list_entry* head;
  a_text_list_entry* tail;
};
void append_to_text_list(a_text_list* list, const char* text, int flag);
void push_on_text_list(a_text_list* list, const char* text, int flag);

extern a_text_list macro_definitions;       // -D (flag 0) and -U (flag 1)
extern a_text_list predefined_macros;       // "predefine_macro"
extern a_text_list preinclude_macro_files;  // "preinclude_macros"
extern a_text_list preinclude_files;        // "preinclude", "sys_preinclude" (flag bit 2)
extern a_text_list backend_options;         // "backend_option"
extern a_text_list misra2004_ignore_file_list;
enum { pif_misra_info = 2, pif_system = 4 };

// Output streams opened by options (null when not named).
extern FILE* xref_output;
extern FILE* navigation_output;
extern FILE* dependency_output;
extern FILE* macrodebug_output;
extern FILE* preprocessing_output;
extern FILE* tentative_info_output;  // opened by the lowering
extern FILE* inl_asm_output;         // opened by the lowering


// IL generation in progress (per-compilation initialisation to the end of the wrap-up).
extern int il_generation_in_progress;
// Compilation time stamp in ctime form (26 bytes with the newline).
extern char compilation_time_stamp[26];

void set_option_defaults();
// Frees the entries of the text lists the command line built and empties the lists.
void release_option_lists();
