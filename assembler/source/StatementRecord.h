#pragma once
// Intermediate records: what pass 1 makes of every statement and passes 2 and 3 read.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "OperandTerm.h"
#include "PackedPointer.h"
#include "Parser.h"

namespace LibAsm {

// Operand classes: the syntactic shape of an operand, the key of the format rows.
namespace OperandClass {
const uint8_t None = 0, Register = 1, Bracket = 2, Expression = 8, Based = 9, BitReference = 11,
              Empty = 12;
} // namespace OperandClass

// Operand kinds that pass 1 and the record rewriting assign.
namespace OperandKind {
const uint8_t Expression = 25, Based = 27, NoOperand = 42, GeneralRegister = 68,
              VectorRegister = 72, WideRegister = 73, Bracket = 74, BracketPlus = 75,
              BracketMinus = 76, BracketBang = 77, BracketPercent = 78, Entry = 93,
              Disp32Based = 115, Condition = 122, List12 = 126;
} // namespace OperandKind

// A record's deferred-item list: none, or a list kept with the input file's records (most
// operands have none, so a slot holds the list's number and not a list). Packed, as the slots
// that hold it are.
class __attribute__((packed)) DeferredRef {
public:
  DeferredRef() = default;
  DeferredRef &operator=(const DeferredList &list) {
    if (list.empty()) {
      set(0);
      return *this;
    }
    return *this = DeferredList(list);
  }
  DeferredRef &operator=(DeferredList &&list);
  bool empty() const { return number() == 0; }
  void clear() { set(0); }
  const DeferredList &get() const;
  operator const DeferredList &() const { return get(); }

private:
  // 1 + the kept list's index, 0 none; three bytes (a file keeps fewer lists than that).
  uint32_t number() const { return list_[0] | list_[1] << 8 | static_cast<uint32_t>(list_[2]) << 16; }
  void set(uint32_t n) {
    list_[0] = static_cast<uint8_t>(n);
    list_[1] = static_cast<uint8_t>(n >> 8);
    list_[2] = static_cast<uint8_t>(n >> 16);
  }
  uint8_t list_[3] = {0, 0, 0};
};

// The first named operator of an operand's expression (tokens 912-925), 0 none; one byte.
class __attribute__((packed)) NamedOperatorToken {
public:
  NamedOperatorToken() = default;
  NamedOperatorToken &operator=(uint32_t token);
  operator uint16_t() const { return code_ ? static_cast<uint16_t>(code_ + kBase) : 0; }

private:
  static const uint32_t kBase = 768;
  uint8_t code_ = 0;
};

// One operand of a statement.
//  - first: the main value: a register keyword (kind 1), a value record or symbol (kind 2),
//    an expression entry (kind 3) or a `.db` string (kind 4);
//  - second: a second value: the base register of `disp[reg]`, the bit number of `[reg].n`;
//  - term: the operand's term as the statement wrote it (pass 3 reads its expression entry);
//    directives keep their value terms here;
//  - deferred: the named operators of its expression that the later passes apply.
// Packed, as the terms are: a record holds up to four.
struct __attribute__((packed)) OperandSlot {
  constexpr OperandSlot() : flags(0), operandClass(0) {}
  SlotTerm first, second;
  NamedOperatorToken namedOperator;
  uint8_t flags : 4;        // bit 0: built by an expansion step (no range test)
  uint8_t operandClass : 4; // OperandClass
  uint8_t kind = 0;         // OperandKind
  SlotTerm term;
  DeferredRef deferred;
};

// Forgets every kept list (with the records of an input file).
void release_deferred_lists();


// Flag bits of the token word.
const uint32_t kTokenDeferred = 1u << 16;
const uint32_t kPrefixDollar = 0x20000, kPrefixPercent = 0x40000, kPrefixBang = 0x80000,
               kPrefixHash = 0x100000, kPrefixPlain = 0x200000, kPrefixMask = 0x3E0000;
const uint32_t kTokenFinalExpansion = 1u << 27;
const uint32_t kTokenFirstRecord = 1u << 28;
const uint32_t kTokenReexpandable = 1u << 29;
const uint32_t kTokenSizeByLabel = 1u << 30;
const uint32_t kTokenByExpansion = 1u << 31;

// Packed, so that the record has no padding; pointers take six bytes, the opcode four.
struct __attribute__((packed)) StatementRecord {
  constexpr StatementRecord() : operandCount(0), slotCapacity(4), expanded(0), fromInclude(0) {}
  uint32_t word0 = 0; // directives: the value word
  uint32_t word1 = 0;
  uint32_t token = 0; // bits 0-15 statement code, 16-31 flags
  int line = 0;
  uint32_t location = 0;
  PackedPointer<const char> lineText;
  PackedPointer<StatementRecord> next;
  PackedPointer<SymbolEntry> symbol; // section, defined symbol or label
  PackedPointer<SymbolEntry> label;  // pass 1: the pending label
  ImagePointer<const void> opcode; // a record of the encoder's constant tables
  uint8_t operandCount : 5;
  // The operand slots a stored record has: its storage ends behind `slots[slotCapacity - 1]`.
  // An instruction or data record has its operands' (with room for the condition operand
  // that the rewriting puts first; one at least), a record of code 0 without operands none (a
  // label alone, a line for the listing), every other record four.
  uint8_t slotCapacity : 3;
  // 1: made by an expansion step; 2: the first record of an expansion row, which stands
  // directly behind the statement whose expansion made it.
  uint8_t expanded : 2;
  uint8_t fromInclude : 1; // 1: the line is one of an $include file, 0: of the main source
  OperandSlot slots[4];

