// IL to text: names, types and constants through an output control block. One printer
// serves the diagnostics (readable text) and the C-text generator (compilable text).
#include "il_to_str.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "error.h"
#include "fe_init.h"
#include "fe_options.h"
#include "folding.h"
#include "const_ints.h"
#include "section_table.h"
#include "target.h"
#include "types.h"

namespace {

// Remembers the last character written, because form_near_far looks at it to decide whether a
// blank is needed. Empty text returns early: it would index before the start of the string, and
// the remembered character has to survive it.
void put(const char *text, an_output_control_block *ocb) {
  if (*text == '\0')
    return;
  ocb->last_char = text[std::strlen(text) - 1];
  ocb->output_text(text, ocb);
}

// Numbers and the contents of literals come through here, so a block can treat them differently
// from ordinary text. Without an output_literal_text routine they go to output_text like
// everything else.
void put_literal(const char *text, an_output_control_block *ocb) {
  if (*text == '\0')
    return;
  ocb->last_char = text[std::strlen(text) - 1];
  (ocb->output_literal_text != nullptr ? ocb->output_literal_text : ocb->output_text)(text, ocb);
}

void put_number(unsigned long long n, an_output_control_block *ocb) {
  // The largest 64-bit value has 20 digits, so 32 bytes leave room for the terminating zero.
  char text[32];
  std::snprintf(text, sizeof text, "%llu", n);
  put_literal(text, ocb);
}

[[noreturn]] void fail(const char *text) {
  internal_error(text);
}

// Placeholders such as "<unnamed>" are meant for human readers and would not parse as C. Reaching
// one while writing compilable text therefore ends in an internal error instead of broken output.
void placeholder(const char *text, an_output_control_block *ocb) {
  if (ocb->compilable_output)
    fail("form_type: placeholder in compilable output");
  put(text, ocb);
}

// Bit 0 of the first value of option "option" asks for section comments after strings.
a_boolean option_word_bit0_set() {
  return (optimization_record.numbers[0] & 1) != 0;
}

// Tells whether a keyword written next would run into the text before it. '\0' stands for nothing
// written yet. A closing parenthesis or bracket counts as a word end, so a blank follows it.
a_boolean ends_in_word(char c) {
  return c != '\0' && c != ' ' && c != '*' && c != '(' && c != '&';
}

// Writes the memory-model keyword that form_qualifiers leaves out. The spelling depends on the
// target family, and families not listed write nothing. When both bits are set the far word wins.
void form_near_far(a_type_qualifier_set q, a_boolean trailing_blank, an_output_control_block *ocb) {
  if ((q & TQ_NEAR_FAR) == 0 || ocb->old_c_output)
    return;
  const char *near_word = nullptr;
  const char *far_word = nullptr;
  switch (target_family) {
  case tf_j9: near_word = "__ptr16"; break;
  case tf_n22d: near_word = "_near"; far_word = "_far"; break;
  case tf_zm16: near_word = "__near"; far_word = "__far"; break;
  default: return;
  }
  // On tf_j9 there is no far word, so a far qualifier leaves the word null and nothing is written.
  const char *word = (q & TQ_FAR) ? far_word : near_word;
  if (word == nullptr)
    return;
  if (ends_in_word(ocb->last_char))
    put(" ", ocb);
  put(word, ocb);
  if (trailing_blank)
    put(" ", ocb);
}

const char *calling_convention_name(unsigned convention) {
  static const char *const names[] = {nullptr,      "__cdecl",      "__fastcall", "__stdcall",
                                      "__thiscall", "__regparam2", "__regparam3"};
  // Convention 0 and numbers past the table both give null, which form_type_first_part takes as
  // "write no keyword".
  return convention < sizeof names / sizeof names[0] ? names[convention] : nullptr;
}

// The class a typedef is a member of, or null.
a_type_ptr class_of_member_typedef(a_type_ptr type) {
  const a_source_correspondence &sc = type->source_corresp;
  if (!sc.is_class_member || sc.parent == nullptr)
    return nullptr;
  a_type_ptr parent = static_cast<a_type_ptr>(sc.parent);
  // A member's parent is accepted only if its kind is class, struct or union; any other parent
  // gives null, as for a non-member.
  return parent->kind == tk_class || parent->kind == tk_struct || parent->kind == tk_union ? parent
                                                                                         : nullptr;
}

// Whether a typedef is a member of a class template instance, or of a class nested in one
// ("A<int>::value", "A<int>::In::value").
a_boolean is_instance_member_typedef(a_type_ptr type) {
  // Climbs from the innermost class outwards. For "A<int>::In::value" the walk starts at In, which
  // is no instance itself, moves to its parent A<int> and returns true there.
  for (a_type_ptr c = class_of_member_typedef(type); c != nullptr;) {
    if (c->variant.class_struct_union.is_template_instance)
      return true;
    const a_source_correspondence &sc = c->source_corresp;
    if (!sc.is_class_member || sc.parent == nullptr)
      break;
    c = static_cast<a_type_ptr>(sc.parent);
    if (c->kind != tk_class && c->kind != tk_struct && c->kind != tk_union)
      break;
  }
  return false;
}

void form_entity_name(void *entity, an_il_entry_kind kind, const a_source_correspondence *sc,
                      an_output_control_block *ocb);

// The classes around a member and "::": the enclosing classes first ("A<int>::In::").
void form_class_qualifier(a_type_ptr class_type, an_output_control_block *ocb) {
  // The hook replaces the whole qualifier, enclosing classes and "::" included, so nothing more is
  // written after it.
  if (ocb->form_class_qualifier_hook != nullptr) {
    ocb->form_class_qualifier_hook(class_type, ocb);
    return;
  }
  const a_source_correspondence &sc = class_type->source_corresp;
  if (sc.is_class_member && sc.parent != nullptr) {
    a_type_ptr outer = static_cast<a_type_ptr>(sc.parent);
    // The comparison with class_type stops endless recursion should a class be recorded as its own
    // parent.
    if (outer != class_type &&
        (outer->kind == tk_class || outer->kind == tk_struct || outer->kind == tk_union))
      form_class_qualifier(outer, ocb);
  }
  form_entity_name(class_type, iek_type, &class_type->source_corresp, ocb);
  put("::", ocb);
}

// Whether a named typedef is written by its name or looked through.
a_boolean typedef_is_written(a_type_ptr type, a_boolean omit_const, an_output_control_block *ocb) {
  // Each test below can only veto the name; a typedef that passes them all is written by name.
  // With leave_out_const set, "typedef const int CI" has to be opened, since writing "CI" would
  // bring back the const that was to be dropped, and the result is "int".
  if (ocb->expand_all_typedefs)
    return false;
  // The const may sit on the typedef, on a type it names or on its elements.
  if (omit_const && (get_type_qualifiers(type, false) & TQ_CONST) != 0)
    return false;
  if (ocb->expand_marked_typedefs && type->source_corresp.generated_name)
    return false;
  if (ocb->look_through_typedef_hook != nullptr && ocb->look_through_typedef_hook(type, ocb))
    return false;
  if (ocb->look_through_instance_member_typedefs && is_instance_member_typedef(type))
    return false;
  return true;
}

// Walks down typerefs; a typedef written by name ends the walk. Nameless typerefs (and
// looked-through typedefs) add their qualifiers.
a_type_ptr peel_typerefs(a_type_ptr type, a_type_qualifier_set *qualifiers, a_boolean omit_const,
                         an_output_control_block *ocb) {
  // Qualifiers are added to what the caller passes in, so the caller must initialize the set. A
  // typeref with a name that typedef_is_written accepts stays as the result, and the callers then
  // treat it as a plain specifier.
  while (type != nullptr && type->kind == tk_typeref) {
    if (type->source_corresp.name != nullptr && typedef_is_written(type, omit_const, ocb))
      break;
    *qualifiers |= type->variant.typeref.qualifiers;
    type = type->variant.typeref.type;
  }
  // Done after the walk so that it also removes a const the caller handed in, such as the one an
  // array passes on to its elements.
  if (omit_const)
    *qualifiers &= ~static_cast<a_type_qualifier_set>(TQ_CONST);
  return type;
}

void form_unnamed(an_output_control_block *ocb) {
  placeholder("<unnamed>", ocb);
}

// The one place where entity names are written unless a caller goes to a hook itself. A naming
// hook takes precedence over everything else. Null and empty names both become the "<unnamed>"
// placeholder.
void form_entity_name(void *entity, an_il_entry_kind kind, const a_source_correspondence *sc,
                      an_output_control_block *ocb) {
  if (ocb->form_name_hook != nullptr) {
    ocb->form_name_hook(entity, kind, ocb);
    return;
  }
  // Names for compilable text have to come from the hook; this fallback knows only the readable
  // spelling.
  if (ocb->compilable_output)
    fail("form_name: doesn't handle compilable output");
  // Readable text names a type as declared, not by the name the lowering gave it.
  const char *name = kind == iek_type && sc->source_name != nullptr ? sc->source_name : sc->name;
  if (name != nullptr && name[0] != '\0')
    put(name, ocb);
  else
    form_unnamed(ocb);
}

// The entity arrives as an untyped pointer and is cast according to kind. Nothing checks that the
// two belong together, so a caller that passes the wrong kind reads the wrong structure.
const a_source_correspondence *correspondence_of(void *entity, an_il_entry_kind kind) {
  switch (kind) {
  case iek_constant: return &static_cast<a_constant_ptr>(entity)->source_corresp;
  case iek_type: return &static_cast<a_type_ptr>(entity)->source_corresp;
  case iek_variable: return &static_cast<a_variable_ptr>(entity)->source_corresp;
  case iek_field: return &static_cast<a_field_ptr>(entity)->source_corresp;
  case iek_routine: return &static_cast<a_routine_ptr>(entity)->source_corresp;
  case iek_label: return &static_cast<a_label_ptr>(entity)->source_corresp;
  default: fail("form_name: bad entity kind");
  }
}

void form_integer_specifier(a_type_ptr type, an_output_control_block *ocb) {
  if (type->variant.integer.is_enum) {
    // In readable text an enum is named by its tag. Generated C does so on request, or when the
    // enum's constants are listed, no underlying type is fixed and neither old C nor tf_n22d is
    // the target. Otherwise control falls through to the integer kind at the end, and the enum is
    // written as its integer type.
    a_boolean by_tag = !ocb->c_generating_mode || ocb->enum_types_by_tag ||
                       (type->variant.integer.enum_constants != nullptr && !ocb->old_c_output &&
                        type->variant.integer.enum_underlying_type == nullptr &&
                        target_family != tf_n22d);
    if (by_tag) {
      if (ocb->form_name_hook != nullptr) {
        ocb->form_name_hook(type, iek_type, ocb);
      } else {
        put("enum ", ocb);
        form_entity_name(type, iek_type, &type->source_corresp, ocb);
      }
      return;
    }
  } else if (type->variant.integer.is_wchar_t && !ocb->c_generating_mode) {
    put(microsoft && microsoft_version >= 1300 ? "__wchar_t" : "wchar_t", ocb);
    return;
  } else if (type->variant.integer.bool_kind != 0) {
    // In generated C without _Bool neither branch applies, and the type is written below as the
    // integer kind that holds it.
    if (ocb->bool_as_c99) {
      put("_Bool", ocb);
      return;
    }
    if (!ocb->c_generating_mode) {
      put("bool", ocb);
      return;
    }
  }
  // The name of ik_signed_char already contains "signed", so adding the word would give "signed
  // signed char". Pre-standard C does not have the keyword at all.
  if (type->variant.integer.explicitly_signed && !ocb->old_c_output &&
      type->variant.integer.int_kind != ik_signed_char && !type->variant.integer.is_enum)
    put("signed ", ocb);
  form_int_type_name(type, ocb);
}

// The kind combines flag bits with a length in the low byte: 0 is short, 2 is long and other
// values add no word. A saturating, unsigned, fract kind with low byte 2 and no circular flag
// gives "__sat unsigned long __fixed".
void form_fixed_point_specifier(a_type_ptr type, an_output_control_block *ocb) {
  a_fixed_point_kind kind = type->variant.fixed_point.fixed_point_kind;
  if (kind & fpk_circular)
    put("__circ ", ocb);
  if (kind & fpk_saturating)
    put("__sat ", ocb);
  if (kind & fpk_unsigned)
    put("unsigned ", ocb);
  switch (kind & 0xFF) {
  case 0: put("short ", ocb); break;
  case 2: put("long ", ocb); break;
  default: break;
  }
  put((kind & fpk_fract) ? "__fixed" : "__accum", ocb);
}

void string_output(const char *text, an_output_control_block *ocb) {
  *static_cast<std::string *>(ocb->context) += text;
}

// Builds a block that appends to *out. The block keeps the string's address, so the string must
// outlive it. Seeding last_char from the existing text lets blank decisions work across the join.
an_output_control_block string_block(std::string *out) {
  an_output_control_block ocb;
  clear_output_control_block(&ocb);
  ocb.output_text = string_output;
  ocb.context = out;
  ocb.last_char = out->empty() ? '\0' : out->back();
  return ocb;
}

} // namespace

