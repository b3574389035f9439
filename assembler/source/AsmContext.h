#pragma once
// The assembler context of one input file: the run's options, the statement switches, the
// conditional stack, the declaration lists and the note maker.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ChainHandler.h"
#include "Mnemonic.h"
#include "SharedServices.h"
#include "SymbolTable.h"

namespace LibAsm {

struct AssemblyOptions;

class NoteCorvaneMaker {
public:
  virtual ~NoteCorvaneMaker() = default;
  virtual void makeNote();
  virtual bool writesNote() const { return false; }
  uint32_t doubleSize = 0; // 0 not given, 4 or 8
};

// A `.public` or `.extern` declaration.
struct PublicDeclaration {
  SymbolEntry *symbol;
  uint32_t size;
  bool isPublic;
  std::string fileName;
  int line;
  bool insideInlineAsm;
};

struct StackSize {
  SymbolEntry *symbol;
  uint32_t size;
};

class AsmContext {
public:
  AsmContext(const AssemblyOptions *options, NoteCorvaneMaker *noteMaker);
  virtual ~AsmContext() = default;

  // The family's statement handlers.
  virtual MnemonicSet &mnemonicSet() { return emptySet_; }
  // Rewrites the records of pass 1 into the forms the encoder knows.
  virtual void rewriteRecords(StatementRecord *first) {}

  const AssemblyOptions *options() const { return options_; }
  NoteCorvaneMaker &note_maker();
  std::string core_name() const;
  void reset_switches();
  bool apply_switch_directive(int token);

  uint8_t macroSwitch = 0;
  uint8_t warningSwitch = 0;
  bool compilerInput = false;
  // Block states of conditional assembly, innermost last; change it through the
  // cond_* operations (Mnemonic.h), which keep the count of skipping blocks.
  std::vector<uint32_t> conditionalStack;
  uint32_t skippingBlocks = 0;
  std::vector<SymbolEntry *> inlineLabels;
  std::vector<PublicDeclaration> publics;
  std::vector<StackSize> stackSizes;
  std::time_t timeStamp;

private:
  const AssemblyOptions *options_;
  std::unique_ptr<NoteCorvaneMaker> noteMaker_;
  MnemonicSet emptySet_;
};

// The target family's note maker (object output).
NoteCorvaneMaker *make_qk500_note_maker();

class QK500AsmContext : public AsmContext {
public:
  explicit QK500AsmContext(const AssemblyOptions *options)
      : AsmContext(options, make_qk500_note_maker()), set_(process_mnemonic_set()) {}
  MnemonicSet &mnemonicSet() override { return set_; }
  // The family's rewriting of the records after pass 1 (RecordRewriting.cpp).
  void rewriteRecords(StatementRecord *first) override;

private:
  QK500MnemonicSet &set_;
};

AsmContext *get_asm_context();
void set_asm_context(AsmContext *context);

} // namespace LibAsm
