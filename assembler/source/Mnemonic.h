#pragma once
// The statement handlers of the mnemonic set: every instruction and every code- or
// data-producing directive has one. In pass 1 a handler parses its statement's operands into
// operand slots and makes the intermediate records; the records are encoded by the encoder
// (`encode_record`), keyed by their token.
#include <cstdint>
#include <memory>

#include "ChainHandler.h"
#include "FormIndex.h"
#include "StatementRecord.h"

namespace LibAsm {

class Mnemonic : public CodeGen {
public:
  // `widthCode`: 0 for instructions; for data directives the element code (16, 32, 48, 80, 96).
  explicit Mnemonic(uint32_t widthCode = 0) : widthCode(widthCode) {}
  ~Mnemonic() override = default;

  // Back to the state of a new handler of the same kind: nothing of an earlier statement
  // or assembly is kept (the kind's constants widthCode and recordsWithoutOperands stay).
  void resetState();

  // The operand limit; -1: the family default (4).
  virtual int maxOperandCount() const { return -1; }
  // Pass 1: parses the statement of keyword `token`. Returns the number of records pass 1
  // appends (0, 1 or 2; records of data elements are appended by the handler itself), or
  // 255 when a message was reported.
  virtual int handleStatement(const OperandTerm &head, int token);
  // Pass 1: the block work of the conditional directives, after the operand is parsed.
  virtual void applyConditional(const OperandTerm &head, int token) {}
  // False for handlers whose records carry no machine code or data.
  virtual bool producesCode() const { return true; }
  // The data and `.equ` handlers: the index that names, by the classes of a record's first
  // two operands, the first of their form records to try; null for the others.
  virtual const FormIndex *formIndex() const { return nullptr; }
  // Pass 1: parses the operand list into the slots; false when an operand failed.
  virtual bool parseOperandList(int token);
  // Sets the operand count to `last` + 1 and clears the slots behind it; 51233 beyond 4.
  virtual void resetOperands(int last);

  // Parses one operand into `slot`; false on success, true on failure (the slot is cleared
  // and `position` is null).
  bool parseOperand(int token, OperandSlot &slot, const char *&position);
  // Copies the parsed slots and operand end positions into the statement record; 1.
  int makeRecordTemplate(StatementRecord &statement, int token);