void clear_output_control_block(an_output_control_block *ocb) {
  // Zeroing leaves hooks null and flags off, which selects the plain readable form. The caller
  // still has to set output_text, since put calls it without a test.
  std::memset(ocb, 0, sizeof *ocb);
}

// The table is indexed by the kind, so its order must follow the enumeration. An out-of-range kind
// yields a visible marker here, whereas form_int_type_name stops with an internal error.
const char *int_kind_name(an_integer_kind kind) {
  static const char *const names[] = {"char",          "signed char",  "unsigned char",
                                      "short",         "unsigned short", "int",
                                      "unsigned int",  "long",         "unsigned long",
                                      "long long",     "unsigned long long"};
  return kind < number_of_integer_kinds ? names[kind] : "**BAD-INT-KIND**";
}

const char *float_kind_name(a_float_kind kind) {
  static const char *const names[] = {"float", "double", "long double"};
  return kind < number_of_float_kinds ? names[kind] : "**BAD-FLOAT-KIND**";
}

void form_name(void *entity, an_il_entry_kind kind, an_output_control_block *ocb) {
  form_entity_name(entity, kind, correspondence_of(entity, kind), ocb);
}

// Writes the qualifiers in a fixed order and returns the address space number, also when old C
// output suppresses the words. Near and far are not handled here; form_near_far writes them.
int form_qualifiers(a_type_qualifier_set q, a_boolean trailing_blank, an_output_control_block *ocb) {
  int space = static_cast<int>((q & TQ_ADDRESS_SPACE) >> TQ_ADDRESS_SPACE_SHIFT);
  if (ocb->old_c_output)
    return space;
  a_boolean any = false;
  // The separating blank goes before the second and later words, so whether one follows the last
  // word depends on trailing_blank alone: const and volatile give "const volatile" or "const
  // volatile ".
  auto add = [&](const char *word) {
    if (any)
      put(" ", ocb);
    put(word, ocb);
    any = true;
  };
  if (q & TQ_CONST)
    add("const");
  if (q & TQ_VOLATILE)
    add("volatile");
  if (q & TQ_RESTRICT)
    add("restrict");
  if ((q & TQ_UNALIGNED) && !ocb->compilable_output)
    add("__unaligned");
  if (space == 1)
    add("__X");
  else if (space == 2)
    add("__Y");
  if (q & TQ_EVENACCESS)
    add("__evenaccess");
  // No blank is written when there were no qualifiers, so a caller can pass trailing_blank without
  // first testing the set.
  if (any && trailing_blank)
    put(" ", ocb);
  return space;
}

void form_int_type_name(a_type_ptr type, an_output_control_block *ocb) {
  an_integer_kind kind = type->variant.integer.int_kind;
  if (kind >= number_of_integer_kinds)
    fail("form_int_type_name: bad integer kind");
  // Old C lacks the signed keyword, so signed char shrinks to "char". Unsigned char does so only
  // where the target's plain char is unsigned as well; elsewhere it keeps its full name.
  if (ocb->old_c_output && (kind == ik_signed_char || (kind == ik_unsigned_char && !targ_plain_char_is_signed))) {
    put("char", ocb);
    return;
  }
  // The width is taken from the size of the type: 8 bytes give "__int64", or "unsigned __int64"
  // for an unsigned kind. Compilable output uses the ordinary kind name instead.
  if (type->variant.integer.ms_sized_integer && !ocb->compilable_output) {
    a_boolean is_unsigned = kind == ik_unsigned_char || kind == ik_unsigned_short ||
                            kind == ik_unsigned_int || kind == ik_unsigned_long ||
                            kind == ik_unsigned_long_long;
    char text[32];
    std::snprintf(text, sizeof text, "%s__int%lu", is_unsigned ? "unsigned " : "",
                  static_cast<unsigned long>(type->size * 8));
    put(text, ocb);
    return;
  }
  if (ocb->compilable_output && kind == ik_unsigned_int) {
    put("unsigned", ocb);
    return;
  }
  put(int_kind_name(kind), ocb);
}

