// printf- and scanf-style format strings checked against the arguments that follow them
// (warnings 181, 224, 225 and 226).
#include <cstring>

#include "error.h"
#include "expr_call.h"
#include "expr_internal.h"
#include "fe_options.h"
#include "target.h"
#include "types.h"

// Checks the arguments of a printf- or scanf-style call against its format string.
// format_string_of_argument pulls the text out of a constant operand, and
// check_format_string_arguments later walks the text stored in the call state in step with the
// argument list. Each step asks a cursor for the next expected argument. The cursor parses one
// conversion at a time and queues the one to three arguments that conversion consumes. Each given
// type is then compared with the expected one, and the walk ends at the first missing argument,
// surplus argument or invalid conversion.
const char *format_string_of_argument(const an_operand *argument) {
  const a_constant *constant = nullptr;
  if (argument->kind == opk_constant) {
    constant = &argument->value.constant;
  } else if (argument->kind == opk_expression) {
    an_expr_node_ptr node = skip_conversion_nodes(argument->value.expr);
    if (node != nullptr && node->kind == enk_constant)
      constant = node->variant.constant;
  }
  // Only the address of the very start of a constant qualifies, so a literal plus a nonzero offset
  // yields null and is not treated as a format.
  if (constant == nullptr || constant->kind != ck_address ||
      constant->variant.address.kind != abk_constant || constant->variant.address.offset != 0)
    return nullptr;
  a_constant_ptr literal = constant->variant.address.entity.constant;
  if (literal == nullptr || literal->kind != ck_string || literal->string_char_kind != 0)
    return nullptr;
  a_targ_size_t length = literal->variant.string.length;
  const char *text = literal->variant.string.value;
  // The stored length counts the terminator: "%d" has length 3 and text[2] is '\0'. The parser
  // relies on that terminator, since it scans with strchr and strlen and is given no length.
  if (length == 0 || text == nullptr || text[length - 1] != '\0')
    return nullptr;
  return text;
}

