// Field values of the pragma data globals.
#include "bitcodeconv/PragmaOptions.h"

#include <algorithm>

#include <llvm/IR/Attributes.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/GlobalVariable.h>
#include <llvm/IR/Module.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/ConvertParameterAttribute.h"
#include "bitcodeconv/FilePathInfo.h"
#include "bitcodeconv/FrontSectionInfo.h"
#include "bitcodeconv/PragmaCommon.h"
#include "fe_options.h"
#include "pragma.h"
#include "section_table.h"

namespace llvm {

namespace {

using P = PragmaCommon;

// Functions for the control-flow-integrity list, without duplicates and in the order they were
// first added. The list is not owned and holds plain pointers.
std::vector<Function *> cfiFunctions;

// Returns the options of the first slot, which may be null. Callers test the pointer, or replace
// missing flag words with 0, before they read values from it.
const a_pragma_options *firstOptions(a_routine *routine) {
  CONV_CHECK(routine != nullptr, "routineがNULL");
  return routine->pragma_slots[0].options;
}

// Builds a literal structure from the types of the given constants, so type and value agree by
// construction. LLVM shares literal structures with equal members.
StructType *structOf(const std::vector<Constant *> &fields) {
  std::vector<Type *> types;
  for (Constant *field : fields)
    types.push_back(field->getType());
  return StructType::get(theModule()->getContext(), types);
}

GlobalVariable *dataGlobal(const std::vector<Constant *> &fields) {
  return PragmaOptionDataBase::createOptionGlobal(structOf(fields), fields);
}

Constant *byteArray(const std::vector<uint64_t> &values, IntegerType *element) {
  std::vector<Constant *> items;
  for (uint64_t v : values)
    items.push_back(ConstantInt::get(element, v));
  // The element type sets the width, and the length follows the value count, so differing counts
  // give differing array types.
  return ConstantArray::get(ArrayType::get(element, items.size()), items);
}

Constant *registerList(const a_pragma_options *o, bool given, std::vector<Constant *> &fields) {
  // Appends five i8 fields to the caller's list. When given is false they are zeros and o is not
  // read, so o may be null in that case.
  for (int i = 0; i < 5; ++i)
    fields.push_back(P::getInt8(given ? o->register_list[i] : 0));
  return nullptr;
}

} // namespace

StackProtectorState stackProtectorOf(a_routine *routine) {
  StackProtectorState state;
  // A slot of any of these four kinds makes the routine's own fields decide; which slot matched
  // does not matter. Without such a slot the translation unit's options apply, so a plain routine
  // follows the global setting.
  for (const a_routine_pragma_slot &slot : routine->pragma_slots) {
    int kind = slot.pragma_kind;
    if (kind == pk_stack_protector || kind == pk_no_stack_protector || kind == pk_inline || kind == pk_inline_asm) {
      state.enabled = routine->stack_protector_enabled != 0;
      state.guard = static_cast<uint32_t>(routine->stack_protector_guard);
      state.selective = routine->stack_protector_selective != 0;
      return state;
    }
  }
  state.enabled = stack_protector != 0;
  state.guard = stack_protector_guard;
  // Selective mode counts only while the protector itself is on.
  state.selective = stack_protector != 0 && stack_protector_selected_only != 0;
  return state;
}

GlobalVariable *PragmaAddressOption::create(a_variable *variable) {
  CONV_CHECK(variable != nullptr, "variableがNULL");
  return dataGlobal({P::getInt32(variable->absolute_address)});
}

GlobalVariable *PragmaAlignOption::create(a_routine *routine) {
  CONV_CHECK(routine != nullptr, "routineがNULL");
  return dataGlobal({P::getInt8(routine->align_mode)});
}

GlobalVariable *PragmaInstalignOption::create(a_routine *routine) {
  CONV_CHECK(routine != nullptr, "routineがNULL");
  return dataGlobal({P::getInt8(routine->instalign_mode)});
}

GlobalVariable *PragmaSectionOption::create(a_routine *routine) {
  CONV_CHECK(routine != nullptr, "routineがNULL");
  std::string descriptor = FrontSectionInfo::routineConstSection(routine);
  // The descriptor is stored as an array inside the structure, without a terminating zero, so the
  // data type changes with its length.
  return dataGlobal({ConstantDataArray::getString(theModule()->getContext(), descriptor, false)});
}

GlobalVariable *PragmaEntryOption::create(a_routine *routine) {
  const a_pragma_options *o = firstOptions(routine);
  CONV_CHECK(o != nullptr, "entryのオプションがない");
  // Bit 0x1000000 gives mode 1 and is tested first, so it wins if both bits are set; 0x2000000
  // gives mode 2. Mode 0 means neither was given and fails the check.
  unsigned mode = (o->flags_b & 0x1000000) ? 1 : (o->flags_b & 0x2000000) ? 2 : 0;
  CONV_CHECK(mode != 0, "entryにmaster/slaveの指定がない");
  return dataGlobal({P::getInt8(mode)});
}

// The member order must match the order in which create pushes its fields. uniformCount sizes the
// last array and matters only on gkp; other families use the two-member form.
StructType *PragmaInlineAsmOption::getType(unsigned uniformCount) {
  LLVMContext &context = theModule()->getContext();
  if (target_family != tf_gkp)
    return StructType::get(context, {P::getTextPointerType(), P::getInt32Type()});
  return StructType::get(context, {P::getTextPointerType(), P::getInt32Type(), P::getInt1Type(), P::getInt64Type(),
                                   P::getInt32Type(), P::getInt1Type(), P::getInt8Type(), P::getInt1Type(),
                                   ArrayType::get(P::getInt32Type(), uniformCount)});
}

GlobalVariable *PragmaInlineAsmOption::create(an_expr_node_ptr bodyOperand, a_routine *routine) {
  CONV_CHECK(routine != nullptr, "routineがNULL");
  CONV_CHECK(bodyOperand != nullptr, "インラインアセンブラの本体がNULL");
  CONV_CHECK(static_cast<long>(bodyOperand->extra_word) >= 0, "インラインアセンブラのオフセットが負");
  Constant *file = P::createTextGlobal(FilePathInfo::inlineAsmFileName(routine->source_corresp.decl_position),
                                      "halcy.pragma.asmfile");
  // The common part for all families: the i8* to the file name text and the body operand's
  // extra_word as an i32.
  std::vector<Constant *> fields = {file, P::getInt32(bodyOperand->extra_word)};
  if (target_family != tf_gkp)
    return PragmaOptionDataBase::createOptionGlobal(getType(), fields);
  // The clobbers and uniform values of the first slot's options, all zero without them.
  a_pragma_options none{};
  // An all-zero options object stands in for missing options, so the flag tests below need no null
  // checks and the record has the same members either way.
  const a_pragma_options *o = firstOptions(routine) != nullptr ? firstOptions(routine) : &none;
  bool clobbers = (o->flags_a & 0x80000000u) != 0;
  bool uniformNum = (o->flags_b & 0x10000) != 0;
  bool uniformValues = o->uniform_values != nullptr;
  std::vector<uint64_t> values;
  if (uniformValues)
    values.assign(o->uniform_values, o->uniform_values + o->uniform_value_count);
  else
    values.push_back(0);
  fields.push_back(P::getInt1(clobbers));
  // Element 0 of the mask is the low word and element 1 the high word.
  fields.push_back(clobbers ? P::getInt64(static_cast<uint32_t>(o->clobber_mask[0]), static_cast<uint32_t>(o->clobber_mask[1]))
                            : P::getInt64(0, 0));
  fields.push_back(P::getInt32(clobbers ? o->special_clobber : 0));
  fields.push_back(P::getInt1(uniformNum));
  fields.push_back(P::getInt8(uniformNum ? o->uniform_num : 0));
  fields.push_back(P::getInt1(uniformValues));
  fields.push_back(byteArray(values, P::getInt32Type()));
  // The type is sized from values, not from uniform_value_count, because the placeholder entry
  // counts too.
  return PragmaOptionDataBase::createOptionGlobal(getType(static_cast<unsigned>(values.size())), fields);
}

GlobalVariable *PragmaInterruptOption::createVT(a_routine *routine) {
  const a_pragma_options *o = firstOptions(routine);
  // Missing options act as flag words of 0. Since vect and bank then are false, the reads of
  // vector_number and bank_number through o are not reached.
  unsigned long a = o != nullptr ? o->flags_a : 0;
  unsigned long c = o != nullptr ? o->flags_c : 0;
  bool vect = (a & 0x40) != 0;
  bool bank = (a & 0x800) != 0;
  // An i1 flag precedes each optional value, so a given 0 differs from an absent one. With flags_a
  // 0x840, vector_number 5 and bank_number 2, the fields start 1, 5 and the bank pair is 1, 2. Bit
  // 0x400000 counts only together with the vector bit 0x40.
  return dataGlobal({P::getInt1(vect), P::getInt32(vect ? o->vector_number : 0), P::getInt1((a & 0x20000) != 0),
                     P::getInt1((a & 0x40000) != 0), P::getInt1((a & 0x80000) != 0), P::getInt1((a & 0x100000) != 0),
                     P::getInt1((a & 0x200000) != 0), P::getInt1(vect && (a & 0x400000) != 0),
                     P::getInt1((a & 0x8000000) != 0), P::getInt1(bank), P::getInt8(bank ? o->bank_number : 0),
                     P::getInt1((c & 0x1) != 0)});
}

GlobalVariable *PragmaInterruptOption::createQK500(a_routine *routine) {
  const a_pragma_options *o = firstOptions(routine);
  unsigned long b = o != nullptr ? o->flags_b : 0;
  uint64_t enable = 0, priority = 0, channel = 0xFFFF, callt = 1, resbank = 0, fpu = 2, fxu = 2;
  std::vector<uint64_t> param(4, 0);
  // A zero flag word keeps the defaults, and this test also covers null options, so o can be read
  // freely inside.
  if (b != 0) {
    // In each chain the first matching bit wins. With flags_b 0x2200, enable becomes 1, channel is
    // taken from the options, and callt stays 1 because 0x8000 is clear.
    enable = (b & 0x400) ? 0 : (b & 0x200) ? 1 : (b & 0x800) ? 2 : 0;
    priority = (b & 0x1000) ? o->priority_code : 0;
    channel = (b & 0x2000) ? o->channel : 0xFFFF;
    callt = (b & 0x8000) ? 0 : 1;
    resbank = (b & 0x80000000u) ? 1 : 0;
    fpu = (b & 0x40000) ? 0 : (b & 0x20000) ? 1 : (b & 0x80000) ? 2 : 2;
    fxu = (b & 0x8000000) ? 0 : (b & 0x4000000) ? 1 : (b & 0x20000000) ? 2 : 2;
    if (b & 0x40000000) {
      // param has exactly four entries, hence the limit. With a param_count of 2 the last two
      // bytes stay 0, and the array type does not change.
      CONV_CHECK(o->param_count <= 4, "paramの個数が4を超える");
      for (int i = 0; i < o->param_count; ++i)
        param[static_cast<size_t>(i)] = o->param_registers[i];
    }
  }
  return dataGlobal({P::getInt8(enable), P::getInt8(priority), P::getInt16(channel), P::getInt8(callt),
                     P::getInt1(resbank), P::getInt8(fpu), P::getInt8(fxu), byteArray(param, P::getInt8Type())});
}

GlobalVariable *PragmaInterruptOption::createZM16(a_routine *routine) {
  const a_pragma_options *o = firstOptions(routine);
  unsigned long a = o != nullptr ? o->flags_a : 0;
  unsigned long b = o != nullptr ? o->flags_b : 0;
  bool vect = (a & 0x40) != 0;
  std::vector<uint64_t> vectors;
  if (vect)
    for (unsigned k = 0; k < 64; ++k)
      if ((o->vector_set[k / 32] >> (k % 32)) & 1)
        vectors.push_back(2 * k);
  // An empty list gets one 0 so that the array has an element. Bit 0 also yields 0, so the i1
  // before the array is what tells whether vectors were given.
  if (vectors.empty())
    vectors.push_back(0);
  return dataGlobal({P::getInt1(vect), byteArray(vectors, P::getInt16Type()),
                     P::getInt8((a & 0x800) ? o->bank_number + 1 : 0), P::getInt1((b & 0x200) != 0)});
}

GlobalVariable *PragmaRtosInterruptOption::create(a_routine *routine) {
  const a_pragma_options *o = firstOptions(routine);
  return dataGlobal({P::getInt1(o != nullptr), byteArray({o != nullptr ? (o->vector_number & 0xFFFF) : 0},
                                                         P::getInt16Type())});
}

GlobalVariable *PragmaNumUniformOption::create(const a_routine_pragma_slot &slot) {
  CONV_CHECK(slot.pragma_kind == pk_num_uniform, "num_uniform以外のpragma");
  CONV_CHECK(slot.options != nullptr, "num_uniformのオプションがない");
  return dataGlobal({P::getInt8(slot.options->num_uniform)});
}

GlobalVariable *PragmaOscallOption::create(a_routine *routine) {
  const a_pragma_options *o = firstOptions(routine);
  // Null means there is no oscall setting. createDefinitionPragmas then skips the extra record,
  // while getReferenceKeyword passes the null on as the data.
  if (o == nullptr || (o->flags_a & 0x1000000) == 0)
    return nullptr;
  std::vector<Constant *> fields = {P::getInt32(o->s_value), P::getInt32(o->call_number),
                                    P::getInt32((o->flags_a & 0x2000000) ? o->f_value : 0xFFFFFFFFu)};
  registerList(o, (o->flags_a & 0x4000000) != 0, fields);
  return dataGlobal(fields);
}

GlobalVariable *PragmaOsparameterOption::create(a_routine *routine) {
  const a_pragma_options *o = firstOptions(routine);
  unsigned long a = o != nullptr ? o->flags_a : 0;
  // Unlike oscall, this builds a data global even without options; s_value and the five register
  // bytes are then 0.
  std::vector<Constant *> fields = {P::getInt32((a & 0x800000) ? o->s_value : 0)};
  registerList(o, (a & 0x4000000) != 0, fields);
  return dataGlobal(fields);
}

GlobalVariable *PragmaRegisterGroupOption::create(a_register_group_range *entry) {
  CONV_CHECK(entry != nullptr, "register_groupの要素がNULL");
  // A range without identifier gets a null i8*, which keeps the member type equal to that of a
  // named range.
  Constant *id = entry->identifier != nullptr
                     ? P::createTextGlobal(entry->identifier, "halcy.pragma.register_group_id")
                     : static_cast<Constant *>(ConstantPointerNull::get(P::getTextPointerType()));
  return dataGlobal({P::getInt32(entry->first), P::getInt32(entry->last), id});
}

GlobalVariable *PragmaStackProtectorOption::create(a_routine *routine) {
  CONV_CHECK(routine != nullptr, "routineがNULL");
  StackProtectorState state = stackProtectorOf(routine);
  Module *module = theModule()->getModule();
  // The handler is looked up by name first, so all records in the module refer to one function.
  // One that already exists is used as it stands, without adding the attribute or section below.
  Function *fail = module->getFunction("__stack_chk_fail");
  if (fail == nullptr) {
    LLVMContext &context = module->getContext();
    std::vector<Type *> parameters;
    // The handler takes one i8 on zm16 and no parameter elsewhere.
    if (target_family == tf_zm16)
      parameters.push_back(Type::getInt8Ty(context));
    fail = Function::Create(FunctionType::get(Type::getVoidTy(context), parameters, false),
                            GlobalValue::ExternalLinkage, "__stack_chk_fail", module);
    bitcode::AttributeSlots slots;
    ConvertParameterAttribute::addBits(slots, 0, bitcode::ATTR_NORETURN);
    ConvertParameterAttribute::apply(fail, slots);
    if (target_family == tf_zm16)
      fail->setSection("P,X,.textf,1,TEXTF");
    else if (target_family == tf_qk500 && pic)
      fail->setSection(FrontSectionInfo::pcTextSectionDescriptor());
  }
  // The cast to {}* hides the handler's signature, so the data structure has the same type on each
  // family.
  return dataGlobal({P::getInt32(state.guard), P::getInt1(state.selective), P::getInt1(0), P::genericPointerTo(fail)});
}

GlobalVariable *PragmaStackSizeOption::createVT() {
  return dataGlobal({P::getInt32(get_stacksize_si_value()), P::getInt32(get_stacksize_su_value())});
}

GlobalVariable *PragmaStackSizeOption::createGKP() {
  return dataGlobal({P::getInt8(static_cast<uint64_t>(get_stacksize_pragma_kind())), P::getInt32(get_gkp_stacksize_value())});
}

GlobalVariable *PragmaControlFlowIntegrityOption::create() {
  std::vector<Constant *> items;
  for (Function *function : cfiFunctions)
    items.push_back(P::genericPointerTo(function));
  // With no functions the list is one null pointer instead of an empty array.
  if (items.empty())
    items.push_back(P::getNullGenericPointer());
  return dataGlobal({ConstantArray::get(ArrayType::get(P::getGenericPointerType(), items.size()), items)});
}

void PragmaControlFlowIntegrityOption::addFunction(Function *function) {
  // Repeated calls for the same function leave the list unchanged.
  if (std::find(cfiFunctions.begin(), cfiFunctions.end(), function) == cfiFunctions.end())
    cfiFunctions.push_back(function);
}

void PragmaControlFlowIntegrityOption::reset() { cfiFunctions.clear(); }

} // namespace llvm