  uint16_t code() const { return static_cast<uint16_t>(token & 0xFFFF); }
  void setCode(uint32_t c) { token = (token & 0xFFFF0000u) | (c & 0xFFFF); }
  // Slot `i` for reading; an empty slot past the record's storage.
  const OperandSlot &operand(int i) const;
};

// Statement codes made only by pass 1.
const uint16_t kCodeNothing = 0;

class IntermediateCode {
public:
  IntermediateCode() = default;
  ~IntermediateCode();
  IntermediateCode(const IntermediateCode &) = delete;
  IntermediateCode &operator=(const IntermediateCode &) = delete;
  StatementRecord *append(const StatementRecord &record);
  StatementRecord *head() const { return head_; }
  StatementRecord *tail() const { return tail_; }
  size_t count() const { return count_; }
  // Removes the records appended after `last` (null: every record); pass 1 only, while the
  // list is in the order of appending.
  void truncate(StatementRecord *last);
  void clear();
  // Links a new record directly behind `at` (expansion steps), with the slots of its operands.
  StatementRecord *insertAfter(StatementRecord *at, const StatementRecord &record);
  // Unlinks the record behind `at` from the list (cut expansions); `insertAfter` reuses its
  // storage.
  void removeAfter(StatementRecord *at);
  // `pushm`/`popm` element records: the register's place in its statement (in the order of
  // the records) and the statement's register count; 0 and 1 for a record without them.
  // Kept beside the records, which only these few need.
  void setListPlace(const StatementRecord *record, uint16_t index, uint16_t count);
  void listPlace(const StatementRecord *record, uint16_t &index, uint16_t &count) const;

private:
  // Records live in chunks that are kept for the next file: a record never moves, and a file
  // reuses the storage of the last one (cleared records are overwritten when appended again).
  // Storage not holding a record is unaddressable in a build with AddressSanitizer.
  // Chunks are raw storage, filled in the order of appending: a record takes the bytes its
  // form needs (`bare` records end before their operands), so a new chunk costs no pass
  // over all its records.
  static const size_t kChunkBytes = 800 * 1024;
  struct FreeChunk {
    void operator()(char *chunk) const { ::operator delete(chunk); }
  };
  struct Chunk {
    std::unique_ptr<char, FreeChunk> bytes;
    size_t used = 0;
  };
  StatementRecord *store(const StatementRecord &record, uint8_t slots);
  std::vector<Chunk> chunks_;
  size_t active_ = 0; // the chunk being filled
  std::vector<StatementRecord *> removed_[5]; // removed records by their slots, for `insertAfter`
  std::unordered_map<const StatementRecord *, std::pair<uint16_t, uint16_t>> listPlaces_;
  StatementRecord *head_ = nullptr;
  StatementRecord *tail_ = nullptr;
  size_t count_ = 0;
};

// The records of the file being assembled, reached inline from every pass.
extern IntermediateCode g_intermediateCode;
inline IntermediateCode &intermediate_code() {
  return g_intermediateCode;
}

// Packed data: the bytes of constant data elements, held by a `.db` string record. The bytes
// of later statements join that record while it is the last record of its section's run.
// The operand slot of a new packed record holding `bytes`; it becomes the open one.
OperandSlot packed_data_slot(const std::string &bytes);
// Whether `record` is the open packed record, so that bytes may join it.
bool is_open_packed_record(const StatementRecord *record);
// Appends to the open packed record; F0550537 when its bytes would pass the address space.
void append_packed_bytes(const std::string &bytes);
// Forgets the packed bytes (with the records of an input file).
void release_packed_data();
// A place in the open packed record's bytes.
struct PackedMark {
  uint64_t size = 0;       // bytes before it
  size_t pieces = 0;       // pieces before it
  uint64_t lastBytes = 0;  // bytes of the last of them (a run of bytes)
};
PackedMark packed_mark();
// The open packed record's bytes since `mark` follow `times` more times (a repetition whose
// body only added those bytes), without copying them; F0550537 when they would pass the
// address space.
void repeat_packed_bytes(const PackedMark &mark, uint64_t times);
// At the end of pass 1: a packed record whose bytes were repeated or grew past 256 KiB keeps
// them in pieces, which pass 3 expands straight into the section (`write_piecewise_text`).
void finish_packed_data();
// The size of such a text; 0 for a text whose name holds its bytes.
uint64_t piecewise_text_size(const SymbolEntry *text);
// Hands the bytes of a piecewise text to `write` in order, in runs of up to a few MiB,
// without building them whole.
void write_piecewise_text(const SymbolEntry *text,
                          const std::function<void(const char *, size_t)> &write);
// The same for the last reader of the bytes (pass 3 without a listing): each piece is
// forgotten once written, so that the bytes are not held twice while the section gets them.
void hand_over_piecewise_text(const SymbolEntry *text,
                              const std::function<void(const char *, size_t)> &write);
// The bytes of any text, whole (record dumps).
std::string text_bytes(const SymbolEntry *text);
// Statements of the file that made no record, their bytes having joined the last record.
uint64_t &joined_statements();
const uint32_t kMaxRecordsPerFile = 10000000;

// Whether a label and an expansion of one record may share the record of their statement:
// without a listing, debug information, `-goptimize`, compiler debug input or the relocation
// trace, nothing reads them as records of their own (`put_icode`, `location_sweep`).
bool shared_statement_records();

// The slots a record made from a statement of `token` with `operandCount` operands needs.
uint8_t operand_slots_needed(int token, int operandCount);
// Whether the record rewriting puts a condition operand before the operands of `token`
// (`RecordRewriting.cpp`).
bool takes_condition_operand(int token);

} // namespace LibAsm