void form_float_kind_name(a_float_kind kind, an_output_control_block *ocb) {
  if (kind >= number_of_float_kinds)
    fail("form_float_kind_name: bad float kind");
  put(float_kind_name(kind), ocb);
}

void form_tag_kind(a_type_kind kind, an_output_control_block *ocb) {
  switch (kind) {
  // Enums are integer types in the IL, so tk_integer here stands for the enum keyword. Plain
  // integers must not be passed in.
  case tk_integer: put("enum", ocb); break;
  case tk_class: put("class", ocb); break;
  case tk_struct: put("struct", ocb); break;
  case tk_union: put("union", ocb); break;
  default: fail("form_tag_kind: bad type kind");
  }
}

// The type specifier of a type that is neither a pointer, a routine nor an array.
void form_type_specifier(a_type_ptr type, an_output_control_block *ocb) {
  // Callers peel typerefs first and take pointers, routines and arrays apart themselves, so such a
  // type arriving here is an internal error.
  switch (type->kind) {
  case tk_error: placeholder("<error-type>", ocb); break;
  case tk_void: put("void", ocb); break;
  case tk_unknown: placeholder("<unknown-type>", ocb); break;
  case tk_integer: form_integer_specifier(type, ocb); break;
  case tk_fixed_point: form_fixed_point_specifier(type, ocb); break;
  case tk_float:
    if (type->is_fp16)
      put("__fp16", ocb);
    else
      form_float_kind_name(type->variant.floating.float_kind, ocb);
    break;
  case tk_complex:
  case tk_imaginary:
    form_float_kind_name(type->variant.floating.float_kind, ocb);
    put(type->kind == tk_complex ? " _Complex" : " _Imaginary", ocb);
    break;
  case tk_class:
  case tk_struct:
  case tk_union:
    if (ocb->form_name_hook != nullptr) {
      ocb->form_name_hook(type, iek_type, ocb);
      break;
    }
    // C requires the tag keyword before the name, whereas C++ accepts the bare name. A class
    // without a name gets the keyword in either language, so that the placeholder at least says
    // what sort of type it is.
    if (language_mode != lm_cplusplus || type->source_corresp.name == nullptr) {
      form_tag_kind(type->kind, ocb);
      put(" ", ocb);
    }
    form_entity_name(type, iek_type, &type->source_corresp, ocb);
    break;
  case tk_typeref:
    // peel_typerefs stops only at typedefs with a name, so a nameless typeref means that a caller
    // did not peel the type.
    if (type->source_corresp.name == nullptr)
      fail("form_type_specifier: typeref is not typedef");
    // In C++ a member typedef is written with its classes: "A<int>::value", "A<T>::value".
    if (language_mode == lm_cplusplus && ocb->form_name_hook == nullptr &&
        !ocb->compilable_output)
      if (a_type_ptr owner = class_of_member_typedef(type))
        form_class_qualifier(owner, ocb);
    form_entity_name(type, iek_type, &type->source_corresp, ocb);
    break;
  case tk_template_param:
    if (ocb->form_template_param_name_hook != nullptr)
      ocb->form_template_param_name_hook(type, iek_type, ocb);
    else
      form_entity_name(type, iek_type, &type->source_corresp, ocb);
    break;
  default: fail("form_type_specifier: bad type kind");
  }
  if (type->is_w64 && !(ocb->compilable_output && ocb->c_generating_mode))
    put(" __w64", ocb);
}

// C declarators wrap around the declared name: this routine writes what stands left of it and
// form_type_last_part what stands right. For a pointer to an array of 4 ints this part gives "int
// (*" and the other ")[4]". Both must peel typedefs in the same way, or a parenthesis opened here
// would not be closed there.
void form_type_first_part(a_type_ptr type, a_boolean in_declarator, a_boolean trailing_blank,
                          a_type_qualifier_set extra_qualifiers, an_output_control_block *ocb) {
  if (type == nullptr) {
    placeholder("<something>", ocb);
    return;
  }
  a_type_qualifier_set q = extra_qualifiers;
  // Saved because the flag concerns the outermost type only. It is cleared below for the
  // recursion, so that the const in "const char *" survives, but kept through arrays, whose const
  // belongs to the elements.
  a_byte omit_const = ocb->leave_out_const;
  type = peel_typerefs(type, &q, omit_const, ocb);
  if (type->kind != tk_array)
    ocb->leave_out_const = 0;
  // Near and far are split off so that they can be written after the type, by the call near the
  // end.
  a_type_qualifier_set near_far = q & TQ_NEAR_FAR;
  q &= static_cast<a_type_qualifier_set>(~TQ_NEAR_FAR);
  switch (type->kind) {
  case tk_pointer:
    // The pointee is written first, marked as standing inside a declarator. If it is an array or a
    // function it then opens the parenthesis that keeps "*" from binding to the wrong side.
    form_type_first_part(type->variant.pointer.type, true, true, 0, ocb);
    // Generated C has no references, so there they take the pointer branch and come out as "*".
    if (type->variant.pointer.is_reference && !ocb->c_generating_mode) {
      put("&", ocb);
    } else {
      if (type->variant.pointer.based_variable != nullptr) {
        put("__based(", ocb);
        form_name(type->variant.pointer.based_variable, iek_variable, ocb);
        put(") ", ocb);
      }
      put("*", ocb);
      // The five slots match the five tests below; another modifier needs a larger array.
      const char *modifiers[5];
      int count = 0;
      if (type->is_w64 && !(ocb->compilable_output && ocb->c_generating_mode))
        modifiers[count++] = "__w64";
      if (type->variant.pointer.ptr32) modifiers[count++] = "__ptr32";
      if (type->variant.pointer.ptr64) modifiers[count++] = "__ptr64";
      if (type->variant.pointer.sptr) modifiers[count++] = "__sptr";
      if (type->variant.pointer.uptr) modifiers[count++] = "__uptr";
      for (int i = 0; i < count; ++i) {
        put(modifiers[i], ocb);
        // A blank follows a modifier only if something comes after it. A const pointer with ptr64
        // gives "*__ptr64 const", and without the const and a trailing blank the text ends at
        // "__ptr64".
        if (i + 1 < count || q != 0 || trailing_blank)
          put(" ", ocb);
      }
    }
    // A pointer's own qualifiers stand after the star, as in "char *const", while those of other
    // types come before the specifier.
    form_qualifiers(q, trailing_blank, ocb);
    break;
  case tk_ptr_to_member:
    form_type_first_part(type->variant.ptr_to_member.member_type, true, true, 0, ocb);
    if (type->variant.ptr_to_member.class_type != nullptr)
      form_entity_name(type->variant.ptr_to_member.class_type, iek_type,
                       &type->variant.ptr_to_member.class_type->source_corresp, ocb);
    put("::*", ocb);
    form_qualifiers(q, trailing_blank, ocb);
    break;
  case tk_routine: {
    // A qualified function type has no spelling in C, so it must not reach compilable output.
    if ((q & ~static_cast<a_type_qualifier_set>(TQ_NEAR_FAR)) != 0 && ocb->compilable_output)
      fail("form_type_first_part: qualifier on function type");
    // The return type starts a declarator of its own, hence in_declarator is false for it. The
    // calling convention goes inside the parenthesis: a pointer to such a function reads "int
    // (__stdcall *)(int)".
    form_type_first_part(type->variant.routine.return_type, false, true, 0, ocb);
    if (in_declarator)
      put("(", ocb);
    const a_routine_type_supplement *info = type->variant.routine.extra_info;
    const char *convention = info != nullptr ? calling_convention_name(info->calling_convention)
                                             : nullptr;
    if (convention != nullptr && !ocb->compilable_output) {
      put(convention, ocb);
      put(" ", ocb);
    }
    break;
  }
  case tk_array:
    // Qualifiers of an array are those of its elements.
    form_type_first_part(type->variant.array.element_type, false, trailing_blank, q, ocb);
    if (in_declarator)
      put("(", ocb);
    break;
  default:
    // The trailing blank is unconditional because a specifier always follows: "const int".
    form_qualifiers(q, true, ocb);
    form_type_specifier(type, ocb);
    if (trailing_blank)
      put(" ", ocb);
    break;
  }
  form_near_far(near_far, trailing_blank && type->kind != tk_pointer, ocb);
  // Restored because form_type_last_part reads the same flag afterwards and has to make the same
  // choices about typedefs.
  ocb->leave_out_const = omit_const;
}

