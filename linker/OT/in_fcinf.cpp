/*
 * Decodes the blocks of a unit's optimisation information that describe functions, and stores the
 * result in the reader's symbol, portion and stack tables. A block is walked as packed entries
 * whose lengths are checked against the bytes left. A malformed block ends in an internal error or
 * format report, while a symbol that cannot be found often only withdraws the unit. Stack sizes
 * gather in r.stack under one set of flag bits, and calls go to r.info.functions when stack data
 * is wanted. readCallDeletes queues calls that readFunctionCalls later attaches to their caller,
 * so the queue has to be filled first. Symbols made for operating-system calls live in one
 * generated module until in_Delete_Generated_Module removes them.
 */
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OB/OBSectionList.h"
#include "OB/OBSymbol.h"
#include "OB/OBSymbolList.h"
#include "OT/in_rdctl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace otr {

namespace {
// CM_INTERNAL_ERROR must not come back: the unreachable mark makes any return undefined behaviour.
// Callers depend on this and use the pointer they have just tested without a return of their own.
[[noreturn]] void internalError(int code, const std::string &text, const OTUnit &unit) {
  CM_INTERNAL_ERROR(code, text.c_str(), unit.name.c_str());
  __builtin_unreachable();
}

// The function an entry names: null when the name is excluded (the entry is skipped) or
// when the lookup or the function check fails (`failed` set; a missing symbol withdraws
// the unit).
OBSymbol *findFunction(Reader &r, OBModule *module, int unitIndex, const char *name,
                       int searchClass, bool &failed) {
  // Set before the first return because callers pass an uninitialised variable. A null result with
  // `failed` false means "skip this entry"; with `failed` true the caller gives up the whole
  // block.
  failed = false;
  if (isExcludedName(module, name))
    return nullptr;
  OBSymbol *s = findSymbol(module, name, searchClass);
  if (!s) {
    forbidCurrentUnit(r, unitIndex);
    failed = true;
    return nullptr;
  }
  if (!checkSymbolAttribute(r, s, true)) {
    failed = true;
    return nullptr;
  }
  return s;
}

// The function record of a symbol that a register or range entry arranges: internal error
// 8043 when the symbol or its function record has no table; null when the symbol is also
// used as a variable (the unit is then withdrawn).
OTSymOpt *arrangedFunction(Reader &r, OBSymbol *s, const char *name, const OTUnit &unit) {
  OTSymOpt *o = r.tables.findSymOpt(s);
  if (!o)
    internalError(8043, withName("IOP Symbol Arrangement sym_opt table Not Found:", name), unit);
  // Tested before hasPersonal, so a symbol that is also used as a variable withdraws the unit
  // instead of stopping the link with 8043.
  if (!checkSymbolAttribute(r, s, true))
    return nullptr;
  if (!o->hasPersonal)
    internalError(8043, withName("IOP Symbol Arrangement pfunc_opt table Not Found:", name), unit);
  return o;
}

// The function record of a symbol (stack size unknown).
OTSymOpt &giveFunctionRecord(OTSymOpt &o) {
  // The stack size is reset only when the record is first given; a second call leaves a size and
  // attributes that are already there untouched.
  if (!o.hasPersonal) {
    o.hasPersonal = true;
    o.forgetStackSize();
    o.attr |= OT_SYM_FUNCTION;
  }
  return o;
}
} // namespace
// Own stack size of a function: a definition entry wins, several differing sizes give
// message 103 once when -stack is given.
void setStackSize(Reader &r, OBSymbol *s, int64_t size, bool definition) {
  // The second member holds flag bits: 1 a definition gave the size, 2 a reference gave it, 4 the
  // difference has been reported. A new entry starts at size -1 with no bits. For example,
  // references of 16 and then 24 leave 24 and one message; a definition of 20 then sets 20 without
  // a second message, because bit 4 is set.
  auto &entry = r.stack.emplace(s, std::make_pair(int64_t(-1), uint8_t(0))).first->second;
  bool report = false;
  if (definition) {
    // Compared before the size is overwritten. Any earlier size counts here, from a reference or
    // from another definition, and the latest definition's size is the one kept.
    report = (entry.second & 3) && entry.first != size;
    if (!(entry.second & 1) || entry.first != size)
      entry.first = size;
    entry.second |= 1;
  } else if (!(entry.second & 3)) {
    // The first size seen is taken as it is, since there is nothing to compare it with.
    entry.first = size;
    entry.second |= 2;
  } else if (!(entry.second & 1)) {
    // With references only, the largest size is kept, so the result does not depend on the order
    // in which the units are read.
    report = entry.first != size;
    entry.first = std::max(entry.first, size);
    entry.second |= 2;
  } else {
    // A definition has already fixed the size: a differing reference is reported but changes
    // nothing.
    report = entry.first != size;
  }
  if (report && !(entry.second & 4)) {
    if (r.settings.stack)
      CMMessage::putMessage(103, s->getName());
    // Set even when -stack is off and no message was printed, so the function counts as reported
    // from here on.
    entry.second |= 4;
  }
}