namespace {

// What one argument of a conversion is expected to be.
struct an_expected_argument {
  // For printf this is the type after promotion; for scanf it is the pointer type the caller must
  // pass, not the type stored through it.
  a_type_ptr type;
  a_type_ptr alternative; // also accepted, or null
  a_boolean lenient;      // integers of like size, or any pointers, also match
};

enum a_format_step { fs_end, fs_argument, fs_invalid };

// The reading position in the format text and the arguments still expected by the
// conversion read last ("*" width and precision come before the converted value).
struct a_format_cursor {
  // Points just past the last conversion read, or at the terminating null once the text is used
  // up.
  const char *p;
  a_boolean scanf_style;
  // Three slots are enough because one conversion queues at most a "*" width, a "*" precision and
  // the value itself. push_expected does no bounds check, so a further kind of queued argument
  // needs a larger array.
  an_expected_argument pending[3];
  int pending_count;
  // Index of the next entry to hand out; once it reaches pending_count, another conversion must be
  // read.
  int pending_next;
};

enum a_length_modifier { lm_none, lm_hh, lm_h, lm_l, lm_ll, lm_L, lm_j, lm_z, lm_t };

// The target's kind for size_t, ptrdiff_t or intmax_t may have either signedness, so this helper
// and the next one switch to the counterpart when needed. If size_t is unsigned long, "%zu"
// expects unsigned long and "%zd" expects long.
a_type_ptr unsigned_kind_type(an_integer_kind kind) {
  a_type_ptr t = integer_type(kind);
  return is_signed_integer_type(t) ? other_signedness_integer_type(kind) : t;
}

a_type_ptr signed_kind_type(an_integer_kind kind) {
  a_type_ptr t = integer_type(kind);
  return is_signed_integer_type(t) ? t : other_signedness_integer_type(kind);
}

a_type_ptr signed_type_for(a_length_modifier length) {
  switch (length) {
  case lm_hh: return integer_type(ik_signed_char);
  case lm_h: return integer_type(ik_short);
  case lm_l: return integer_type(ik_long);
  case lm_ll: return integer_type(ik_long_long);
  case lm_j: return signed_kind_type(targ_intmax_int_kind);
  case lm_z: return signed_kind_type(targ_size_t_int_kind);
  case lm_t: return signed_kind_type(targ_ptrdiff_t_int_kind);
  default: return integer_type(ik_int);
  }
}

a_type_ptr unsigned_type_for(a_length_modifier length) {
  switch (length) {
  case lm_hh: return integer_type(ik_unsigned_char);
  case lm_h: return integer_type(ik_unsigned_short);
  case lm_l: return integer_type(ik_unsigned_long);
  case lm_ll: return integer_type(ik_unsigned_long_long);
  case lm_j: return unsigned_kind_type(targ_uintmax_int_kind);
  case lm_z: return unsigned_kind_type(targ_size_t_int_kind);
  case lm_t: return unsigned_kind_type(targ_ptrdiff_t_int_kind);
  default: return integer_type(ik_unsigned_int);
  }
}

a_boolean is_digit(char c) {
  return c >= '0' && c <= '9';
}

void push_expected(a_format_cursor *cursor, a_type_ptr type, a_type_ptr alternative,
                   a_boolean lenient) {
  an_expected_argument &e = cursor->pending[cursor->pending_count++];
  e.type = type;
  e.alternative = alternative;
  e.lenient = lenient;
}

// Reads one conversion; fs_argument with its expected arguments queued in the cursor.
a_format_step read_conversion(a_format_cursor *cursor) {
  cursor->pending_count = 0;
  cursor->pending_next = 0;
  a_boolean scanf_style = cursor->scanf_style;
  for (;;) {
    const char *percent = std::strchr(cursor->p, '%');
    if (percent == nullptr) {
      cursor->p += std::strlen(cursor->p);
      return fs_end;
    }
    const char *p = percent + 1;
    // Only an immediate "%%" is a literal percent sign and takes no argument; the search resumes
    // after the second character.
    if (*p == '%') {
      cursor->p = p + 1;
      continue;
    }
    a_boolean suppressed = false;
    if (scanf_style) {
      // In scanf a "*" suppresses assignment, while in printf it is a width taken from an int
      // argument. Hence the two styles are parsed separately here.
      if (*p == '*') {
        suppressed = true;
        p++;
      }
    } else {
      while (*p == ' ' || *p == '#' || *p == '+' || *p == '-' || *p == '0')
        p++;
    }
    if (!scanf_style && *p == '*') {
      // Queued before the value because the caller passes them in that order: "%*.*f" queues int,
      // int, double.
      push_expected(cursor, integer_type(ik_int), nullptr, false);
      p++;
    } else {
      while (is_digit(*p))
        p++;
    }
    if (!scanf_style && *p == '.') {
      p++;
      if (*p == '*') {
        push_expected(cursor, integer_type(ik_int), nullptr, false);
        p++;
      } else {
        while (is_digit(*p))
          p++;
      }
    }
    a_length_modifier length = lm_none;
    switch (*p) {
    case 'h':
      // Looks one character ahead so that "hh" is consumed as a single modifier of two characters;
      // "ll" below works the same way.
      length = p[1] == 'h' ? lm_hh : lm_h;
      p += length == lm_hh ? 2 : 1;
      break;
    case 'l':
      length = p[1] == 'l' ? lm_ll : lm_l;
      p += length == lm_ll ? 2 : 1;
      break;
    case 'L': length = lm_L; p++; break;
    case 'j': length = lm_j; p++; break;
    case 'z': length = lm_z; p++; break;
    case 't': length = lm_t; p++; break;
    default: break;
    }
    char conversion = *p;
    // Stepping over the null would leave the cursor beyond the text, so a format ending in a bare
    // "%" stays on the terminator and falls to the invalid case.
    if (conversion != '\0')
      p++;
    cursor->p = p;
    a_type_ptr type = nullptr, alternative = nullptr;
    a_boolean lenient = false;
    a_boolean keep_pointer = false; // n and s: already the pointer that scanf takes
    switch (conversion) {
    case 'A': case 'E': case 'F': case 'G': case 'a': case 'e': case 'f': case 'g':
      if (length == lm_L)
        type = float_type(fk_long_double);
      else if (!scanf_style || length == lm_l)
        type = float_type(fk_double);
      else
        type = float_type(fk_float);
      break;
    case 'k': case 'K': case 'r': case 'R': {
      // Maps "h" to 0, no modifier to 1 and "l" to 2, so "%lk" asks for size kind 2.
      int size_kind = length == lm_h ? 0 : length == lm_l ? 2 : 1;
      a_boolean is_unsigned = conversion == 'K' || conversion == 'R';
      a_boolean fract = conversion == 'r' || conversion == 'R';
      type = fixed_point_type(fixed_point_kind_code(size_kind, is_unsigned, fract, false, false));
      // Differs from the main type only in the fourth argument of the kind code; either type is
      // accepted.
      alternative =
          fixed_point_type(fixed_point_kind_code(size_kind, is_unsigned, fract, true, false));
      break;
    }
    case 'd': case 'i':
      type = signed_type_for(length);
      break;
    case 'u':
      type = unsigned_type_for(length);
      break;
    case 'o': case 'x': case 'X':
      type = unsigned_type_for(length);
      lenient = true;
      break;
    case 'c':
      if (length == lm_l)
        type = scanf_style ? wchar_t_type() : type_after_integral_promotion(wchar_t_type());
      else
        type = integer_type(ik_char);
      break;
    case 's':
      type = make_pointer_type(length == lm_l ? wchar_t_type() : integer_type(ik_char), 0);
      // printf only reads the string, so a pointer to const characters is accepted as well.
      if (!scanf_style)
        alternative = make_pointer_type(
            f_make_qualified_type(length == lm_l ? wchar_t_type() : integer_type(ik_char),
                                  TQ_CONST),
            0);
      keep_pointer = true;
      break;
    case '[':
      if (!scanf_style)
        return fs_invalid;
      // A "]" right after "[" or "[^" belongs to the set.
      if (*p == '^')
        p++;
      if (*p == ']')
        p++;
      // With "%[]ab]" the first "]" has already been skipped as a member, so this loop stops at
      // the second one. Reaching the null instead means the set was never closed.
      while (*p != '\0' && *p != ']')
        p++;
      if (*p == '\0')
        return fs_invalid;
      // The cursor was set just after "[" above, so it has to be moved past the closing bracket or
      // the set's characters would be scanned as format text.
      cursor->p = p + 1;
      type = length == lm_l ? wchar_t_type() : integer_type(ik_char);
      break;
    case 'n':
      type = make_pointer_type(signed_type_for(length), 0);
      keep_pointer = true;
      break;
    case 'p':
      type = void_pointer_type();
      lenient = true;
      break;
    default:
      return fs_invalid;
    }
    if (scanf_style) {
      // scanf receives the address of the object, so "%d" expects pointer to int.
      if (!keep_pointer)
        type = make_pointer_type(type, 0);
      if (alternative != nullptr && !keep_pointer)
        alternative = make_pointer_type(alternative, 0);
    } else {
      // Arguments passed through an ellipsis are promoted, so "%hd" must expect int rather than
      // short.
      type = type_after_integral_promotion(type);
      if (alternative != nullptr)
        alternative = type_after_integral_promotion(alternative);
    }
    // A conversion such as "%*d" reads input but consumes no argument, so the loop goes on to the
    // next one.
    if (suppressed) {
      cursor->pending_count = 0;
      continue;
    }
    push_expected(cursor, type, alternative, lenient);
    return fs_argument;
  }
}

// Hands out queued entries before reading more text. For "%*d" the first call parses and returns
// the int width, the second returns the value, and the third parses the next conversion. On fs_end
// or fs_invalid, *out is left unset.
a_format_step next_format_argument_type(a_format_cursor *cursor, an_expected_argument *out) {
  if (cursor->pending_next >= cursor->pending_count) {
    a_format_step step = read_conversion(cursor);
    if (step != fs_argument)
      return step;
  }
  *out = cursor->pending[cursor->pending_next++];
  return fs_argument;
}

a_boolean like_size_integers(a_type_ptr t1, a_type_ptr t2) {
  return is_integral_type(t1) && is_integral_type(t2) &&
         f_skip_typerefs(t1)->size == f_skip_typerefs(t2)->size;
}

a_boolean types_match(a_type_ptr given, a_type_ptr expected) {
  return expected != nullptr &&
         (f_identical_types(given, expected, TC_IGNORE_TOP_QUALIFIERS) ||
          f_types_are_compatible(given, expected, TC_IGNORE_TOP_QUALIFIERS));
}

// Pointers whose pointed types are compatible apart from qualifiers, or one of which
// points to void.
a_boolean compatible_as_c_pointers(a_type_ptr t1, a_type_ptr t2) {
  if (!is_pointer_type(t1) || !is_pointer_type(t2))
    return false;
  a_type_ptr p1 = type_pointed_to(t1), p2 = type_pointed_to(t2);
  if (is_void_type(p1) || is_void_type(p2))
    return true;
  return f_types_are_compatible(unqualified_type(p1), unqualified_type(p2),
                                TC_IGNORE_TOP_QUALIFIERS);
}

void check_format_argument(an_operand *argument, const an_expected_argument &expected,
                           a_boolean scanf_style) {
  // An operand already in error is skipped, so it draws no further diagnostic here.
  if (argument->kind == opk_error || is_error_type(argument->type))
    return;
  a_type_ptr given = argument->type;
  a_type_ptr type = expected.type, alternative = expected.alternative;
  // The pointers themselves decide between the remark and the warning.
  a_type_ptr given_pointer = given, expected_pointer = type;
  if (scanf_style) {
    // Must come before the pointer is stripped below, as type_pointed_to is applied to the given
    // type.
    if (!is_pointer_type(given)) {
      warning_at_pos(181, &argument->start_position);
      return;
    }
    given = type_pointed_to(given);
    type = type_pointed_to(type);
    if (alternative != nullptr)
      alternative = type_pointed_to(alternative);
  }
  if (types_match(given, type) || types_match(given, alternative))
    return;
  // Lets "%x" take a signed int where unsigned int is expected, and "%p" take any object pointer.
  if (expected.lenient &&
      (like_size_integers(given, type) || (is_pointer_type(given) && is_pointer_type(type))))
    return;
  // Outside strict mode, a pointer passed for an integer conversion is accepted when size and
  // alignment agree, as for "%lu" on a target where long and pointers are both 8 bytes.
  if (!strict && is_integral_type(type) && is_pointer_type(given) &&
      f_skip_typerefs(given)->size == f_skip_typerefs(type)->size &&
      get_type_alignment(given) == get_type_alignment(type))
    return;
  // Uses the types saved before stripping. A void pointer given to scanf for "%d" fails the match
  // above but gets only a remark here, whereas a pointer to double gets the warning.
  if (compatible_as_c_pointers(given_pointer, expected_pointer))
    remark_at_pos(181, &argument->start_position);
  else
    warning_at_pos(181, &argument->start_position);
}

} // namespace