// Writes the parentheses and what is between them. A null routine type, or a C function without a
// prototype, gives "()", which in C says nothing about the parameters.
void form_param_list(a_type_ptr routine_type, an_output_control_block *ocb) {
  if (ocb->form_param_list_hook != nullptr) {
    ocb->form_param_list_hook(routine_type, ocb);
    return;
  }
  put("(", ocb);
  const a_routine_type_supplement *info =
      routine_type != nullptr ? routine_type->variant.routine.extra_info : nullptr;
  if (info != nullptr && (info->prototyped || language_mode == lm_cplusplus)) {
    a_boolean any = false;
    for (a_param_type_ptr p = info->param_type_list; p != nullptr; p = p->next) {
      if (any)
        put(", ", ocb);
      form_type(p->type, ocb);
      any = true;
    }
    // An ellipsis with no parameter before it is shown as "(...)" in readable text. Compilable
    // output leaves it out, because traditional C demands a named parameter first, and writes
    // "()".
    if (info->has_ellipsis) {
      if (any)
        put(", ...", ocb);
      else if (!ocb->compilable_output)
        put("...", ocb);
    } else if (!any && language_mode != lm_cplusplus) {
      // In C, "(void)" states that there are no parameters, while "()" would leave them open. In
      // C++ the empty parentheses already mean none.
      put("void", ocb);
    }
  }
  put(")", ocb);
  // A member function's qualifiers follow its parameters.
  a_type_qualifier_set member_qualifiers =
      info != nullptr && !ocb->compilable_output ? info->this_qualifiers & (TQ_CONST | TQ_VOLATILE) : 0;
  if (member_qualifiers != 0) {
    put(" ", ocb);
    form_qualifiers(member_qualifiers, false, ocb);
  }
}

// The named template parameter that an array's bound is, as in a template's own
// declaration ("T [N]"); null for any other bound.
const a_constant *template_param_bound_named(a_type_ptr array) {
  if (!array->variant.array.bound_not_constant || array->variant.array.bound == nullptr)
    return nullptr;
  auto bound = static_cast<const a_constant *>(array->variant.array.bound);
  // A template parameter constant counts as the plain parameter only if words[0] points back to
  // the constant itself and it has a name. Any other bound gives null, and the caller goes on to
  // its remaining cases.
  if (bound->kind != ck_template_param || bound->variant.templ_param.words[0] != bound ||
      bound->source_corresp.name == nullptr)
    return nullptr;
  return bound;
}

// Writes the suffixes from the outermost type inwards, so a loop is enough: an array of 2 arrays
// of 3 ints gives "[2][3]". in_declarator is true when a pointer has been passed since the last
// suffix, which means that the first part opened a parenthesis that must be closed before the next
// suffix.
void form_type_last_part(a_type_ptr type, a_boolean in_declarator, an_output_control_block *ocb) {
  a_boolean omit_const = ocb->leave_out_const;
  while (type != nullptr) {
    a_type_qualifier_set q = 0;
    type = peel_typerefs(type, &q, omit_const, ocb);
    // Mirrors the first part, where const is left out down through arrays and kept from the first
    // other type on.
    if (type != nullptr && type->kind != tk_array)
      omit_const = false;
    if (type == nullptr)
      return;
    switch (type->kind) {
    case tk_pointer:
      in_declarator = true;
      type = type->variant.pointer.type;
      continue;
    case tk_ptr_to_member:
      in_declarator = true;
      type = type->variant.ptr_to_member.member_type;
      continue;
    case tk_routine:
      if (in_declarator)
        put(")", ocb);
      form_param_list(type, ocb);
      // Reset because the return type begins a new declarator; without this a ")" would be written
      // that nothing opened.
      in_declarator = false;
      type = type->variant.routine.return_type;
      continue;
    case tk_array: {
      if (in_declarator)
        put(")", ocb);
      put("[", ocb);
      // Qualifiers inside the brackets, as C99 allows for array parameters, come before the bound:
      // "[const 4]".
      form_qualifiers(type->variant.array.bracket_qualifiers, true, ocb);
      if (type->variant.array.is_vla || type->variant.array.star_bound) {
        const a_vla_dimension *dim = static_cast<const a_vla_dimension *>(type->variant.array.bound);
        // Without a usable expression the bound becomes "*", the C99 notation for a variable
        // length that is not specified. A block can also ask for this through vla_bounds_as_star.
        if (dim == nullptr || ocb->vla_bounds_as_star || type->variant.array.star_bound ||
            dim->bound == nullptr)
          put("*", ocb);
        else
          form_expression(dim->bound, ocb);
      } else if (const a_constant *param = template_param_bound_named(type)) {
        put(param->source_corresp.name, ocb); // "T [N]" of a template's declaration
      } else if (!is_array_of_unknown_bound(type)) {
        // An unknown bound does not get here and leaves the brackets empty, as in "int []".
        put_number(type->variant.array.number_of_elements, ocb);
      }
      put("]", ocb);
      in_declarator = false;
      if (type->variant.array.is_vector)
        return;
      type = type->variant.array.element_type;
      continue;
    }
    default:
      return;
    }
  }
}

void form_type(a_type_ptr type, an_output_control_block *ocb) {
  if (type == nullptr) {
    placeholder("<null-type>", ocb);
    return;
  }
  // A blank separates the first part from a last part that starts with a bound or a
  // parameter list ("char [4]"); a last part that closes a declarator follows directly.
  a_type_qualifier_set q = 0;
  // Only the outermost type decides about the blank. An array gives "char [4]", while a pointer to
  // it gives "char (*)[4]", where the blank comes from the array's own first part. A typedef
  // written by name stays a typeref and gets none.
  a_type_ptr peeled = peel_typerefs(type, &q, false, ocb);
  a_boolean blank = peeled != nullptr && (peeled->kind == tk_array || peeled->kind == tk_routine);
  form_type_first_part(type, false, blank, 0, ocb);
  form_type_last_part(type, false, ocb);
}

// Without a hook only leaf expressions are spelled out; operations appear as "<expression>".
// Compilable output therefore depends on the hook.
void form_expression(an_expr_node_ptr expr, an_output_control_block *ocb) {
  if (ocb->form_expression_hook != nullptr) {
    ocb->form_expression_hook(expr, false, ocb);
    return;
  }
  if (ocb->compilable_output)
    fail("form_expression: no expression writer for compilable output");
  switch (expr->kind) {
  case enk_error: put("<error>", ocb); break;
  case enk_constant: form_constant(expr->variant.constant, true, ocb); break;
  case enk_variable: form_name(expr->variant.variable, iek_variable, ocb); break;
  case enk_variable_address:
    put("(&", ocb);
    form_name(expr->variant.variable, iek_variable, ocb);
    put(")", ocb);
    break;
  case enk_field: form_name(expr->variant.field, iek_field, ocb); break;
  case enk_routine_address:
    put("(&", ocb);
    form_name(expr->variant.routine, iek_routine, ocb);
    put(")", ocb);
    break;
  default: put("<expression>", ocb); break;
  }
}

// ---------------------------------------------------------------------------------------
// Constants.