// A new stack record of a function, at the end of the chain.
size_t newOwnRecord(Reader &r, OBSymbol *s, int unitIndex) {
  // The index is returned rather than a reference, because a later addition to the vector may move
  // its elements. Callers that hold on to a record keep the index.
  r.info.functions.emplace_back();
  OTSniOwn &own = r.info.functions.back();
  own.symbol = s;
  own.unit = unitIndex;
  return r.info.functions.size() - 1;
}

// Entries are 12 bytes: name offset, stack size, then a byte whose top two bits choose the search
// class. Only entries that count as definitions get a stack record; the others just feed
// setStackSize.
void readStackSize(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_STACK_SIZE];
  uint32_t size = t.size[IOP_STACK_SIZE];
  for (uint32_t at = 0; at < size; at += 12) {
    checkInterrupt();
    if (size - at < 12)
      blockFormat("IOP: Illegal Stack-Size Addition Information :Format!", unit);
    const char *name = in_stringAt(unit, t, in_be4(p + at));
    int64_t stackSize = in_be4(p + at + 4);
    // 0x40 searches class 1, 0x80 class 4, and both 0x00 and 0xC0 class 2. A symbol that is not
    // found is skipped without withdrawing the unit, unlike in most of the other readers.
    uint8_t k = p[at + 8] & 0xC0;
    OBSymbol *s = findSymbol(module, name, k == 0x40 ? 1 : k == 0x80 ? 4 : 2);
    if (!s)
      continue;
    bool undefined = s->sy_shndx == 0 && !s->sy_chain;
    // A reference resolved elsewhere gives its size to the definition.
    bool resolvedElsewhere = s->sy_shndx == 0 && s->sy_chain;
    if (resolvedElsewhere)
      s = OBSymbolList::at(s->sy_chain);
    // With no section and no chain to a definition there is no function to hold the size. It is
    // named in message 102 under -stack and then dropped.
    if (undefined) {
      if (r.settings.stack) {
        char text[16];
        std::snprintf(text, sizeof text, "%#x", static_cast<unsigned>(stackSize));
        CMMessage::putMessage(102, text, name, module->getFileName() ? module->getFileName() : "");
      }
      continue;
    }
    // A size reached through the chain counts as a reference even with kind 0x00 or 0x40, because
    // this unit does not define the function. It therefore cannot override the definition's own
    // size.
    bool definition = (k == 0x00 || k == 0x40) && !resolvedElsewhere;
    setStackSize(r, s, stackSize, definition);
    if (definition && r.stackWanted()) {
      OTSniOwn &own = r.info.functions[newOwnRecord(r, s, unitIndex)];
      own.attribute = k == 0x40 ? 0x10 : 0;
      own.attribute2 |= 0x80;
    }
  }
}

