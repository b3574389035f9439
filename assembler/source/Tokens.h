/*
 * Gives every keyword, operator and literal kind one 16-bit number, which fits the low half of a
 * symbol's attributes. The predicates below test ranges of these numbers, and the term list sizes
 * an array from Not to Tilde, so a number's place matters as much as its being unique.
 */
#pragma once
// Token numbers shared by the assembler's stages.
#include <cstdint>

namespace LibAsm {

namespace Tok {
// Literal codes of the lexer's value record.
const uint16_t IntZero = 4, String = 8, Int32 = 11, Int64 = 12, Float = 13, Double = 14;

// Registers.
const uint16_t R0 = 46, R1 = 47, Rgen = 48, R20 = 49, R31 = 50;
// is_mnemonic_token repeats these two bounds as plain numbers; a change here must be made there as
// well.
const uint16_t FirstMnemonic = 59, LastMnemonic = 672;

// Directives and controls.
const uint16_t Offset = 823, Align = 824, String826 = 826, EquStatement = 827, Set = 828,
               Line = 829, Extern = 830, Stack = 831, RegMode = 832, Macro = 833, NoMacro = 834,
               Data = 835, SData = 836, Warning = 837, NoWarning = 838, File = 839, Size840 = 840,
               Org = 841, Section = 842, Cseg = 843, Dseg = 844, Bseg = 845, Vseg = 846, Db = 847,
               Db2 = 848, Db4 = 849, Dshw = 850, FloatDir = 851, Db4Resolve = 852, Db8 = 854,
               DoubleDir = 855, Ds = 856, Public = 857, Equ = 859, Weak = 862, Type = 863,
               DblSize = 865, Vector = 867, NewSect = 876, ChSect = 878, MacroDef = 880, Rept = 881,
               Irp = 882, Endm = 883, Exitm = 884, Exitma = 885, LineTop = 886, LineEnd = 887,
               Local = 888, Include = 889, Binclude = 890, IncludeEnd = 891, If = 892, Endif = 899;

// Named operators.
const uint16_t High = 912, HighW = 913, HighW1 = 914, Low = 915, LowW = 916, Mask = 922,
               StartOf = 923, SizeOf = 924, SizeStart = 925;

// Punctuation and operators.
const uint16_t Not = 927, DQuote = 929, Hash = 930, Dollar = 931, Percent = 932, And = 933,
               SQuote = 934, LParen = 935, RParen = 936, Star = 937, Plus = 938, UPlus = 939,
               Comma = 940, Minus = 941, UMinus = 942, Slash = 943, Colon = 944, Dot = 945,
               Question = 946, Semicolon = 947, Less = 948, Assign = 949, Greater = 950, At = 951,
               LBracket = 952, RBracket = 953, Xor = 954, Or = 955, Eol = 956, Shl = 957, Shr = 958,
               CommentEnd = 959, Cr = 960, NotEq = 961, Eq = 962, LessEq = 963, GreaterEq = 964,
               AndAnd = 965, OrOr = 966, Tilde = 967;
// The two highest 16-bit values lie outside every range tested below.
const uint16_t MacroName = 972, NoToken = 0xFFFE, EndOfInput = 0xFFFF;
} // namespace Tok

// Two ranges and a single number count as mnemonics; 673, 674 and 758 lie between them and do not.
inline bool is_mnemonic_token(int token) {
  return (token >= 59 && token <= 672) || (token >= 675 && token <= 757) || token == 875;
}
// The second of the ranges accepted by is_mnemonic_token.
inline bool is_sibling_mnemonic_token(int token) {
  return token >= 675 && token <= 757;
}
// Only the low 12 bits are compared, so bits above them may carry other data: 0x12F7 is reduced to
// 0x2F7 = 759 and accepted, while 0xFFFF is reduced to 4095 and refused.
inline bool is_section_kind(uint32_t kind) {
  uint32_t low = kind & 0xFFF;
  return low >= 759 && low <= 821;
}

} // namespace LibAsm
