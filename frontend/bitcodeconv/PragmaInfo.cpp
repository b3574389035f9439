// The pragma records of a translation unit.
#include "bitcodeconv/PragmaInfo.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include <llvm/IR/Constants.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/GlobalVariable.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/LLVMUtil.h"
#include "bitcodeconv/PragmaCommon.h"
#include "bitcodeconv/PragmaOptions.h"
#include "fe_options.h"
#include "pragma.h"
#include "section_table.h"

namespace llvm {

namespace {

// Routines that already have a callt record. Definition and reference records both consult and
// extend it, so a routine that is defined and referenced gets one callt record, whichever comes
// first.
std::vector<a_routine *> calltList;
// Routines whose reference record was written. Presence of the key is what counts, because the
// stored data global may be null.
std::map<a_routine *, GlobalVariable *> referenceMap;

void moduleRecord(const std::string &keyword, GlobalVariable *data) {
  PragmaInfo::createPragmaGlobal(PragmaModuleData::create(keyword, data), "halcy.pragma.module");
}

// The operand of the assembler-body call IL lowering placed in the routine's body.
an_expr_node_ptr asmBodyOperandInStatements(a_statement_ptr statement);

an_expr_node_ptr asmBodyOperandInExpr(an_expr_node_ptr expr) {
  for (an_expr_node_ptr e = expr; e != nullptr; e = e->next) {
    if (e->kind == enk_routine_address && e->variant.routine != nullptr && e->variant.routine->builtin_asm)
      return e;
    if (e->kind == enk_operation)
      if (an_expr_node_ptr found = asmBodyOperandInExpr(e->variant.operation.operands))
        return found;
  }
  return nullptr;
}

// Walks the statement chain in order and descends into nested blocks; the statement's own
// expression is searched before its block. Other statement kinds contribute only their expression.
// The first match wins.
an_expr_node_ptr asmBodyOperandInStatements(a_statement_ptr statement) {
  for (a_statement_ptr s = statement; s != nullptr; s = s->next) {
    if (s->expr != nullptr)
      if (an_expr_node_ptr found = asmBodyOperandInExpr(s->expr))
        return found;
    if (s->kind == stmk_block)
      if (an_expr_node_ptr found = asmBodyOperandInStatements(s->variant.block.statements))
        return found;
  }
  return nullptr;
}

bool kindIsOneOf(int kind, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

// Both registries are keyed by routine pointers, and the control-flow-integrity list holds
// function pointers, so entries must not survive into another translation unit. That third list
// lives with its option class and is emptied through it.
void PragmaInfo::reset() {
  calltList.clear();
  referenceMap.clear();
  PragmaControlFlowIntegrityOption::reset();
}

GlobalVariable *PragmaInfo::createPragmaGlobal(Constant *record, const std::string &name) {
  CONV_CHECK(record != nullptr, "レコードがNULL");
  CONV_CHECK(!name.empty(), "名前が空");
  theModule()->addTypeName(name + ".type", record->getType());
  return theLLVMUtil().pragmaGlobal(record->getType(), record, name);
}

GlobalVariable *PragmaInfo::createFunctionRecord(const std::string &keyword, Function *function, GlobalVariable *data) {
  CONV_CHECK(!keyword.empty(), "キーワードが空");
  CONV_CHECK(function != nullptr, "関数がNULL");
  return createPragmaGlobal(PragmaFunctionData::create(keyword, function, data), "halcy.pragma.function");
}

void PragmaInfo::createModulePragmas() {
  if (target_family == tf_vt && (get_stacksize_si_value() != 0 || get_stacksize_su_value() != 0))
    moduleRecord("stacksize", PragmaStackSizeOption::createVT());
  else if (target_family == tf_gkp && get_stacksize_pragma_kind() != 0)
    moduleRecord("stacksize", PragmaStackSizeOption::createGKP());
  // One record per range, in list order. The data argument is built afresh for each entry.
  if (target_family == tf_qk500)
    for (a_register_group_range *entry = register_group_ranges; entry != nullptr; entry = entry->next)
      moduleRecord("register_group", PragmaRegisterGroupOption::create(entry));
}

void PragmaInfo::setRoutineConversionFlags(a_routine *routine) {
  CONV_CHECK(routine != nullptr, "routineがNULL");
  BitcodeControlData *module = theModule();
  const a_routine_pragma_slot &slot = routine->pragma_slots[0];
  switch (slot.pragma_kind) {
  case pk_interrupt:
    // The two bits are independent: flags_a 0x400000 alone requests the hook without an argument,
    // while 0x400040 requests it and also takes vector_number as the argument.
    if (target_family == tf_vt && slot.options != nullptr && slot.options->flags_a != 0) {
      if (slot.options->flags_a & 0x400000)
        module->hookRequested = true;
      if (slot.options->flags_a & 0x40) {
        module->hookArgumentGiven = true;
        module->hookArgument = static_cast<unsigned>(slot.options->vector_number);
      }
    }
    break;
  case pk_inline_asm:
    module->inlineAsmRoutine = true;
    break;
  case pk_gwm_write_only:
    CONV_CHECK(target_family == tf_gkp, "*** unsupported pragma kind ***");
    module->writeOnlyRoutine = true;
    break;
  default:
    break;
  }
}

// Adds one record on each call without checking for an earlier one, so it should run once per
// function. On gkp no branch applies and nothing is written.
void PragmaInfo::createFamilyRoutinePragma(a_routine *routine, Function *function) {
  CONV_CHECK(routine != nullptr && function != nullptr, "routineまたは関数がNULL");
  if (target_family == tf_vt)
    createFunctionRecord("instalign", function, PragmaInstalignOption::create(routine));
  else if (target_family == tf_qk500)
    createFunctionRecord("align", function, PragmaAlignOption::create(routine));
  else if (target_family == tf_zm16)
    createFunctionRecord("section", function, PragmaSectionOption::create(routine));
}

// Returns the keyword and, through data, the data global for the first slot. An empty keyword
// tells the caller to write no record, which is different from a keyword with null data: "task"
// has a record whose data field is null.
std::string PragmaInfo::getDefinitionKeyword(a_routine *routine, an_il_scope *scope, GlobalVariable *&data) {
  CONV_CHECK(routine != nullptr && scope != nullptr, "routineまたはscopeがNULL");
  CONV_CHECK(data == nullptr, "データが空でない");
  std::string keyword;
  int kind = routine->pragma_slots[0].pragma_kind;
  switch (kind) {
  // These kinds are accepted but yield no definition record from the switch. They are listed so
  // that a kind outside the known set reaches the failure in the default case.
  case pk_none:
  case pk_inline:
  case pk_noinline:
  case pk_oscall:
  case pk_osparameter:
  case pk_noinstalign:
  case pk_instalign4:
  case pk_instalign8:
  case pk_align4:
  case pk_callt:
  case pk_stack_protector:
  case pk_no_stack_protector:
    break;
  case pk_interrupt:
    keyword = "interrupt";
    // Each family has its own data layout for the same keyword, so the builder is chosen by
    // family; gkp has none and fails.
    if (target_family == tf_vt)
      data = PragmaInterruptOption::createVT(routine);
    else if (target_family == tf_qk500)
      data = PragmaInterruptOption::createQK500(routine);
    else if (target_family == tf_zm16)
      data = PragmaInterruptOption::createZM16(routine);
    else
      CONV_FAIL("*** unsupported pragma kind ***");
    break;
  case pk_inline_asm: {
    keyword = "inline_asm";
    an_expr_node_ptr operand = asmBodyOperandInStatements(scope->block_statement);
    data = PragmaInlineAsmOption::create(operand, routine);
    break;
  }
  case pk_entry:
    keyword = "entry";
    // Only gkp attaches data; on other families the record is written with a null data field.
    if (target_family == tf_gkp)
      data = PragmaEntryOption::create(routine);
    break;
  case pk_almhandler:
    keyword = "almhandler";
    break;
  case pk_cychandler:
    keyword = "cychandler";
    break;
  case pk_task:
    keyword = "task";
    break;
  case pk_taskexception:
    keyword = "taskexception";
    break;
  case pk_block_interrupt:
    keyword = "block_interrupt";
    break;
  case pk_interrupt_brk:
    keyword = "interrupt_brk";
    data = PragmaInterruptOption::createZM16(routine);
    break;
  case pk_rtos_interrupt:
    keyword = "rtos_interrupt";
    data = PragmaRtosInterruptOption::create(routine);
    break;
  case pk_rtos_task:
    keyword = "rtos_task";
    break;
  case pk_gwm_write_only:
    CONV_CHECK(target_family == tf_gkp, "*** unsupported pragma kind ***");
    keyword = "gwm_write_only";
    break;
  case pk_num_uniform:
    CONV_CHECK(target_family == tf_gkp, "*** unsupported pragma kind ***");
    keyword = "num_uniform";
    data = PragmaNumUniformOption::create(routine->pragma_slots[0]);
    break;
  default:
    CONV_FAIL("*** unsupported pragma kind ***");
  }
  // callt is taken from the routine's flag, not from the slot kind: pk_callt gives no keyword in
  // the switch. The flag replaces whatever keyword was chosen there.
  if (routine->is_callt)
    keyword = "callt";
  return keyword;
}

std::string PragmaInfo::getReferenceKeyword(a_routine *routine, GlobalVariable *&data) {
  CONV_CHECK(routine != nullptr, "routineがNULL");
  CONV_CHECK(data == nullptr, "データが空でない");
  std::string keyword;
  int kind = routine->pragma_slots[0].pragma_kind;
  // Only oscall and osparameter give a keyword for a reference, apart from callt below. For oscall
  // the data may be null, and the record is then written with a null data field.
  if (kind == pk_oscall) {
    keyword = "oscall";
    data = PragmaOscallOption::create(routine);
  } else if (kind == pk_osparameter) {
    keyword = "osparameter";
    data = PragmaOsparameterOption::create(routine);
  } else if (kind == pk_gwm_write_only || kind == pk_num_uniform) {
    // No reference record comes from these kinds, but the family is still checked.
    CONV_CHECK(target_family == tf_gkp, "*** unsupported pragma kind ***");
  } else if (!kindIsOneOf(kind, {pk_none, pk_interrupt, pk_inline, pk_inline_asm, pk_entry, pk_almhandler,
                                 pk_cychandler, pk_task, pk_noinline, pk_taskexception, pk_noinstalign, pk_instalign4,
                                 pk_instalign8, pk_align4, pk_block_interrupt, pk_interrupt_brk, pk_rtos_interrupt,
                                 pk_rtos_task, pk_callt, pk_stack_protector, pk_no_stack_protector})) {
    CONV_FAIL("*** unsupported pragma kind ***");
  }
  if (routine->is_callt)
    keyword = "callt";
  return keyword;
}

bool PragmaInfo::isCalltRecorded(a_routine *routine) {
  return std::find(calltList.begin(), calltList.end(), routine) != calltList.end();
}

// Can write several records for one function: stack protector, second-slot num_uniform, the first
// slot's keyword, and oscall. The first two come before the keyword test because they apply even
// when the first slot yields no keyword.
void PragmaInfo::createDefinitionPragmas(a_routine *routine, an_il_scope *scope, Function *function) {
  CONV_CHECK(routine != nullptr && scope != nullptr && function != nullptr, "引数がNULL");
  if (stackProtectorOf(routine).enabled)
    createFunctionRecord("stack_protector", function, PragmaStackProtectorOption::create(routine));
  // num_uniform in the second slot is handled here; in the first slot it arrives through
  // getDefinitionKeyword. That is why its option builder takes a slot and not a routine.
  if (target_family == tf_gkp && routine->pragma_slots[1].pragma_kind == pk_num_uniform)
    createFunctionRecord("num_uniform", function, PragmaNumUniformOption::create(routine->pragma_slots[1]));
  GlobalVariable *data = nullptr;
  std::string keyword = getDefinitionKeyword(routine, scope, data);
  if (keyword.empty())
    return;
  // A reference converted earlier may already have written the callt record.
  if (keyword == "callt" && isCalltRecorded(routine))
    return;
  createFunctionRecord(keyword, function, data);
  int kind = routine->pragma_slots[0].pragma_kind;
  // These kinds can carry oscall settings in the same options. The builder returns null when the
  // options are absent or lack the oscall bit, and no second record is written then.
  if (kind == pk_interrupt || kind == pk_task || kind == pk_taskexception)
    if (GlobalVariable *oscall = PragmaOscallOption::create(routine))
      createFunctionRecord("oscall", function, oscall);
  if (keyword == "callt")
    calltList.push_back(routine);
}

void PragmaInfo::createReferencePragmas(a_routine *routine, Function *function) {
  CONV_CHECK(routine != nullptr && function != nullptr, "引数がNULL");
  // A routine's reference records are made once, with or without data.
  if (referenceMap.count(routine) != 0)
    return;
  GlobalVariable *data = nullptr;
  std::string keyword = getReferenceKeyword(routine, data);
  if (keyword.empty())
    return;
  if (keyword == "callt" && isCalltRecorded(routine))
    return;
  createFunctionRecord(keyword, function, data);
  // Entered only after a record was written. A routine with an empty keyword is looked at again at
  // its next reference, which again writes nothing.
  referenceMap[routine] = data;
  if (keyword == "callt")
    calltList.push_back(routine);
}

// Variables with pk_none or pk_saddr need no record. pk_address writes one that links the global
// to its absolute address.
void PragmaInfo::createVariablePragmas(a_variable *variable, GlobalVariable *global) {
  CONV_CHECK(variable != nullptr && global != nullptr, "引数がNULL");
  switch (variable->pragma_kind) {
  case pk_none:
  case pk_saddr:
    return;
  case pk_address: {
    GlobalVariable *data = PragmaAddressOption::create(variable);
    createPragmaGlobal(PragmaVariableData::create("address", global, data), "halcy.pragma.variable");
    return;
  }
  default:
    CONV_FAIL("*** unsupported pragma kind ***");
  }
}

void PragmaInfo::createControlFlowIntegrityList() {
  moduleRecord("CFI_function_list", PragmaControlFlowIntegrityOption::create());
}

} // namespace llvm