// An entry is a 20-byte header for the caller followed by 24 bytes for each call. The symbol
// checks and table updates run in any case; the stack records are built only when stackWanted()
// holds.
void readFunctionCalls(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_FUNCTION_CALL2];
  uint32_t size = t.size[IOP_FUNCTION_CALL2];
  const char *format = "IOP: Illegal Function-Call Addition Information 2 :Format!";
  // Units with full information must already have the caller's symbol and function records, so a
  // gap is internal error 8019. For other units the missing records are made here.
  bool fullInformation = unit.optimizeKind == IOP_GOPTIMIZE;
  for (uint32_t at = 0; at < size;) {
    checkInterrupt();
    if (size - at < 20)
      blockFormat(format, unit);
    const uint8_t *h = p + at;
    uint32_t count = in_be4(h + 16);
    // The product is taken in 64 bits: a count of 0x0AAAAAAB times 24 would wrap to 8 in 32 bits
    // and pass the check.
    if (uint64_t(count) * 24 > size - at - 20)
      blockFormat(format, unit);
    // Advanced before the tests below, so that a `continue` lands on the next entry rather than on
    // the same one again.
    at += 20 + count * 24;
    uint8_t flags = h[12];
    if ((flags & 0x04) || contributionOf(r, unitIndex, in_stringAt(unit, t, in_be4(h + 4))) < 0)
      continue;
    // Bit 0x08 is kept in a field of its own and cleared from the flags, which are later stored as
    // the record's attribute.
    uint8_t variable = (flags & 0x08) ? 1 : 0;
    flags &= static_cast<uint8_t>(~0x08);
    const char *callerName = in_stringAt(unit, t, in_be4(h));
    // Operating-system functions may appear as callees only; one given as the caller is an
    // internal error.
    if (h[13] == 1)
      CM_INTERNAL_ERROR(8110,
                        (std::string("IOP: Function-Call Addition Information 2 :") +
                         (callerName ? callerName : "") + "):OSCall function")
                            .c_str(),
                        unit.name.c_str());
    OBSymbol *caller = findSymbol(module, callerName, (flags & 0x10) ? 1 : 2);
    if (!caller) {
      forbidCurrentUnit(r, unitIndex);
      return;
    }
    const char *missing = "IOP: Illegal Function-Call Addition Information 2 :Format!->Symbol Function Addition Not Exist!";
    OTSymOpt *callerOpt = r.tables.findSymOpt(caller);
    if (!callerOpt) {
      if (fullInformation)
        CM_INTERNAL_ERROR(8019, missing, unit.name.c_str());
      callerOpt = &r.tables.symOpt(caller);
      callerOpt->sizeinf = 0x0400;
      callerOpt->attr = OT_SYM_FUNCTION | ((flags & 0x10) ? OT_SYM_STATIC : 0);
      callerOpt->unit = unitIndex;
    }
    if (flags & 0x40)
      callerOpt->attr |= OT_SYM_ADR_REF;
    if (flags & 0x20)
      callerOpt->attr |= OT_SYM_INTRUPT;
    if (flags & 0x02)
      callerOpt->callinf |= 0x04;
    if (flags & 0x01)
      callerOpt->attr2 |= OT_SYM_STACK_CHG;
    callerOpt->inf |= OT_OBJ_C;
    if (!callerOpt->hasPersonal) {
      if (fullInformation)
        CM_INTERNAL_ERROR(8019, missing, unit.name.c_str());
      giveFunctionRecord(*callerOpt);
    }
    int64_t own = in_be4(h + 8);
    // The size in the header always wins here. Only a differing size known from a reference is
    // reported, and only once: a stored 24 with bit 2 and a header size of 16 give message 103,
    // then 16 with bits 1, 2 and 4 set.
    auto &entry = r.stack.emplace(caller, std::make_pair(int64_t(-1), uint8_t(0))).first->second;
    if ((entry.second & 2) && !(entry.second & 4) && entry.first != own) {
      if (r.settings.stack)
        CMMessage::putMessage(103, caller->getName());
      entry.second |= 4;
    }
    entry.second |= 1;
    entry.first = own;
    size_t recordIndex = 0;
    if (r.stackWanted()) {
      recordIndex = newOwnRecord(r, caller, unitIndex);
      OTSniOwn &record = r.info.functions[recordIndex];
      record.attribute = flags;
      record.rtos = h[13];
      record.variableParameters = variable;
      // If several entries name the same caller, each adds a record and the map points to the
      // latest.
      r.ownRecord[caller] = recordIndex;
    }
    // In offset form the caller's value is its offset in its piece; a call is kept
    // relative to the caller until the addresses are restored.
    uint64_t callerOffset = caller->value64();
    for (uint32_t i = 0; i < count; ++i) {
      checkInterrupt();
      const uint8_t *c = h + 20 + 24 * i;
      uint16_t attribute = static_cast<uint16_t>(in_be2(c));
      uint8_t kind = c[2];
      uint32_t calleeName = in_be4(c + 20);
      uint32_t position = in_be4(c + 16);
      OTSniChild child;
      child.unit = unitIndex;
      child.stackSize = in_be4(c + 4);
      // Bit 0x0800 moves down to 0x0400, and an incoming 0x0400 is dropped. Bit 0x2000 is cleared
      // here and comes back below only if the callee stays undefined. For example, 0x2800 becomes
      // 0x0400, or 0x2400 for an undefined callee.
      uint16_t a = static_cast<uint16_t>(attribute & ~0x0C00);
      if (attribute & 0x0800)
        a |= 0x0400;
      a &= static_cast<uint16_t>(~0x2000);
      // Without a name, or with bit 0x8000 set, the callee stays null, but the call is still
      // recorded with its address and stack size.
      if (calleeName && !(attribute & 0x8000)) {
        const char *name = in_stringAt(unit, t, calleeName);
        // Bit 0x2000 is tested first, so it decides the class even when 0x1000 is set as well.
        int searchClass = (attribute & 0x2000) ? 4 : (attribute & 0x1000) ? 1 : 2;
        OBSymbol *callee;
        if (kind == 1) {
          // An operating-system function: not part of the link, it gets a symbol of its own.
          if (!name)
            blockFormat(format, unit);
          callee = in_Make_Os_Call_Symbol(r, name);
          if (!callee)
            CM_INTERNAL_ERROR(8109,
                              withName("IOP: Function-Call Addition Information 2 :", name)
                                  .append("):Can't make Symbol")
                                  .c_str(),
                              unit.name.c_str());
        } else if (!(callee = findSymbol(module, name, searchClass))) {
          forbidCurrentUnit(r, unitIndex);
          return;
        }
        if (unit.optimizeKind == IOP_NO_GOPTIMIZE && !r.tables.findSymOpt(callee)) {
          OTSymOpt &o = r.tables.symOpt(callee);
          o.sizeinf = 0x0400;
          o.attr = OT_SYM_FUNCTION | (searchClass == 1 || kind == 1 ? OT_SYM_STATIC : 0) |
                   ((attribute & 0x4000) ? OT_SYM_ADR_REF : 0);
          o.unit = unitIndex;
        }
        // An external callee is replaced by its definition when the chain leads to one, so calls
        // from different units point to one symbol. The call's unit then becomes the first unit of
        // the defining module, or stays the caller's when that module has none.
        if (attribute & 0x2000) {
          if (callee->sy_chain)
            callee = OBSymbolList::at(callee->sy_chain);
          if (callee->sy_shndx == 0)
            a |= 0x2000;
          int definitionUnit = r.firstUnit.of(callee->sy_module);
          if (definitionUnit >= 0)
            child.unit = definitionUnit;
        }
        child.callee = callee;
      }
      if (!r.stackWanted())
        continue;
      // The subtraction below is unsigned, so a call placed before its caller would turn into a
      // huge offset. For a caller at 0x40, a call at 0x52 is stored as 0x12.
      if (position < callerOffset)
        CM_INTERNAL_ERROR(8022, "Illegal Call Offset",
                          child.callee && child.callee->getName() ? child.callee->getName() : "");
      child.attribute = a;
      child.callAddress = static_cast<uint32_t>(position - callerOffset);
      if (kind == 1 && child.callee)
        ++r.tables.symOpt(child.callee).refCount;
      // The record is looked up again by index, because in_Make_Os_Call_Symbol may have added to
      // r.info.functions during this loop and moved the records.
      auto &calls = r.info.functions[recordIndex].calls;
      calls.push_back(child);
      // Remembered as a pair of indexes, since both vectors can still grow and would invalidate
      // pointers.
      if (kind == 7)
        r.kind7Calls.emplace_back(recordIndex, calls.size() - 1);
    }
    if (!r.stackWanted())
      continue;
    // A deletable call of this caller joins its calls.
    for (auto pending = r.pendingCallDeletes.begin(); pending != r.pendingCallDeletes.end();
         ++pending)
      if (pending->caller == caller) {
        // Copied before the erase, which invalidates the iterator; the loop has to stop there. At
        // most one queued call is taken for each entry of the caller.
        r.info.functions[recordIndex].calls.push_back(pending->child);
        r.pendingCallDeletes.erase(pending);
        break;
      }
  }
}