namespace {

// Joins four 16-bit pieces, most significant first: pieces 0, 0, 1, 2 give 1 * 65536 + 2 = 65538.
unsigned long long large_int_bits(const a_large_integer &v) {
  unsigned long long bits = 0;
  for (int i = 0; i < 4; ++i)
    bits = (bits << 16) | v.part[i];
  return bits;
}

a_boolean is_signed_kind(an_integer_kind kind) {
  return kind == ik_signed_char || kind == ik_short || kind == ik_int || kind == ik_long ||
         kind == ik_long_long;
}

void form_cast(a_type_ptr type, an_output_control_block *ocb) {
  put("(", ocb);
  form_type(type, ocb);
  put(")", ocb);
}

// A pointer type whose type tree holds a variable-length array cannot be spelled.
a_boolean involves_vla(a_type_ptr type) {
  // Follows only array elements and pointees; any other type ends the search with false. The depth
  // limit ends the walk even if the types form a cycle.
  for (int depth = 0; type != nullptr && depth < 1000; ++depth) {
    a_type_ptr t = f_skip_typerefs(type);
    if (t->kind == tk_array) {
      if (t->variant.array.is_vla)
        return true;
      type = t->variant.array.element_type;
    } else if (t->kind == tk_pointer) {
      type = t->variant.pointer.type;
    } else {
      return false;
    }
  }
  return false;
}

// already_cast says that form_constant has written the cast, and parenthesize that the text will
// stand inside a larger expression. A short of -5 with parenthesize set gives "((short)(-5))":
// outer parentheses, cast, then the protected minus sign.
void form_integer_constant(a_constant_ptr c, a_boolean already_cast, a_boolean parenthesize,
                           an_output_control_block *ocb) {
  a_type_ptr type = c->type != nullptr ? f_skip_typerefs(c->type) : nullptr;
  a_boolean integer = type != nullptr && type->kind == tk_integer;
  an_integer_kind kind = integer ? type->variant.integer.int_kind : an_integer_kind(ik_int);
  unsigned long long bits = large_int_bits(c->variant.integer_value);
  // For a type that is not an integer, such as a pointer, the bits are read as signed, so a value
  // with all 64 bits set is written as -1.
  a_boolean is_signed = integer ? is_signed_kind(kind) : bits != 0;
  a_boolean negative = is_signed && static_cast<long long>(bits) < 0;
  a_boolean cast_needed;
  // A cast is written where the literal alone would not carry the type. Literals exist from int
  // upwards, so a short 5 becomes "(short)5" unless uncast_small_integers is set. Old C has no U
  // suffix, so unsigned values are cast there. Enum values are cast too, except in old generated
  // C, where they follow the integer rule.
  if (already_cast) {
    cast_needed = false;
  } else if (integer && (!type->variant.integer.is_enum || (ocb->c_generating_mode && ocb->old_c_output))) {
    cast_needed = !((kind > ik_unsigned_short || ocb->uncast_small_integers) &&
                    (is_signed || !ocb->old_c_output));
  } else if (!integer) {
    cast_needed = !(bits == 0 || !ocb->old_c_output);
  } else {
    cast_needed = true;
  }
  a_boolean outer = cast_needed && parenthesize;
  if (outer)
    put("(", ocb);
  if (cast_needed)
    form_cast(c->type, ocb);
  a_boolean paren_negative = negative && (parenthesize || cast_needed);
  if (paren_negative)
    put("(", ocb);
  if (negative) {
    // Negated as an unsigned number, because negating the smallest signed value would overflow.
    unsigned long long magnitude = 0 - bits;
    unsigned size_bits = integer && type->size != 0 ? static_cast<unsigned>(type->size * 8) : 64;
    a_boolean most_negative = size_bits <= 64 && magnitude == (1ULL << (size_bits - 1));
    put_literal("-", ocb);
    // C has no negative literals: 2147483648 does not fit in a 32-bit int and would take on a
    // wider type before the minus applies. The smallest int is therefore written "-2147483647-1",
    // and the smallest long gets its L before the "-1".
    if (most_negative && ocb->compilable_output) {
      put_number(magnitude - 1, ocb);
      put_literal(kind == ik_long ? "L" : kind == ik_long_long ? "LL" : "", ocb);
      put_literal("-1", ocb);
    } else {
      put_number(magnitude, ocb);
      put_literal(kind == ik_long ? "L" : kind == ik_long_long ? "LL" : "", ocb);
    }
  } else {
    // Drops bits above the width of the type, so an unsigned 4-byte value stored with all 64 bits
    // set prints as 4294967295. Eight-byte types are excluded since a shift by 64 is undefined.
    if (integer && type->size != 0 && type->size < 8)
      bits &= (1ULL << (type->size * 8)) - 1;
    put_number(bits, ocb);
    // U comes before the length suffix, which gives "UL" and "ULL".
    if (integer && !is_signed && !ocb->old_c_output)
      put_literal("U", ocb);
    if (kind == ik_long || kind == ik_unsigned_long)
      put_literal("L", ocb);
    else if (kind == ik_long_long || kind == ik_unsigned_long_long)
      put_literal("LL", ocb);
  }
  if (paren_negative)
    put(")", ocb);
  if (outer)
    put(")", ocb);
}

// Element i of a wide string, assembled by the target's byte order.
unsigned long string_element(a_constant_ptr c, a_targ_size_t index, unsigned size) {
  // The index counts elements, not bytes. Reading through unsigned char keeps bytes from 0x80 up
  // from being sign-extended. The bytes 41 00 as a 2-byte element give 0x41 on a little-endian
  // target and 0x4100 on a big-endian one.
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(c->variant.string.value) + index * size;
  unsigned long value = 0;
  for (unsigned i = 0; i < size; ++i) {
    unsigned shift = little_endian ? 8 * i : 8 * (size - 1 - i);
    value |= static_cast<unsigned long>(bytes[i]) << shift;
  }
  return value;
}

// Prefers the element type of the constant's array type. If that gives no size, the string's kind
// decides: 1 byte for plain, 2 for "u" and 4 for the other two.
unsigned string_element_size(a_constant_ptr c) {
  a_type_ptr type = c->type != nullptr ? f_skip_typerefs(c->type) : nullptr;
  if (type != nullptr && type->kind == tk_array) {
    a_type_ptr element = f_skip_typerefs(type->variant.array.element_type);
    if (element->size != 0)
      return static_cast<unsigned>(element->size);
  }
  return c->string_char_kind == 0 ? 1 : c->string_char_kind == 2 ? 2 : 4;
}

const char *wide_prefix(unsigned kind) {
  switch (kind) {
  case 1: return "L";
  case 2: return "u";
  case 3: return "U";
  // Kind 0 is the plain string, which has no prefix, so callers must test for it before calling.
  default: fail("form_string_constant: bad wide string kind");
  }
}

void form_string_constant(a_constant_ptr c, an_output_control_block *ocb) {
  unsigned kind = c->string_char_kind;
  // In generated C a wide string that was declared as an object is referred to by that object's
  // name, which only the hook can supply.
  if (kind != 0 && ocb->c_generating_mode && c->is_declared) {
    if (ocb->output_temp_name_hook == nullptr)
      fail("output_temp_name: no routine provided");
    ocb->output_temp_name_hook(c, ocb);
    return;
  }
  // Compilable text holds the whole string but may break it into adjacent literals, which the
  // compiler joins again. Readable text is not broken up but shortened.
  a_boolean split = ocb->compilable_output && !ocb->old_c_output && !ocb->no_string_splitting;
  a_boolean cut = !ocb->compilable_output;
  const char *prefix = kind == 0 ? "" : wide_prefix(kind);
  unsigned size = kind == 0 ? 1 : string_element_size(c);
  a_targ_size_t count = c->variant.string.length / size;
  // The terminating zero is not written.
  if (count != 0 && (kind != 0 ? string_element(c, count - 1, size) == 0
                               : c->variant.string.value[count - 1] == '\0'))
    --count;
  put_literal(prefix, ocb);
  put_literal("\"", ocb);
  unsigned long written = 0;
  for (a_targ_size_t i = 0; i < count; ++i) {
    // Strings of up to 25 elements are shown whole. From 26 on, the first 21 are shown, followed
    // by "..." inside the quotes.
    if (cut && count > 25 && i == 21) {
      put_literal("...", ocb);
      break;
    }
    // Counts characters written, not elements, so escapes count at full length. The test comes
    // before each element, so a piece can pass 127 by part of one escape. The prefix is repeated
    // so that all pieces have the same kind.
    if (split && written > 127) {
      put_literal("\" ", ocb);
      put_literal(prefix, ocb);
      put_literal("\"", ocb);
      written = 0;
    }
    if (kind == 0) {
      written += static_cast<unsigned long>(
          form_char_literal_char(static_cast<unsigned char>(c->variant.string.value[i]), ocb));
    } else {
      char text[32];
      // A hex escape takes in every hex digit that follows it. Since each wide element is written
      // as an escape, the next backslash or quote ends it.
      std::snprintf(text, sizeof text, "\\x%lx", string_element(c, i, size));
      put_literal(text, ocb);
      written += std::strlen(text);
    }
  }
  put_literal("\"", ocb);
}

void form_section_comment(a_constant_ptr c, an_output_control_block *ocb) {
  // The section number lies in a different union member for each kind, so only strings and
  // aggregates may be passed in.
  long id = c->kind == ck_string ? c->variant.string.section_id : c->variant.aggregate.section_id;
  char text[64];
  if (target_family == tf_qk500) {
    if (c->kind != ck_string)
      return;
    static const char *const attributes[] = {"pcconst16", "pcconst23", "pcconst32",
                                             "const",     "zconst",    "zconst23"};
    long attribute = c->variant.string.section_attribute_index;
    std::snprintf(text, sizeof text, "/*sec[kind=%lu", static_cast<unsigned long>(attribute));
    put(text, ocb);
    if (attribute >= 15 && attribute <= 20) {
      put(":", ocb);
      put(attributes[attribute - 15], ocb);
    }
    std::snprintf(text, sizeof text, ",num=%ld", id);
    put(text, ocb);
    if (id != 0) {
      int order = 0;
      const char *name = section_name_for_id(static_cast<int>(id), &order);
      put(":", ocb);
      put(name != nullptr ? name : "", ocb);
    }
    put("]*/", ocb);
  } else if (id != 0) {
    int order = 0;
    const char *name = section_name_for_id(static_cast<int>(id), &order);
    std::snprintf(text, sizeof text, "/*sec[%ld:", id);
    put(text, ocb);
    // A missing name, or one that starts with a control character, is shown as "*". The cast keeps
    // bytes from 0x80 up from comparing as negative and being taken for control characters.
    put(name == nullptr || static_cast<unsigned char>(name[0]) < 0x20 ? "*" : name, ocb);
    put("]*/", ocb);
  }
}

// Compares structure, ignoring typedefs and the qualifiers that typerefs carry, so "const int"
// matches "int". A null type matches nothing, not even another null. Enums and classes match only
// if they are the same type entry.
a_boolean same_type(a_type_ptr a, a_type_ptr b) {
  if (a == nullptr || b == nullptr)
    return false;
  a = f_skip_typerefs(a);
  b = f_skip_typerefs(b);
  if (a == b)
    return true;
  if (a->kind != b->kind)
    return false;
  switch (a->kind) {
  case tk_integer:
    return !a->variant.integer.is_enum && !b->variant.integer.is_enum &&
           a->variant.integer.int_kind == b->variant.integer.int_kind &&
           a->variant.integer.bool_kind == b->variant.integer.bool_kind;
  case tk_float: return a->variant.floating.float_kind == b->variant.floating.float_kind;
  case tk_pointer: return same_type(a->variant.pointer.type, b->variant.pointer.type);
  case tk_array:
    return a->variant.array.number_of_elements == b->variant.array.number_of_elements &&
           same_type(a->variant.array.element_type, b->variant.array.element_type);
  default: return false;
  }
}

// The object an address constant reaches: the entity, then elements and members down to
// the wanted type. Written only when out is set.
struct an_lvalue_path {
  a_type_ptr reached;
  // Bytes still to go from the start of the reached object; whatever the walk cannot express as an
  // element or member stays here for the caller.
  long offset;
  // Set when the walk stopped at an array whose elements have the wanted type. The array then
  // converts to the pointer by itself, and the caller leaves out "&".
  a_boolean array_decays;
};

a_type_ptr addressed_entity_type(a_constant_ptr c) {
  switch (c->variant.address.kind) {
  case abk_routine: return c->variant.address.entity.routine->type;
  case abk_variable: return c->variant.address.entity.variable->type;
  case abk_constant:
    if (c->variant.address.entity.constant->kind != ck_string)
      fail("form_lvalue_for_addressed_entity: address of nonstring con");
    return c->variant.address.entity.constant->type;
  // A label has no type, so the walk over elements and members ends before its first step.
  case abk_label: return nullptr;
  case abk_uuidof: return f_make_qualified_type(guid_type, TQ_CONST);
  default: fail("form_lvalue_for_addressed_entity: bad addr constant kind");
  }
}

// form_address_constant calls this twice: with a null block to learn where the walk ends, since
// the casts come before the object, and then with the real block to write it. A change to the
// stepping affects both calls.
an_lvalue_path form_lvalue_for_addressed_entity(a_constant_ptr c, a_type_ptr wanted,
                                                a_boolean allow_array, an_output_control_block *ocb) {
  if (ocb != nullptr) {
    switch (c->variant.address.kind) {
    case abk_routine: form_name(c->variant.address.entity.routine, iek_routine, ocb); break;
    case abk_variable: form_name(c->variant.address.entity.variable, iek_variable, ocb); break;
    case abk_label: form_name(c->variant.address.entity.label, iek_label, ocb); break;
    case abk_constant: {
      static const char *const operators[] = {nullptr, "__sectop(", "__secend(", "__secsize("};
      a_byte op = c->variant.address.section_operator;
      if (op >= 1 && op <= 3)
        put(operators[op], ocb);
      form_string_constant(c->variant.address.entity.constant, ocb);
      if (op >= 1 && op <= 3)
        put(")", ocb);
      break;
    }
    case abk_uuidof:
      // The lowering gives C text the GUID variable in its place.
      if (ocb->compilable_output && ocb->c_generating_mode)
        fail("form_lvalue_for_addressed_entity: __uuidof object not lowered");
      put("__uuidof(", ocb);
      if (c->variant.address.entity.type != nullptr)
        form_type(c->variant.address.entity.type, ocb);
      else
        put("0", ocb);
      put(")", ocb);
      break;
    default: break;
    }
  }
  an_lvalue_path path{addressed_entity_type(c), c->variant.address.offset, false};
  for (int steps = 0; path.reached != nullptr && steps < 100000; ++steps) {
    a_type_ptr t = f_skip_typerefs(path.reached);
    // Offset 0 alone is not enough: a struct and its first member share an address, so the walk
    // goes on down until the type fits too. With no wanted type it stops as soon as the offset is
    // used up.
    if (path.offset == 0 && wanted != nullptr && same_type(t, wanted))
      break;
    if (path.offset == 0 && wanted == nullptr)
      break;
    if (t->kind == tk_array) {
      if (path.offset == 0 && allow_array && wanted != nullptr &&
          same_type(t->variant.array.element_type, wanted)) {
        path.array_decays = true;
        break;
      }
      a_type_ptr element = t->variant.array.element_type;
      a_targ_size_t size = f_skip_typerefs(element)->size;
      // Keeps the division below from dividing by zero for elements without a size.
      if (size == 0)
        size = 1;
      // Division truncates toward zero, so the index is corrected downwards for negative offsets.
      // Offset -2 with 4-byte elements gives 0, corrected to -1, and the walk stops with the
      // offset intact. Offset 10 gives "[2]" with 2 bytes left.
      long index = path.offset / static_cast<long>(size);
      if (path.offset < 0 && path.offset % static_cast<long>(size) != 0)
        --index;
      if (index < 0)
        break;
      if (ocb != nullptr) {
        char text[32];
        std::snprintf(text, sizeof text, "[%ld]", index);
        put(text, ocb);
      }
      path.offset -= index * static_cast<long>(size);
      path.reached = element;
    } else if (t->kind == tk_struct || t->kind == tk_class) {
      a_field_ptr found = nullptr;
      for (a_field_ptr f = t->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
        // Bit-fields have no address, so an address constant cannot name one.
        if (f->is_bit_field)
          continue;
        long start = static_cast<long>(f->offset);
        long end = start + static_cast<long>(f_skip_typerefs(f->type)->size);
        // The end is exclusive: with members at 0 and 4, each 4 bytes long, offset 6 picks the
        // second and leaves 2. A member of size zero matches only at its exact start.
        if (path.offset >= start && (path.offset < end || (path.offset == start && end == start))) {
          found = f;
          break;
        }
      }
      if (found == nullptr || (found->source_corresp.name == nullptr && ocb != nullptr && ocb->c_generating_mode))
        break;
      if (ocb != nullptr) {
        put(".", ocb);
        form_name(found, iek_field, ocb);
      }
      path.offset -= static_cast<long>(found->offset);
      path.reached = found->type;
    } else if (t->kind == tk_union && path.offset == 0 && wanted != nullptr) {
      a_field_ptr found = nullptr;
      for (a_field_ptr f = t->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
        // Union members all start at offset 0, so only the type can choose between them. The first
        // named member that has the wanted type, or is an array of it, is taken, and the offset
        // stays 0.
        a_type_ptr ft = f_skip_typerefs(f->type);
        if (!f->is_bit_field && f->source_corresp.name != nullptr &&
            (same_type(ft, wanted) || (ft->kind == tk_array && same_type(ft->variant.array.element_type, wanted)))) {
          found = f;
          break;
        }
      }
      if (found == nullptr)
        break;
      if (ocb != nullptr) {
        put(".", ocb);
        form_name(found, iek_field, ocb);
      }
      path.reached = found->type;
    } else {
      break;
    }
  }
  return path;
}

} // namespace

