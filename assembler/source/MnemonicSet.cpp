// The target family's mnemonic set: one handler object per keyword token that has one.
#include "AsmContext.h"
#include "Mnemonic.h"
#include "Tokens.h"

namespace LibAsm {

QK500MnemonicSet::QK500MnemonicSet() {
  table_[58 - kFirst] = &dummy();
  made_[58 - kFirst] = true;
}

// The handler of `token`, null for a token without one.
Mnemonic *QK500MnemonicSet::makeHandler(int token) {
  if (token >= Tok::FirstMnemonic && token <= Tok::LastMnemonic) {
    switch (token) {
    case 126:
      return new Dispose();
    case 127:
    case 128: // the 32-bit form of `prepare`, reached only by record rewriting
      return new Prepare();
    case 369:
      return new StmMP();
    case 371:
      return new LdmMP();
    default:
      return new MnemonicQK500();
    }
  }
  switch (token) {
  case Tok::Section:
  case Tok::Cseg:
  case Tok::Dseg:
  case Tok::DblSize:
    return new DirectiveMnemonic();
  case Tok::Dshw:
    return new QK500::DSHW(48);
  case Tok::FloatDir:
    return new ZM16::DWORD(80);
  case Tok::DoubleDir:
    return new ZM16::DWORD(96);
  case Tok::Db:
    return new ZM16::DBYTE(16);
  case Tok::Db2:
    return new ZM16::DWORD(32);
  case Tok::Db4:
    return new ZM16::DWORD(80);
  case Tok::Db8:
    return new ZM16::DWORD(96);
  case Tok::Db4Resolve:
    return new ZM16::DW_RESOLVE(80);
  case 853:
    return new ZM16::DW_DW2_REF(80);
  case Tok::Equ:
    return new ZM16::EQUBIT(80);
  case 892:
  case 893:
    return new DollerIF();
  case 894:
    return new DollerELSE();
  case 895:
  case 896:
    return new DollerELSEIF();
  case 897:
  case 898:
    return new DollerIFDEF();
  case 899:
    return new DollerENDIF();
  default:
    return nullptr;
  }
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

// A handler is made at the first statement of its token: a source uses few of the tokens,
// and a handler made then is in the state that `reset` gives the others.
Mnemonic *QK500MnemonicSet::lookup(int token) {
  if (token < kFirst || token > kLast)
    return nullptr;
  int at = token - kFirst;
  if (!made_[at]) {
    made_[at] = true;
    owned_[at].reset(makeHandler(token));
    table_[at] = owned_[at].get();
  }
  return table_[at];
}

MnemonicSet *mnemonic_set() {
  AsmContext *context = get_asm_context();
  return context ? &context->mnemonicSet() : nullptr;
}

} // namespace LibAsm