// Returns one symbol per name for the whole run: the generated module is made at the first request
// and searched before anything is added. Null means that the module or the symbol could not be
// made.
OBSymbol *in_Make_Os_Call_Symbol(Reader &r, const char *name) {
  if (!r.osCallModule && !(r.osCallModule = r.model.modules.createGeneratedModule(r.model.symbols))) {
    CMMessage::putMessage(3203);
    return nullptr;
  }
  OBModule *module = OBModuleList::at(r.osCallModule);
  CMPosition p = module->md_firstSymbol;
  for (uint32_t i = 0; p && i < module->md_symbolCount; ++i, p = p->next) {
    checkInterrupt();
    OBSymbol *s = OBSymbolList::at(p);
    if (s->getName() && std::strcmp(s->getName(), name) == 0)
      return s;
  }
  p = r.model.symbols.addSymbolInModule(STB_GLOBAL << 4, name, r.osCallModule, nullptr, nullptr);
  if (!p)
    return nullptr;
  OBSymbol *s = OBSymbolList::at(p);
  s->sy_status |= OB_SYM_DELETE;
  s->sy_shndx = SHN_ABS;
  s->sy_sectionKind = 0;
  // The stack record is made even when no stack data is wanted. Its unit stays at the default -1,
  // as no unit defines the function.
  OTSniOwn own;
  own.symbol = s;
  own.attribute = 0x10;
  own.rtos = 1;
  r.info.functions.push_back(own);
  r.ownRecord[s] = r.info.functions.size() - 1;
  // Size 0 is entered with bit 1, as if defined, so that a reference cannot raise it.
  r.stack[s] = std::make_pair(int64_t(0), uint8_t(1));
  OTSymOpt &o = r.tables.symOpt(s);
  o.forbid |= 0x03FF;
  o.sizeinf = 0x0400;
  o.attr = OT_SYM_FUNCTION | OT_SYM_STATIC;
  o.unit = -1;
  o.hasPersonal = true;
  o.function().stackSize = 0;
  return s;
}