void check_format_string_arguments(a_call_arg_state *state) {
  if (state->format_text == nullptr)
    return;
  a_format_cursor cursor;
  // Zeroing leaves both pending counters equal, which makes the first step read a conversion.
  std::memset(&cursor, 0, sizeof cursor);
  cursor.p = state->format_text;
  cursor.scanf_style = state->format_kind == fmk_scanf;
  an_operand_holder *argument = state->format_args;
  for (;;) {
    an_expected_argument expected;
    // The step is taken before testing for an argument, so one more read follows the last
    // argument. That read tells a complete call from one with too few: "%d %d" with one argument
    // gets 224 on the second pass.
    a_format_step step = next_format_argument_type(&cursor, &expected);
    if (argument == nullptr) {
      if (step == fs_argument)
        warning_at_pos(224, &state->position);
      else if (step == fs_invalid)
        warning_at_pos(226, &state->position);
      return;
    }
    // After an invalid conversion it is unknown how many arguments it would take, so the remaining
    // ones cannot be paired and checking stops.
    if (step == fs_invalid) {
      warning_at_pos(226, &argument->operand.start_position);
      return;
    }
    // Reported once, at the first surplus argument, however many follow it.
    if (step == fs_end) {
      warning_at_pos(225, &argument->operand.start_position);
      return;
    }
    check_format_argument(&argument->operand, expected, cursor.scanf_style);
    argument = argument->next;
  }
}