  OperandSlot *currentSlot = nullptr;
  uint8_t operandCount = 0;
  uint32_t recordsWithoutOperands = 0; // 1 for `$else` and `$endif`
  OperandSlot slots[4];
  const char *operandEnd[4] = {};
  DeferredList deferredLists[4]; // the deferred items of each operand's expression
  uint32_t widthCode = 0;

protected:
  // Statements whose operands each become a record: `pushm`, `popm`, the data directives.
  static bool splitsElements(int token);
  // Appends the record of one element (slot 0) at once; the pending label goes with the
  // first element.
  void flushElement(int token);
  // The statement item and keyword of the statement being parsed.
  OperandTerm statementItem_;
  int token_ = 0;
  int elements_ = 0;                       // element records flushed for this statement
  StatementRecord *firstElement_ = nullptr; // the first of them
  bool joined_ = false; // the statement's bytes joined the last record (it makes none)
};

// Every target instruction.
class MnemonicQK500 : public Mnemonic {
public:
  using Mnemonic::Mnemonic;
  void resetOperands(int last) override;
};

// Register-list instructions (RegisterLists.cpp).
class Dispose : public MnemonicQK500 {
public:
  bool parseOperandList(int token) override;
};
class Prepare : public MnemonicQK500 {
public:
  bool parseOperandList(int token) override;
};
class LdmMP : public MnemonicQK500 {
public:
  bool parseOperandList(int token) override;
};
class StmMP : public MnemonicQK500 {
public:
  bool parseOperandList(int token) override;
};

// Register-list parsing shared by `dispose` and `prepare`: 0 no list starts here (nothing
// consumed), 1 a list that ends the statement, 2 a list followed by a comma and another
// operand, -1 a failed list (a message was reported). `mask` receives the list mask.
int parse_register_list(uint32_t &mask);
// The list mask bit of register `number` (20-31).
uint32_t register_list_bit(int number);

// Handlers of tokens that pass 1 hands to its directive code (`.section`, `.cseg`, `.dseg`,
// `.equ`, `.dbl_size`).
class DirectiveMnemonic : public Mnemonic {
public:
  using Mnemonic::Mnemonic;
  int handleStatement(const OperandTerm &head, int token) override;
  bool producesCode() const override { return false; }
};

namespace ZM16 {
class DBYTE : public Mnemonic {
public:
  using Mnemonic::Mnemonic;
  const FormIndex *formIndex() const override { return &index_; }

private:
  FormIndex index_{dataByteFormRows, 2};
};
class DWORD : public Mnemonic {
public:
  using Mnemonic::Mnemonic;
  const FormIndex *formIndex() const override { return &index_; }

private:
  FormIndex index_{dataWordFormRows, 1};
};
class DW_RESOLVE : public Mnemonic {
public:
  using Mnemonic::Mnemonic;
  const FormIndex *formIndex() const override { return &index_; }

private:
  FormIndex index_{resolvedWordFormRows, 1};
};
class DW_DW2_REF : public Mnemonic {
public:
  using Mnemonic::Mnemonic;
  const FormIndex *formIndex() const override { return &index_; }

private:
  FormIndex index_{referenceWordFormRows, 1};
};
// `.equ`: its statement is a pass-1 directive; its record is encoded like a data element.
class EQUBIT : public DirectiveMnemonic {
public:
  using DirectiveMnemonic::DirectiveMnemonic;
  const FormIndex *formIndex() const override { return &index_; }

private:
  FormIndex index_{equateFormRows, 3};
};
} // namespace ZM16
namespace QK500 {
class DSHW : public ZM16::DWORD {
public:
  using ZM16::DWORD::DWORD;
};
} // namespace QK500

// Conditional assembly (Conditional.cpp).
class ControlInstruction : public Mnemonic {
public:
  using Mnemonic::Mnemonic;
  int handleStatement(const OperandTerm &head, int token) override;
  bool producesCode() const override { return false; }
};
class DollerIF : public ControlInstruction {
public:
  int maxOperandCount() const override { return 1; }
  void applyConditional(const OperandTerm &head, int token) override;
  virtual bool evaluateCondition();
};
class DollerELSEIF : public ControlInstruction {
public:
  int maxOperandCount() const override { return 1; }
  void applyConditional(const OperandTerm &head, int token) override;
  virtual bool evaluateCondition();
};
class DollerIFDEF : public ControlInstruction {
public:
  int maxOperandCount() const override { return 1; }
  void applyConditional(const OperandTerm &head, int token) override;
  virtual bool evaluateCondition();
  bool parseOperandList(int token) override;
};
class DollerELSE : public ControlInstruction {
public:
  DollerELSE() { recordsWithoutOperands = 1; }
  int maxOperandCount() const override { return 0; }
  void applyConditional(const OperandTerm &head, int token) override;
};
class DollerENDIF : public ControlInstruction {
public:
  DollerENDIF() { recordsWithoutOperands = 1; }
  int maxOperandCount() const override { return 0; }
  void applyConditional(const OperandTerm &head, int token) override;
};

// The byte count of an element of a data statement whose plain numbers are packed; 0 when
// they are not (a listing, inter-module tables or debug information show each element).
size_t packed_data_width(int token);
// A line that only adds plain decimal numbers of `.db`, `.dhw` or `.dw` to the open packed
// record of the current section is read here in place, without the statement machinery:
// true when it was (its bytes joined the record), false when the line is left unread.
bool join_plain_data_line();

// True while any block of the conditional stack skips its lines.
bool is_cond_skipping();
// Changes of the conditional stack.
void cond_push(uint32_t state);
void cond_set_top(uint32_t state);
void cond_pop();
void cond_clear();

class MnemonicSet {
public:
  class DummyMnemonic : public Mnemonic {
  public:
    int handleStatement(const OperandTerm &head, int token) override;
  };

  virtual ~MnemonicSet() = default;
  // The handler of a keyword token, null when the set has none.
  virtual Mnemonic *lookup(int token) { return nullptr; }
  DummyMnemonic &dummy() { return dummy_; }

private:
  DummyMnemonic dummy_;
};

// The target family's handlers, one object per token from 58 to 899.
class QK500MnemonicSet : public MnemonicSet {
public:
  QK500MnemonicSet();
  Mnemonic *lookup(int token) override;
  // Every handler back to the state of a new set.
  void reset();

private:
  static const int kFirst = 58, kLast = 899;
  static Mnemonic *makeHandler(int token);
  std::unique_ptr<Mnemonic> owned_[kLast - kFirst + 1];
  Mnemonic *table_[kLast - kFirst + 1] = {};
  bool made_[kLast - kFirst + 1] = {}; // the token's handler was made (or it has none)
};

// The target family's set of the process: made at the first call, reset at every call. The
// handlers are many small objects; one assembly at a time uses them.
QK500MnemonicSet &process_mnemonic_set();

// The mnemonic set of the current assembler context, null when none.
MnemonicSet *mnemonic_set();

} // namespace LibAsm