// Does nothing when no operating-system call was met. Stack records that name these symbols keep
// their pointers, so this belongs after their last use.
void in_Delete_Generated_Module(Reader &r) {
  if (!r.osCallModule)
    return;
  OBModule *module = OBModuleList::at(r.osCallModule);
  OBSymbolList &symbols = r.model.symbols;
  CMPosition p = module->md_firstSymbol;
  // The count is read once up front, since symbols are removed during the walk, and the next
  // position is taken before the node is freed.
  for (uint32_t i = 0, n = module->md_symbolCount; p && i < n; ++i) {
    checkInterrupt();
    CMPosition next = p->next;
    OBSymbol *s = OBSymbolList::at(p);
    // The walk follows the model's common symbol list, so it stops as soon as it meets another
    // module's symbol.
    if (s->sy_module != r.osCallModule)
      break;
    // The side tables are keyed by the symbol's address. An entry left behind could be taken for
    // that of a new symbol allocated at the same address.
    r.tables.symbols.erase(s);
    r.stack.erase(s);
    r.ownRecord.erase(s);
    for (int hash : {OB_HASH_STATIC, OB_HASH_GLOBAL, OB_HASH_ALL})
      if (OBSymbolHash *h = symbols.hash(hash))
        h->deleteSymbol(s->sy_name, p);
    symbols.list().removeAt(p);
    delete s; // its node with it
    p = next;
  }
  delete module;
  r.model.modules.removeAt(r.osCallModule);
  r.osCallModule = nullptr;
}

// Entries hold a name offset, a count and that many 4-byte values. Returns -1 when a function
// cannot be used, 0 otherwise.
int readRecursiveCalls(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_RECURSIVE_CALL];
  uint32_t size = t.size[IOP_RECURSIVE_CALL];
  for (uint32_t at = 0; at < size;) {
    checkInterrupt();
    // The name is read before the length check so that the error text can give it, provided that
    // at least its four bytes are there.
    const char *name = size - at >= 4 ? in_stringAt(unit, t, in_be4(p + at)) : nullptr;
    if (size - at < 8 || uint64_t(in_be4(p + at + 4)) * 4 > size - at - 8)
      internalError(8009, withName("IOP: Illegal Recurcib-Call Addition Information :", name), unit);
    uint32_t count = in_be4(p + at + 4);
    const uint8_t *values = p + at + 8;
    at += 8 + count * 4;
    bool failed;
    OBSymbol *s = findFunction(r, module, unitIndex, name, 2, failed);
    if (failed)
      return -1;
    if (!s)
      continue;
    OTSymOpt *o = r.tables.findSymOpt(s);
    if (!o || !o->hasPersonal)
      internalError(8027, withName("IOP Recurcib-Call Symbol sym_opt or PFUNC_OPT table Not Found", name), unit);
    if (count == 0)
      continue;
    // A later entry for the same function replaces the values of an earlier one; an entry with
    // count 0 has left them alone.
    o->function().recursion.clear();
    for (uint32_t i = 0; i < count; ++i)
      o->function().recursion.push_back(in_be4(values + 4 * i));
  }
  return 0;
}