// Cuts the stored bits to the width of the type and sign-extends signed kinds: a 2-byte short
// holding 0xFFFE gives -2. Eight-byte integers and other types are returned as stored.
long long integer_constant_value(a_constant_ptr c) {
  unsigned long long bits = large_int_bits(c->variant.integer_value);
  a_type_ptr type = c->type != nullptr ? f_skip_typerefs(c->type) : nullptr;
  if (type != nullptr && type->kind == tk_integer && type->size != 0 && type->size < 8) {
    unsigned width = static_cast<unsigned>(type->size * 8);
    bits &= (1ULL << width) - 1;
    if (is_signed_kind(type->variant.integer.int_kind) && (bits >> (width - 1)) != 0)
      bits |= ~((1ULL << width) - 1);
  }
  return static_cast<long long>(bits);
}

// Returns the number of characters written, which form_string_constant adds up to decide where to
// split a literal.
int form_char_literal_char(unsigned ch, an_output_control_block *ocb) {
  char text[8];
  // Wide target characters get a full mask, since a shift by 32 or more would be undefined.
  unsigned mask = targ_char_bit >= 32 ? 0xFFFFFFFFu : (1u << targ_char_bit) - 1;
  ch &= mask;
  // Both kinds of quote are escaped, so the result fits a string literal as well as a character
  // literal.
  if (ch == '"' || ch == '\'' || ch == '\\') {
    std::snprintf(text, sizeof text, "\\%c", static_cast<char>(ch));
  } else if (ch == '?' && ocb->compilable_output && !ocb->old_c_output) {
    // Prevents two question marks and the next character from being read as a trigraph.
    std::snprintf(text, sizeof text, "\\?");
  } else if (ch == '\t' && ocb->keep_tabs_in_literals) {
    std::snprintf(text, sizeof text, "\t");
  } else if (ch >= 0x20 && ch < 0x7F) {
    std::snprintf(text, sizeof text, "%c", static_cast<char>(ch));
  } else if (ch == 7 && !ocb->c_generating_mode && !ocb->old_c_output) {
    // Generated and old C get the octal form "\007" from the last branch instead.
    std::snprintf(text, sizeof text, "\\a");
  } else if (ch >= 8 && ch <= 13) {
    // Indexed by the code minus 8: 8 is b, 9 is t, 10 is n, 11 is v, 12 is f and 13 is r.
    static const char letters[] = "btnvfr";
    std::snprintf(text, sizeof text, "\\%c", letters[ch - 8]);
  } else {
    // Three octal digits are the most an escape can take, so a digit that follows in the string is
    // not absorbed: code 1 before the character "2" gives "\0012".
    std::snprintf(text, sizeof text, "\\%03o", ch);
  }
  put_literal(text, ocb);
  return static_cast<int>(std::strlen(text));
}

