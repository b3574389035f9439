/*
 * Gives the numbers under which option values are stored, compared and, in places, printed into
 * arguments. The enums are unscoped, so they convert to int without a cast, but all their
 * enumerators share the namespace and need distinct prefixes.
 */
#pragma once
// Enumerations and small value records of the driver's option store.
#include <string>

namespace Param {

// The same numbers stand as plain literals in EXIT_PHASE_NAMES.
enum exit_phase_no : int {
  EXIT_PREPROCESS = 0,
  EXIT_FRONTEND = 1,
  EXIT_OPTIMIZE = 2,
  EXIT_ASSEMBLY = 3,
  EXIT_OBJECT = 4,
  EXIT_LINK = 5
};
enum optimize_level : int {
  OPT_NOTHING = 0,
  OPT_DEFAULT = 1,
  OPT_SPEED = 2,
  OPT_SIZE = 3,
  OPT_CUSTOMISED = 4
};
enum optimize_align : int { ALIGN_ON = 1, ALIGN_OFF = 2, ALIGN_BACKEND = 3 };
enum series : int { SERIES_NONE = 0, SERIES_TQ40E3V5 = 1004, SERIES_QK500 = 1005 };
enum cpu : int {
  CPU_NONE = 0,
  CPU_C1B = 1,
  CPU_C1BH = 2,
  CPU_C1A = 3,
  CPU_C1AH = 4,
  CPU_C2BH = 5,
  CPU_C2AH = 6
};
enum enum_type : int { ENUM_DEFAULT = 0, ENUM_AUTO = 1 };
// There is no enumerator for 0, and PRM_round::makeOption throws an InternalError for any value
// but these two.
enum round : int { ROUND_ZERO = 1, ROUND_NEAREST = 2 };
enum align4 : int {
  ALIGN4_NONE = 0,
  ALIGN4_FUNCTION = 1,
  ALIGN4_LOOP = 2,
  ALIGN4_INNERMOSTLOOP = 3,
  ALIGN4_ALL = 4
};
enum store_reg : int {
  STORE_REG_NONE = 0,
  STORE_REG_SYNC = 1,
  STORE_REG_LIST = 2,
  STORE_REG_LIST_ALL = 3,
  STORE_REG_IGNORE = 4
};
enum compatibility : int { COMPAT_NONE = 0, COMPAT_XQC = 1 };
// The value 3 is unused; PRM_QK_character_set::makeOption throws on it.
enum character_set : int {
  CHARSET_NONE = 0,
  CHARSET_EUC_JP = 1,
  CHARSET_SJIS = 2,
  CHARSET_UTF8 = 4,
  CHARSET_BIG5 = 5,
  CHARSET_GB2312 = 6
};
enum alias_option : int { ALIAS_ANSI = 0, ALIAS_NOANSI = 1 };
enum library : int { LIBRARY_FUNCTION = 0, LIBRARY_INTRINSIC = 1 };
// Each value is the alignment itself: PRM_pack::makeOption prints it as a decimal number.
enum pack_size : int { PACK_NONE = 0, PACK_1 = 1, PACK_2 = 2, PACK_4 = 4 };
enum bit_order : int { BIT_LEFT = 0, BIT_RIGHT = 1 };
enum switch_type : int { SWITCH_NONE = 0, SWITCH_IFELSE = 1, SWITCH_BINARY = 2, SWITCH_TABLE = 3 };
enum reg_mode : int { REG_22 = 0, REG_32 = 1, REG_COMMON = 2 };
enum reg_save_mode : int { EP_FIX = 0, EP_CALLEE = 1 };
enum float_mode : int { FLOAT_FPU = 0, FLOAT_SOFT = 1 };
enum call_jump : int { CALL_22 = 0, CALL_32 = 1 };
enum msg_lang : int { LANG_NONE = 0, LANG_JAPANESE = 1, LANG_ENGLISH = 2 };
enum misra_type : int { MISRA_NONE = 0, MISRA_2004 = 1, MISRA_2012 = 2 };
// Values 1 to 6 index the suffix table in PRM_misra::makeOption, so renumbering them changes the
// emitted words. MISRA_RULE_FILE is handled apart.
enum misra_option : int {
  MISRA_OPT_NONE = 0,
  MISRA_ALL = 1,
  MISRA_APPLY = 2,
  MISRA_IGNORE = 3,
  MISRA_REQUIRED = 4,
  MISRA_REQUIRED_ADD = 5,
  MISRA_REQUIRED_REMOVE = 6,
  MISRA_RULE_FILE = 7
};
// The two _NUMBER values also use the separately stored stackProtectorNumber.
enum stack_protector : int {
  STACK_PROTECTOR_NONE = 0,
  STACK_PROTECTOR = 1,
  STACK_PROTECTOR_NUMBER = 2,
  STACK_PROTECTOR_ALL = 3,
  STACK_PROTECTOR_ALL_NUMBER = 4
};
enum r4_option : int { R4_FIX = 0, R4_NONE = 1 };
enum lang : int { LANG_C = 1, LANG_C99 = 4 };

// One entry of -insert_dbtag_with_label.
struct insert_dbtag_with_label {
  std::wstring file; // full path
  unsigned number = 0;
  std::wstring label;
  unsigned tag = 0;
};

} // namespace Param