// Entries are pairs of name offsets, caller then callee. Both symbols must be found before any
// table changes; otherwise the unit is withdrawn.
int readCallDeletes(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_CALL_DELETE];
  uint32_t size = t.size[IOP_CALL_DELETE];
  for (uint32_t at = 0; at < size; at += 8) {
    checkInterrupt();
    const char *callerName = size - at >= 4 ? in_stringAt(unit, t, in_be4(p + at)) : nullptr;
    if (size - at < 8)
      internalError(8009, withName("IOP: Illegal Call-Delete Addition Information :", callerName), unit);
    if (isExcludedName(module, callerName))
      continue;
    OBSymbol *caller = findSymbol(module, callerName, 2);
    OBSymbol *callee = caller ? findSymbol(module, in_stringAt(unit, t, in_be4(p + at + 4)), 2) : nullptr;
    if (!caller || !callee)
      return forbidCurrentUnit(r, unitIndex);
    const uint16_t attribute = 0x0380;
    OTSymOpt *callerOpt = r.tables.findSymOpt(caller);
    if (callerOpt && !callerOpt->hasPersonal)
      giveFunctionRecord(*callerOpt);
    if (!checkSymbolAttribute(r, caller, true))
      return -1;
    if (!callerOpt)
      internalError(8027, withName("IOP Call-Delete Symbol sym_opt or PFUNC_OPT table Not Found", callerName), unit);
    // There is one such callee per caller, so a later entry replaces an earlier one.
    callerOpt->function().callDelete = callee;
    // The callee's record is made if it is missing, and the reference is counted so that the
    // callee shows as used.
    OTSymOpt &calleeOpt = giveFunctionRecord(r.tables.symOpt(callee));
    ++calleeOpt.refCount;
    calleeOpt.attr |= OT_SYM_FATH_ASM;
    if (!r.stackWanted())
      continue;
    // The callee stands in for the caller: the call lies at the callee's own start.
    OTSniChild child;
    child.unit = unitIndex;
    child.callee = callee;
    child.attribute = attribute;
    child.callAddress = 0;
    r.pendingCallDeletes.push_back({child, caller});
  }
  return 0;
}

// Entries are an 8-byte header and 10 bytes for each access. The accesses go to the function's
// list, and for the VT family also to the portion as regions.
int readStackAccesses(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_STACK_ACCESS];
  uint32_t size = t.size[IOP_STACK_ACCESS];
  for (uint32_t at = 0; at < size;) {
    checkInterrupt();
    const char *name = size - at >= 4 ? in_stringAt(unit, t, in_be4(p + at)) : nullptr;
    if (size - at < 8 || uint64_t(in_be4(p + at + 4)) * 10 > size - at - 8)
      internalError(8009, withName("IOP: Illegal Stack-Access Addition Information :", name), unit);
    uint32_t count = in_be4(p + at + 4);
    const uint8_t *items = p + at + 8;
    at += 8 + count * 10;
    bool failed;
    OBSymbol *s = findFunction(r, module, unitIndex, name, 2, failed);
    if (failed)
      return -1;
    if (!s)
      continue;
    OTSymOpt *o = r.tables.findSymOpt(s);
    if (!o || !o->hasPersonal)
      internalError(8027, withName("IOP Stack-Access Symbol sym_opt or PFUNC_OPT table Not Found", name), unit);
    OBSectionSub *piece = s->sy_piece ? OBSectionSubList::at(s->sy_piece) : nullptr;
    OTSubOpt *portion = piece ? sectionPortion(r, unitIndex, piece->getName()) : nullptr;
    auto &chain = o->function().stackAccesses;
    for (uint32_t i = 0; i < count; ++i) {
      checkInterrupt();
      const uint8_t *e = items + 10 * i;
      OTFuncOpt::StackAccess access{in_be4(e), in_be4(e + 4), e[8], e[9]};
      // Offsets count from the function's start, while regions count from the piece's: an access
      // at 6 in a function at 0x20 becomes 0x26. An access of size 0 gives no region and sets
      // OT_SAM_FORBID on the function instead.
      if (r.family & OT_FAMILY_VT) {
        if (access.size == 0)
          o->forbid |= OT_SAM_FORBID;
        else if (portion)
          in_Add_Offinf_Region(r.family, *portion, s->sy_valueLow + access.offset, OT_OFF_STACKACC,
                               access.size);
      }
      // Keeps the list in ascending order of offset. upper_bound puts equal offsets in reading
      // order: a new 8 in 4, 8, 12 goes between 8 and 12.
      auto place = std::upper_bound(chain.begin(), chain.end(), access.offset,
                                    [](uint32_t offset, const OTFuncOpt::StackAccess &a) {
                                      return offset < a.offset;
                                    });
      chain.insert(place, access);
    }
    if (count > 0)
      o->inf |= OT_SYM_STACK_ACC;
  }
  return 0;
}