void form_float_value(const a_float_value *value, a_float_kind kind, an_output_control_block *ocb) {
  char text[80];
  if (dump_fp) {
    unsigned n = kind == fk_float ? 4 : 8;
    put("/*[0x", ocb);
    for (unsigned i = n; i-- > 0;) {
      std::snprintf(text, sizeof text, "%02x", value->bytes[i]);
      put(text, ocb);
    }
    put("]*/", ocb);
  }
  const char *suffix = "";
  // Old C has no F or L suffix, so a float gets its type from a cast and a long double is written
  // like a double.
  if (ocb->old_c_output) {
    if (kind == fk_float)
      put("(float)", ocb);
  } else {
    suffix = kind == fk_float ? "F" : kind == fk_long_double ? "L" : "";
  }
  double number;
  if (kind == fk_float) {
    float f;
    std::memcpy(&f, value->bytes, sizeof f);
    number = f;
  } else {
    // Doubles and long doubles are both read as a host double.
    std::memcpy(&number, value->bytes, sizeof number);
  }
  if (std::isinf(number) || std::isnan(number)) {
    if (ocb->compilable_output) {
      // C has no literal for infinity or NaN, so a division by zero stands in for them: a float
      // infinity becomes "(1.0F/0.0F)". The suffix on both operands keeps the division in the
      // right type.
      const char *numerator = std::isnan(number) ? "0.0" : number > 0 ? "1.0" : "-1.0";
      std::snprintf(text, sizeof text, "(%s%s/0.0%s)", numerator, suffix, suffix);
      put_literal(text, ocb);
      return;
    }
    std::snprintf(text, sizeof text, "%s", std::isnan(number) ? "nan" : number > 0 ? "inf" : "-inf");
  } else if (number == 0 && std::signbit(number)) {
    std::snprintf(text, sizeof text, "-0.0");
  } else {
    // Ten significant digits are enough to recover a float and seventeen to recover a double.
    std::snprintf(text, sizeof text, kind == fk_float ? "%.10g" : "%.16e", number);
    // "%.10g" writes 2.0F as "2", and "2F" would not be a valid literal, hence the added ".0".
    if (std::strchr(text, '.') == nullptr && std::strchr(text, 'e') == nullptr)
      std::strcat(text, ".0");
  }
  put_literal(text, ocb);
  put_literal(suffix, ocb);
}

// Writes the address as "&", an object path and a remaining offset. An int array x at byte 10,
// typed as int pointer, gives "(int *)((char *)&x[2] + 2)": the walk uses 8 bytes for the index
// and the last 2 are added through a character pointer.
void form_address_constant(a_constant_ptr c, a_boolean lvalue_form, a_boolean parenthesize,
                           an_output_control_block *ocb) {
  a_type_ptr type = c->type != nullptr ? f_skip_typerefs(c->type) : nullptr;
  a_type_ptr wanted = type != nullptr && type->kind == tk_pointer ? type->variant.pointer.type : nullptr;
  a_boolean to_integer = type == nullptr || type->kind != tk_pointer;
  a_boolean is_label = c->variant.address.kind == abk_label;
  an_lvalue_path path = form_lvalue_for_addressed_entity(c, wanted, !lvalue_form, nullptr);
  a_type_ptr reached = path.array_decays ? f_skip_typerefs(path.reached)->variant.array.element_type
                                         : path.reached;
  // The cast can be left out only if the walk ended exactly on an object of the type the pointer
  // points to.
  a_boolean needs_cast = !to_integer && !is_label && !(path.offset == 0 && same_type(reached, wanted));
  a_boolean vla_pointer = !to_integer && language_mode != lm_cplusplus && involves_vla(c->type);
  a_targ_size_t reached_size = reached != nullptr ? f_skip_typerefs(reached)->size : 1;
  if (reached_size == 0)
    reached_size = 1;
  // An offset that is a multiple of the reached size can use ordinary pointer arithmetic; any
  // other must be counted in bytes.
  a_boolean bytes = path.offset != 0 && path.offset % static_cast<long>(reached_size) != 0;
  a_boolean compound = needs_cast || to_integer || path.offset != 0;
  if (parenthesize && compound)
    put("(", ocb);
  if (needs_cast || vla_pointer) {
    // A pointer to a variable-length array has no usable spelling here, and C converts void
    // pointers to object pointers implicitly.
    if (vla_pointer)
      put("(void *)", ocb);
    else
      form_cast(c->type, ocb);
  }
  if (to_integer && !is_label)
    put("(unsigned long)", ocb);
  // A byte offset counts from a character pointer: "((char *)&x + 4)".
  if (path.offset != 0)
    put("(", ocb);
  if (bytes)
    put("(char *)", ocb);
  // "&&" is the GNU operator that takes the address of a label.
  if (is_label)
    put("&&", ocb);
  else if (!path.array_decays && !lvalue_form &&
           !(c->variant.address.kind == abk_routine && path.offset == 0 && !needs_cast && false))
    put("&", ocb);
  form_lvalue_for_addressed_entity(c, wanted, !lvalue_form, ocb);
  if (path.offset != 0) {
    // Pointer arithmetic scales by the object's size, so 8 bytes past a 4-byte int are written as
    // 2. A negative count brings its own minus sign, so no "+" is written for it. Both formats
    // close the parenthesis opened before the object.
    long count = bytes ? path.offset : path.offset / static_cast<long>(reached_size);
    char text[40];
    if (count >= 0)
      std::snprintf(text, sizeof text, " + %ld)", count);
    else
      std::snprintf(text, sizeof text, " %ld)", count);
    put(text, ocb);
  }
  if (parenthesize && compound)
    put(")", ocb);
}

