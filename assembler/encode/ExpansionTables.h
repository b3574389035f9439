#pragma once
// The data of instruction expansion: expansion classes by token, the size classes of values
// and branch distances, the row-index table, the expansion rows and their steps, the token maps
// of the steps and the listing descriptors of expanded records.
#include <cstdint>

namespace LibAsm {

// Steps that fill one new record from the statement being expanded (the parent).
enum class ExpansionStep : uint8_t {
  None,
  AluRegisterForm,
  AddStackAdjust, // add ±4n, sp
  AddR1ToSp,
  ImmediateForm,
  AddiStackAdjust, // addi ±4n, sp, sp
  InvertedBranch9Skip6,
  Br9Skip6,
  Bsa9Skip4,
  CondMoveThroughR1,
  CopyOfParent,
  ZeroFirstOperand,
  R0FirstOfThree,
  R1FirstOfThree,
  Branch17,
  Branch9,
  JumpThroughBase,
  JumpRelative, // jr
  LoadWordFromStack,
  LoadStoreThroughR1,
  Form23,
  Mov32Copy,
  Mov32WithListCheck,
  Mov32ToDestination,
  MovToDestination,
  MovToR1,
  MoveaToDestination,
  MoveaLowToDestination,
  MoveaToOp1,
  MoveaR0BasedToR1,
  MoveaStackAdjust,
  MovhiHigh1OfDisplacement,
  MovhiHighOfOp0ToOp1,
  MovhiCopy,
  MovhiHighOfOp1ToR1,
  MovhiHighOfOp0ToR1,
  MovhiHighOfOp0ToDestination,
  MovhiHigh1OfOp0,
  R0FirstOperand,
  InternalPrepareForm,
  Op0Zero, // op0, 0 (and op2)
  StoreWordToStack,
  SubR1FromSp,
};

struct ExpansionRow {
  uint32_t count; // steps that run
  ExpansionStep steps[3];
};

const int kExpansionRowCount = 66;
extern const ExpansionRow expansionRows[kExpansionRowCount];

// Rows that the pickers of the load/store, mov, mul and stack-size classes choose.
enum class PickedRow : uint8_t {
  Empty,
  LoadStore23,
  LoadStoreFar,
  MovSmall,
  MovHigh,
  MovLong,
  Mul0,
  Mul1,
  Mul2,
  Mul3,
  DisposeNear,
  DisposeFar,
  PrepareNear,
  PrepareFar,
};
const ExpansionRow &picked_row(PickedRow row);

// The expansion class of a token (0: never expanded).
int expansion_class(int token);
// The row of the row-index table for a class and a size class (0-11); 0 is the empty row.
int expansion_row_index(int expansionClass, int sizeClass);

// Size classes of values and distances (values compared as signed 32-bit numbers).
int branch_size_class(int32_t distance, int expansionType);
int immediate_size_class(int32_t value);
int unsigned_immediate_size_class(uint32_t value, int expansionType);

// Token maps of the steps (flag bits 16-27 of a token word are kept by the callers).
int load_store23_token(int token);
// -1 for `br`, `bsa` and any token without an inverted form.
int inverted_branch9_token(int token);
int immediate_alu_token(int token);
// The register form of an immediate ALU token (`addi` -> `add` ...), the token itself otherwise.
int register_alu_token(int token);

bool is_branch_token(int token);

// Sign extension of a 9-, 16-, 17-, 22- or 23-bit field.
int32_t sign_extend(uint32_t value, int bits);

struct ListingDescriptor {
  const char *text; // "-- " and the mnemonic padded to 15 characters
  int displayType;  // reduction of values in the listing (0-11)
};
// The descriptor of an expanded record's token, null when it has none.
const ListingDescriptor *listing_descriptor(int token);

} // namespace LibAsm