// Serves both register blocks, which share the 9-byte layout; `id` selects the block, the error
// text and the list that is filled.
int readRegisterSettings(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t,
                         uint8_t id) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[id];
  uint32_t size = t.size[id];
  bool pair = id == IOP_REGISTER_PAIR;
  if (size % 9)
    internalError(8009, pair ? "IOP: Illegal Register Pair Addition Information :Format!"
                             : "IOP: Illegal Fixed Register Addition Information :Format!",
                  unit);
  for (uint32_t at = 0; at < size; at += 9) {
    checkInterrupt();
    const uint8_t *e = p + at;
    const char *name = in_stringAt(unit, t, in_be4(e));
    if (isExcludedName(module, name))
      continue;
    OBSymbol *s = findSymbol(module, name, (e[4] & 1) ? 2 : 1);
    if (!s)
      return forbidCurrentUnit(r, unitIndex);
    OTSymOpt *o = arrangedFunction(r, s, name, unit);
    if (!o)
      return forbidCurrentUnit(r, unitIndex);
    uint16_t value = static_cast<uint16_t>(in_be2(e + 5));
    // Added at the front, so the lists end up in the reverse of the block's order.
    if (pair)
      o->function().registerPairs.push_front({value, e[7]});
    else
      o->function().fixedRegisters.push_front(value);
  }
  return 0;
}

// An entry is a 13-byte header and 8 bytes for each range, start and length relative to the
// function. The first pass proves all counts, so the second can step through without checking them
// again.
int readForbidRanges(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_FORBID_RANGE];
  uint32_t size = t.size[IOP_FORBID_RANGE];
  // The whole block is checked before any entry is used.
  for (uint32_t at = 0; at < size;) {
    if (size - at < 13 || uint64_t(in_be4(p + at + 9)) * 8 > size - at - 13)
      internalError(8009, "IOP: Illegal Fixed Register Addition Information :Format!", unit);
    at += 13 + in_be4(p + at + 9) * 8;
  }
  for (uint32_t at = 0; at < size;) {
    checkInterrupt();
    const uint8_t *e = p + at;
    uint32_t count = in_be4(e + 9);
    at += 13 + count * 8;
    if (!sectionPortion(r, unitIndex, in_stringAt(unit, t, in_be4(e))))
      continue;
    // An entry whose lengths are all zero is passed over before the symbol lookup, so a missing
    // symbol there does not withdraw the unit.
    bool any = false;
    for (uint32_t i = 0; i < count && !any; ++i)
      any = in_be4(e + 13 + 8 * i + 4) != 0;
    if (!any)
      continue;
    const char *name = in_stringAt(unit, t, in_be4(e + 4));
    OBSymbol *s = findSymbol(module, name, (e[8] & 1) ? 2 : 1);
    if (!s)
      return forbidCurrentUnit(r, unitIndex);
    OTSymOpt *o = arrangedFunction(r, s, name, unit);
    if (!o)
      return forbidCurrentUnit(r, unitIndex);
    uint32_t functionSize = s->sy_size;
    for (uint32_t i = 0; i < count; ++i) {
      checkInterrupt();
      uint32_t start = in_be4(e + 13 + 8 * i), length = in_be4(e + 13 + 8 * i + 4);
      if (length == 0)
        continue;
      // Testing the start first keeps functionSize - start from wrapping, and comparing the length
      // with that rest avoids overflow in start + length. In a function of 0x40 bytes, start 0x30
      // allows length 0x10 but not 0x11.
      if (start >= functionSize)
        internalError(8043, withName("Illigal Range Address:", name), unit);
      if (length > functionSize - start)
        internalError(8043, withName("Illigal Range Size:", name), unit);
      o->function().forbidRanges.push_back({start, length, 0x03FE});
    }
  }
  return 0;
}