// Writes the cast common to most kinds first and then the value by kind. parenthesize asks for
// text that can stand as an operand in a larger expression.
void form_constant(a_constant_ptr c, a_boolean parenthesize, an_output_control_block *ocb) {
  if (c->kind > ck_last)
    fail("form_constant: bad constant kind");
  // Repetitions and designators describe the layout of an initializer, not a value, so they alone
  // may lack a type.
  if (c->type == nullptr && c->kind != ck_init_repeat && c->kind != ck_designator)
    fail("form_constant: constant with null type");
  a_boolean already_cast = false;
  a_boolean close_outer = false;
  if (c->kind != ck_address && c->kind != ck_ptr_to_member && c->kind != ck_aggregate &&
      c->kind != ck_designator && c->kind != ck_init_repeat) {
    a_boolean cast = c->explicit_cast;
    a_type_ptr type = f_skip_typerefs(c->type);
    // Generated C spells out implicit casts. Readable text leaves them out, except on a null
    // pointer, where "(char *)0" tells more than a bare 0.
    if (!cast && c->implicitly_cast) {
      if (ocb->c_generating_mode)
        cast = true;
      else
        cast = c->kind == ck_integer && type->kind == tk_pointer &&
               large_int_bits(c->variant.integer_value) == 0;
    }
    // C does not allow casts to struct, union or array types.
    if (cast && type->kind != tk_struct && type->kind != tk_union && type->kind != tk_array) {
      if (parenthesize) {
        put("(", ocb);
        close_outer = true;
      }
      if (ocb->compilable_output && language_mode != lm_cplusplus && involves_vla(c->type)) {
        // A plain 0 converts to any pointer type, so a null pointer needs no cast. already_cast is
        // still set, which keeps form_integer_constant from trying to spell the type.
        if (!(c->kind == ck_integer && large_int_bits(c->variant.integer_value) == 0))
          put("(void *)", ocb);
      } else {
        form_cast(c->type, ocb);
      }
      already_cast = true;
    }
  }
  switch (c->kind) {
  case ck_error:
    if (ocb->compilable_output)
      fail("form_constant: error constant");
    put("<error-constant>", ocb);
    break;
  case ck_integer: {
    a_type_ptr type = f_skip_typerefs(c->type);
    // A constant with a name is written by that name. Old generated C uses the number.
    if (c->source_corresp.name != nullptr && !(ocb->c_generating_mode && ocb->old_c_output)) {
      form_name(c, iek_constant, ocb);
      break;
    }
    if (!ocb->c_generating_mode && type->kind == tk_integer) {
      if (c->string_char_kind != 0) {
        char text[40];
        std::snprintf(text, sizeof text, "%s'\\x%lx'", wide_prefix(c->string_char_kind),
                      static_cast<unsigned long>(integer_constant_value(c)));
        put_literal(text, ocb);
        break;
      }
    }
    // If a cast was written above, the enclosing parenthesis is already open and is closed at the
    // end of this routine.
    form_integer_constant(c, already_cast, parenthesize && !already_cast, ocb);
    break;
  }
  case ck_fixed_point:
    put("(", ocb);
    put(large_int_to_string(&c->variant.fixed_point_value, true), ocb);
    put(")", ocb);
    break;
  case ck_string:
    form_string_constant(c, ocb);
    if (option_word_bit0_set())
      form_section_comment(c, ocb);
    break;
  case ck_float:
    put("(", ocb);
    form_float_value(&c->variant.float_value, f_skip_typerefs(c->type)->variant.floating.float_kind, ocb);
    put(")", ocb);
    break;
  case ck_imaginary:
    put("(", ocb);
    form_float_value(&c->variant.float_value, f_skip_typerefs(c->type)->variant.floating.float_kind, ocb);
    put("*__I__)", ocb);
    break;
  case ck_complex: {
    a_float_kind kind = f_skip_typerefs(c->type)->variant.floating.float_kind;
    put("(", ocb);
    form_float_value(&c->variant.complex_value[0], kind, ocb);
    put(" + ", ocb);
    form_float_value(&c->variant.complex_value[1], kind, ocb);
    put(ocb->compilable_output ? "*__I__)" : "i)", ocb);
    break;
  }
  case ck_address: form_address_constant(c, false, parenthesize, ocb); break;
  case ck_ptr_to_member:
    if (c->null_ptr_to_member) {
      put("0", ocb);
    } else {
      put("&", ocb);
      // The flag tells which kind of member is stored; form_name casts the pointer by that kind,
      // so the two must agree.
      form_name(c->variant.ptr_to_member.member, (c->variant.ptr_to_member.flags & 2) ? iek_routine : iek_field, ocb);
    }
    break;
  case ck_dynamic_init:
    if (ocb->compilable_output)
      fail("form_constant: dynamic initialization in compilable output");
    put("dynamic-init: ", ocb);
    put("<dynamic-init>", ocb);
    break;
  case ck_aggregate: {
    put("{", ocb);
    // Starts true so that no comma precedes the first element. A designator is a list entry of its
    // own that ends in " = ", so the value after it gets no comma either: "{.a = 1, .b = 2}".
    a_boolean after_designator = true;
    for (a_constant_ptr e = c->variant.aggregate.first; e != nullptr; e = e->next) {
      if (!after_designator)
        put(", ", ocb);
      form_constant(e, false, ocb);
      after_designator = e->kind == ck_designator;
    }
    put("}", ocb);
    if (option_word_bit0_set())
      form_section_comment(c, ocb);
    break;
  }
  case ck_init_repeat: {
    if (ocb->compilable_output)
      fail("form_constant: initializer repetition in compilable output");
    put("<", ocb);
    put_number(c->variant.init_repeat.count, ocb);
    put(" repetitions of ", ocb);
    form_constant(c->variant.init_repeat.constant, false, ocb);
    put(">", ocb);
    break;
  }
  case ck_designator:
    if (c->variant.designator.field != nullptr) {
      put(".", ocb);
      form_name(c->variant.designator.field, iek_field, ocb);
    } else {
      put("[", ocb);
      put_number(c->variant.designator.index, ocb);
      put("]", ocb);
    }
    put(" = ", ocb);
    break;
  case ck_template_param:
    if (ocb->compilable_output)
      fail("form_constant: template parameter constant in compilable output");
    // Only a parameter that stands for an expression has text to show; the other kinds get a fixed
    // marker.
    if (c->variant.templ_param.kind == template_param_expression && c->variant.templ_param.words[0] != nullptr)
      form_expression(static_cast<an_expr_node_ptr>(c->variant.templ_param.words[0]), ocb);
    else
      put("<template-param-constant>", ocb);
    break;
  default: fail("form_constant: bad constant kind");
  }
  if (close_outer)
    put(")", ocb);
}

// ---------------------------------------------------------------------------------------
// The string forms.

void form_type(a_type_ptr type, std::string *out) {
  // The string forms append to *out and do not clear it, so a caller can build up a message piece
  // by piece.
  an_output_control_block ocb = string_block(out);
  form_type(type, &ocb);
}

void form_type_without_typedefs(a_type_ptr type, std::string *out) {
  an_output_control_block ocb = string_block(out);
  ocb.expand_all_typedefs = true;
  form_type(type, &ocb);
}

void form_type_first_part(a_type_ptr type, a_boolean in_declarator, a_boolean trailing_blank,
                          a_type_qualifier_set extra_qualifiers, std::string *out) {
  an_output_control_block ocb = string_block(out);
  form_type_first_part(type, in_declarator, trailing_blank, extra_qualifiers, &ocb);
}

void form_type_last_part(a_type_ptr type, a_boolean in_declarator, std::string *out) {
  // A caller can put a name between the two parts: "int (*", then "p", then ")[4]". Each call
  // makes its own block with the same default settings, so both halves look through the same
  // typedefs.
  an_output_control_block ocb = string_block(out);
  form_type_last_part(type, in_declarator, &ocb);
}

void form_param_list(a_type_ptr routine_type, std::string *out) {
  an_output_control_block ocb = string_block(out);
  form_param_list(routine_type, &ocb);
}

void form_constant(a_constant_ptr constant, std::string *out) {
  an_output_control_block ocb = string_block(out);
  form_constant(constant, false, &ocb);
}

namespace {

void print_type_for_diagnostic(a_type *type, a_diag_text *out) {
  std::string text;
  an_output_control_block ocb = string_block(&text);
  // Unless template typedefs are wanted in messages, a member typedef of a template instance, such
  // as "A<int>::value", is replaced by the type it names.
  ocb.look_through_instance_member_typedefs = !template_typedefs_in_diagnostics;
  form_type(type, &ocb);
  append_diag_text(out, text.c_str());
}

// Installed before any message can name a type.
struct a_type_printer_installer {
  // Runs during static initialization, so the printer does not depend on a call to
  // il_to_str_one_time_init.
  a_type_printer_installer() { diag_type_printer = print_type_for_diagnostic; }
} type_printer_installer;

} // namespace

// The text forms are made by the routines above from their arguments alone: no table to set
// up.
void il_to_str_one_time_init() {}
