// The expansion rows: a count and up to three steps; only the first `count` steps run. Rows
// 47, 48, 50 and 51 hold a second step under a count of 1 for the register-list application.
#include "ExpansionTables.h"

namespace LibAsm {
// clang-format off
namespace {
using S = ExpansionStep;
const ExpansionRow kEmpty = {0, {S::None, S::None, S::None}};
const ExpansionRow kImmediate = {1, {S::ImmediateForm, S::None, S::None}};
const ExpansionRow kHighToR1 = {2, {S::MovhiHighOfOp0ToR1, S::AluRegisterForm, S::None}};
const ExpansionRow kMov32 = {2, {S::Mov32ToDestination, S::AluRegisterForm, S::None}};
const ExpansionRow kHighToDest = {2, {S::MovhiHighOfOp0ToDestination, S::AluRegisterForm, S::None}};
const ExpansionRow kMovea = {2, {S::MoveaToDestination, S::AluRegisterForm, S::None}};
const ExpansionRow kR0First = {1, {S::R0FirstOperand, S::None, S::None}};
const ExpansionRow kMovR1 = {2, {S::MovToR1, S::AluRegisterForm, S::None}};
const ExpansionRow kBranch9 = {1, {S::Branch9, S::None, S::None}};
const ExpansionRow kJr = {1, {S::JumpRelative, S::None, S::None}};
const ExpansionRow kBranch17 = {1, {S::Branch17, S::None, S::None}};
const ExpansionRow kCopy = {1, {S::CopyOfParent, S::None, S::None}};
} // namespace

const ExpansionRow expansionRows[kExpansionRowCount] = {
    kEmpty,                                                                  // 0
    kEmpty,                                                                  // 1
    kImmediate,                                                              // 2
    kHighToR1,                                                               // 3
    kMov32,                                                                  // 4
    kEmpty,                                                                  // 5
    kHighToDest,                                                             // 6
    kMov32,                                                                  // 7
    kEmpty,                                                                  // 8
    kMovea,                                                                  // 9
    kHighToR1,                                                               // 10
    kMov32,                                                                  // 11
    kR0First,                                                                // 12
    kMovR1,                                                                  // 13
    kMovea,                                                                  // 14
    kHighToR1,                                                               // 15
    kMov32,                                                                  // 16
    kR0First,                                                                // 17
    kImmediate,                                                              // 18
    kHighToR1,                                                               // 19
    kMov32,                                                                  // 20
    kEmpty,                                                                  // 21
    {1, {S::MovhiCopy, S::None, S::None}},                                   // 22
    {2, {S::MovhiHigh1OfOp0, S::MoveaLowToDestination, S::None}},            // 23
    kR0First,                                                                // 24
    kImmediate,                                                              // 25
    kHighToR1,                                                               // 26
    kMov32,                                                                  // 27
    kMovR1,                                                                  // 28
    kMovea,                                                                  // 29
    kEmpty,                                                                  // 30
    kHighToDest,                                                             // 31
    kMov32,                                                                  // 32
    {2, {S::MovToDestination, S::AluRegisterForm, S::None}},                 // 33
    kMovea,                                                                  // 34
    kBranch9,                                                                // 35
    kJr,                                                                     // 36
    kJr,                                                                     // 37
    kBranch9,                                                                // 38
    kBranch17,                                                               // 39
    {3, {S::Bsa9Skip4, S::Br9Skip6, S::JumpRelative}},                       // 40
    kBranch9,                                                                // 41
    kBranch17,                                                               // 42
    {2, {S::InvertedBranch9Skip6, S::JumpRelative, S::None}},                // 43
    kEmpty,                                                                  // 44
    {1, {S::JumpThroughBase, S::None, S::None}},                             // 45
    {2, {S::LoadWordFromStack, S::AddStackAdjust, S::None}},                 // 46
    {1, {S::LoadWordFromStack, S::AddStackAdjust, S::None}},                 // 47
    {1, {S::LoadWordFromStack, S::AddiStackAdjust, S::None}},                // 48
    {2, {S::AddStackAdjust, S::StoreWordToStack, S::None}},                  // 49
    {1, {S::AddStackAdjust, S::StoreWordToStack, S::None}},                  // 50
    {1, {S::AddiStackAdjust, S::StoreWordToStack, S::None}},                 // 51
    {1, {S::R0FirstOfThree, S::None, S::None}},                              // 52
    {2, {S::MovToR1, S::R1FirstOfThree, S::None}},                           // 53
    {2, {S::MoveaR0BasedToR1, S::R1FirstOfThree, S::None}},                  // 54
    {2, {S::MovhiHighOfOp0ToR1, S::R1FirstOfThree, S::None}},                // 55
    {2, {S::Mov32WithListCheck, S::R1FirstOfThree, S::None}},                // 56
    kEmpty,                                                                  // 57
    {2, {S::MoveaR0BasedToR1, S::CondMoveThroughR1, S::None}},               // 58
    {2, {S::MovhiHighOfOp1ToR1, S::CondMoveThroughR1, S::None}},             // 59
    {2, {S::Mov32WithListCheck, S::CondMoveThroughR1, S::None}},             // 60
    kCopy,                                                                   // 61
    kCopy,                                                                   // 62
    {1, {S::InternalPrepareForm, S::None, S::None}},                         // 63
    kEmpty,                                                                  // 64
    {2, {S::MovhiHigh1OfDisplacement, S::LoadStoreThroughR1, S::None}},      // 65
};

const ExpansionRow &picked_row(PickedRow row) {
  static const ExpansionRow kPicked[] = {
      kEmpty,
      {1, {S::Form23, S::None, S::None}},
      {2, {S::MovhiHigh1OfDisplacement, S::LoadStoreThroughR1, S::None}},
      {1, {S::MoveaToOp1, S::None, S::None}},
      {1, {S::MovhiHighOfOp0ToOp1, S::None, S::None}},
      {1, {S::Mov32Copy, S::None, S::None}},
      {2, {S::MovToR1, S::R1FirstOfThree, S::None}},
      {2, {S::MoveaR0BasedToR1, S::R1FirstOfThree, S::None}},
      {2, {S::MovhiHighOfOp0ToR1, S::R1FirstOfThree, S::None}},
      {2, {S::Mov32WithListCheck, S::R1FirstOfThree, S::None}},
      {2, {S::MoveaStackAdjust, S::ZeroFirstOperand, S::None}},
      {3, {S::Mov32WithListCheck, S::AddR1ToSp, S::ZeroFirstOperand}},
      {2, {S::Op0Zero, S::MoveaStackAdjust, S::None}},
      {3, {S::Op0Zero, S::Mov32WithListCheck, S::SubR1FromSp}},
  };
  return kPicked[static_cast<int>(row)];
}

// clang-format on
} // namespace LibAsm