// Entries of 16 bytes tie a label to its function. A symbol that is not found is an internal error
// here; only excluded names are skipped.
void readAsmLabels(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_ASM_LABEL];
  uint32_t size = t.size[IOP_ASM_LABEL];
  for (uint32_t at = 0; at < size; at += 16) {
    checkInterrupt();
    if (size - at < 16)
      internalError(8009, "IOP: Illegal Asm Label Addition Information :Format!", unit);
    const uint8_t *e = p + at;
    const char *labelName = in_stringAt(unit, t, in_be4(e));
    if (isExcludedName(module, labelName))
      continue;
    OBSymbol *label = findSymbol(module, labelName, e[4] ? 2 : 1);
    if (!label)
      internalError(8043, withName("OBSymbol Not Found:", labelName), unit);
    const char *functionName = in_stringAt(unit, t, in_be4(e + 8));
    if (isExcludedName(module, functionName))
      continue;
    OBSymbol *function = findSymbol(module, functionName, e[12] ? 2 : 1);
    if (!function)
      internalError(8043, withName("OBSymbol Not Found:", functionName), unit);
    // Reached only once both symbols are known, so a label whose function is excluded is not
    // marked as a function.
    r.tables.symOpt(label).attr |= OT_SYM_FUNCTION;
    r.tables.asmLabels.emplace_back(label, function);
  }
}

// Records on each target function the table items that lie outside it. The target must already be
// marked as a function in the symbol table, or internal error 8001 follows.
void readJumpTables(Reader &r, OBModule *module, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_JUMP_TABLE];
  uint32_t size = t.size[IOP_JUMP_TABLE];
  for (uint32_t at = 0; at < size;) {
    checkInterrupt();
    if (size - at < 8 || uint64_t(in_be4(p + at + 4)) * 12 > size - at - 8)
      internalError(8009, "IOP: Illegal Jump Table Addition Information :Format!", unit);
    const uint8_t *e = p + at;
    uint32_t count = in_be4(e + 4);
    at += 8 + count * 12;
    OTSubOpt *portion = sectionPortion(r, unitIndex, in_stringAt(unit, t, in_be4(e)));
    if (!portion)
      continue;
    for (uint32_t i = 0; i < count; ++i) {
      checkInterrupt();
      const uint8_t *item = e + 8 + 12 * i;
      const char *name = in_stringAt(unit, t, in_be4(item + 8));
      OBSymbol *target = findSymbol(module, name, 2);
      if (!target)
        internalError(8001, "IOP: Jump Table Addition Information :" + std::string(name ? name : "") +
                                "):Not Found Target OBSymbol Class!",
                      unit);
      OTSymOpt *o = r.tables.findSymOpt(target);
      if (!o || !(o->attr & OT_SYM_FUNCTION))
        internalError(8001, "IOP: Jump Table Addition Information :" + std::string(name ? name : "") +
                                "):Not Function Symbol !",
                      unit);
      uint32_t offset = in_be4(item);
      const OBSectionSub *targetPiece = target->sy_piece ? OBSectionSubList::at(target->sy_piece) : nullptr;
      uint64_t start = target->sy_valueLow, end = start + target->sy_size;
      // Items inside the target itself are left out. With the target at 0x100, size 0x20, in the
      // same piece, an item at 0x11F is dropped and one at 0x120 is kept. In another piece the
      // offsets are not comparable, so the item is kept.
      if (portion->piece != targetPiece || offset < start || offset >= end)
        o->function().jumpTables.push_front({portion, offset, in_be4(item + 4)});
    }
  }
}

// Needs no symbols: the pairs of values are appended to the section's portion in block order, and
// a section without a portion is skipped.
void readCommonCode(Reader &r, int unitIndex, const OTBlockTable &t) {
  const OTUnit &unit = *r.info.units[unitIndex].unit;
  const uint8_t *p = unit.info.data() + t.offset[IOP_COMMON_CODE];
  uint32_t size = t.size[IOP_COMMON_CODE];
  for (uint32_t at = 0; at < size;) {
    checkInterrupt();
    if (size - at < 8 || uint64_t(in_be4(p + at + 4)) * 8 > size - at - 8)
      internalError(8009, "IOP: Illegal Common Code Addition Information :Format!", unit);
    const uint8_t *e = p + at;
    uint32_t count = in_be4(e + 4);
    at += 8 + count * 8;
    OTSubOpt *portion = sectionPortion(r, unitIndex, in_stringAt(unit, t, in_be4(e)));
    if (!portion)
      continue;
    for (uint32_t i = 0; i < count; ++i)
      portion->commonCode().emplace_back(in_be4(e + 8 + 8 * i), in_be4(e + 12 + 8 * i));
  }
}
} // namespace otr
