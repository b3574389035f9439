// The target family's mnemonic set: one handler object per keyword token that has one.
#include "AsmContext.h"
#include "Mnemonic.h"
#include "Tokens.h"

namespace LibAsm {

QK500MnemonicSet::QK500MnemonicSet() {
  table_[58 - kFirst] = &dummy();
  for (int token = Tok::FirstMnemonic; token <= Tok::LastMnemonic; ++token) {
    switch (token) {
    case 126:
      put(token, new Dispose());
      break;
    case 127:
    case 128: // the 32-bit form of `prepare`, reached only by record rewriting
      put(token, new Prepare());
      break;
    case 369:
      put(token, new StmMP());
      break;
    case 371:
      put(token, new LdmMP());
      break;
    default:
      put(token, new MnemonicQK500());
      break;
    }
  }
  put(Tok::Section, new DirectiveMnemonic());
  put(Tok::Cseg, new DirectiveMnemonic());
  put(Tok::Dseg, new DirectiveMnemonic());
  put(Tok::Dshw, new QK500::DSHW(48));
  put(Tok::FloatDir, new ZM16::DWORD(80));
  put(Tok::DoubleDir, new ZM16::DWORD(96));
  put(Tok::Db, new ZM16::DBYTE(16));
  put(Tok::Db2, new ZM16::DWORD(32));
  put(Tok::Db4, new ZM16::DWORD(80));
  put(Tok::Db8, new ZM16::DWORD(96));
  put(Tok::Db4Resolve, new ZM16::DW_RESOLVE(80));
  put(853, new ZM16::DW_DW2_REF(80));
  put(Tok::Equ, new ZM16::EQUBIT(80));
  put(Tok::DblSize, new DirectiveMnemonic());
  put(892, new DollerIF());
  put(893, new DollerIF());
  put(894, new DollerELSE());
  put(895, new DollerELSEIF());
  put(896, new DollerELSEIF());
  put(897, new DollerIFDEF());
  put(898, new DollerIFDEF());
  put(899, new DollerENDIF());
}

void QK500MnemonicSet::put(int token, Mnemonic *handler) {
  owned_[token - kFirst].reset(handler);
  table_[token - kFirst] = handler;
}

void QK500MnemonicSet::reset() {
  dummy().resetState();
  for (std::unique_ptr<Mnemonic> &handler : owned_)
    if (handler)
      handler->resetState();
}

QK500MnemonicSet &process_mnemonic_set() {
  static QK500MnemonicSet set;
  set.reset();
  return set;
}

Mnemonic *QK500MnemonicSet::lookup(int token) {
  if (token < kFirst || token > kLast)
    return nullptr;
  return table_[token - kFirst];
}

MnemonicSet *mnemonic_set() {
  AsmContext *context = get_asm_context();
  return context ? &context->mnemonicSet() : nullptr;
}

} // namespace LibAsm
