/*
 * Builds the debug metadata of one module: constant globals that describe files, types, routines
 * and variables, and marker calls in the routine bodies that point at them. Each descriptor goes
 * through descriptor(), which refers to others by a common {}* pointer; units, types and anchors
 * are cached, so repeated requests share one global. The module and main file must be set before
 * the first descriptor is built. For each routine the order is setRoutine, beginFunction, then
 * stop points and declares, then endFunction. beginFunction sets the scope and the last-line state
 * that the later calls read.
 */
#include "bitcodeconv/DebugInfoData.h"
#include "bitcodeconv/IntrinsicWithLabelInserter.h"

#include <llvm/IR/BasicBlock.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/GlobalVariable.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Module.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/KdxUtil.h"
#include "bitcodeconv/LexicalBlockManage.h"
#include "bitcodeconv/ObjectManage.h"
#include "const_ints.h"
#include "debug_info.h"
#include "fe_options.h"
#include "host.h"
#include "section_table.h"
#include "srcpos.h"

namespace llvm {

namespace {

// Not owned: setTheDebugInfo only swaps the pointer and deletes nothing. The destructor clears it
// when the dying object is the current one, so no stale pointer stays behind.
DebugInfoData *currentDebugInfo = nullptr;

// Version-6 tag words: 0x60000 plus the DWARF tag (or the format's own tags).
constexpr unsigned kVersion6 = 0x60000;
// Zero, so an anchor's tag word is plain 0x60000; the tag it anchors goes into a second field.
constexpr unsigned kTagAnchor = 0;
// The format's own values lie beside the DWARF tags: a local variable gets 0x60000 + 0x100 =
// 0x60100, a parameter 0x60101.
constexpr unsigned kTagAutoVariable = 0x100;
constexpr unsigned kTagArgVariable = 0x101;
constexpr unsigned kTagSymbolId = 0x1001;

// The symbol-id counter is process-wide: ids number the described entities from 1.
unsigned long nextSymbolId = 1;

// Returns {file name, directory}. Both slash kinds count and the last one splits: "src/inc/a.h"
// gives {"a.h", "src/inc"}. A path without a slash is taken as relative to the startup directory,
// and a null path gives an empty name with that directory.
std::pair<std::string, std::string> splitPath(const char *path) {
  std::string full = path != nullptr ? path : "";
  size_t slash = full.find_last_of("/\\");
  if (slash == std::string::npos)
    return {full, startup_directory != nullptr ? startup_directory : ""};
  return {full.substr(slash + 1), full.substr(0, slash)};
}

// The name a debugger knows an entity by: a local entity the lowering moved to the file
// scope under a new name keeps the name it was declared with.
const char *declaredName(const a_source_correspondence &entity) {
  // Both conditions matter: without a new name the current name already is the declared one, and a
  // missing source_name falls back to it. The result can still be null, so callers test it.
  if (entity.given_new_name && entity.source_name != nullptr)
    return entity.source_name;
  return entity.name;
}

} // namespace

DebugInfoData *theDebugInfo() { return currentDebugInfo; }
void setTheDebugInfo(DebugInfoData *debug) { currentDebugInfo = debug; }

namespace {
// Independent of currentDebugInfo: either may be null while the other is set, so the statement
// hooks test each on its own. Not owned here.
LexicalBlockManage *currentBlocks = nullptr;
} // namespace

void setTheLexicalBlocks(LexicalBlockManage *blocks) { currentBlocks = blocks; }

// The lexical-block event comes before the statement's stop point. A null block means there is
// nowhere to put a stop point, so only the block event happens.
void debugBeforeStatement(a_statement *statement, BasicBlock *current) {
  if (currentBlocks != nullptr)
    currentBlocks->beforeStatement(statement);
  if (currentDebugInfo != nullptr && current != nullptr)
    currentDebugInfo->emitStopPoint(statement->position, current);
}

void debugAfterStatement(a_statement *statement) {
  if (currentBlocks != nullptr)
    currentBlocks->afterStatement(statement);
}

DebugInfoData::DebugInfoData() = default;
DebugInfoData::~DebugInfoData() {
  if (currentDebugInfo == this)
    currentDebugInfo = nullptr;
}

// Must run before anything is described, because fullDebug_ decides what described() accepts and
// whether locals are declared. A true result with fullDebug_ still false is the reduced mode: stop
// points, subprograms and globals, but no local variables.
bool DebugInfoData::isNeeded() {
  fullDebug_ = debug_info != 0;
  if (fullDebug_)
    return true;
  if (pass_source)
    return true;
  switch (target_family) {
  case tf_vt:
    // Only the low three bits count: a value of 8 still asks for debug information, 9 does not.
    return (optimization_record.byte_a & 7) == 0;
  case tf_qk500:
    return optimize == 0 || register_group_ranges != nullptr;
  case tf_zm16:
  case tf_gkp:
    return optimize == 0;
  default:
    return false;
  }
}

void DebugInfoData::setModule(Module *module) { module_ = module; }

// Has to come before beginFunction and emitStopPoint, which both check for a routine. bodyEnd is
// used twice: as the end line in the subprogram descriptor and as the position of the last stop
// point.
void DebugInfoData::setRoutine(a_routine *routine, a_source_position bodyEnd) {
  routine_ = routine;
  bodyEnd_ = bodyEnd;
}

bool DebugInfoData::described(const a_source_correspondence &entity) const {
  // In the reduced mode everything passes. With full debug only an entity with a nonzero offset in
  // the front end's debug file passes, since that offset is where its symbol id is written.
  return !fullDebug_ || entity.debug_offset != 0;
}

// ---------------------------------------------------------------------------------------
// The serializer: each descriptor is a constant global of its own struct type whose fields
// are i32, i64, i1, i8* (strings) and {}* (descriptors).

Constant *DebugInfoData::asDesc(Constant *global) {
  LLVMContext &context = module_->getContext();
  // Every descriptor has its own struct type, so references to them are cast to one pointer type,
  // {}*. This keeps the field types of a referring descriptor the same whatever it points at.
  return ConstantExpr::getBitCast(global, PointerType::getUnqual(StructType::get(context)));
}

Constant *DebugInfoData::text(const std::string &value) {
  LLVMContext &context = module_->getContext();
  Type *i8p = Type::getInt8PtrTy(context);
  // An empty string becomes a null i8* and makes no global. The type is the same as for real text,
  // so the struct type of the descriptor holding it does not change.
  if (value.empty())
    return ConstantPointerNull::get(cast<PointerType>(i8p));
  Constant *array = ConstantDataArray::getString(context, value, true);
  auto *global = new GlobalVariable(*module_, array->getType(), true, GlobalValue::InternalLinkage, array,
                                    "str");
  global->setSection("llvm.metadata");
  Constant *zero = ConstantInt::get(Type::getInt32Ty(context), 0);
  // The two zero indexes step through the pointer and then into the array, turning a pointer to [N
  // x i8] into the i8* that descriptor fields use.
  return ConstantExpr::getGetElementPtr(array->getType(), global, ArrayRef<Constant *>{zero, zero});
}

GlobalVariable *DebugInfoData::placeholder(const char *name) {
  // Made before its fields so that the fields may refer to it (recursive types); the
  // initializer comes with descriptor().
  Type *i8 = Type::getInt8Ty(module_->getContext());
  return new GlobalVariable(*module_, i8, true, GlobalValue::InternalLinkage, nullptr,
                            name);
}

// The struct type is derived from the types of the fields, so their order and types are the
// format's layout; a caller that changes them changes the record. With `into`, the new global
// takes over the uses and the name of a placeholder. Returns the {}* form, not the global itself.
Constant *DebugInfoData::descriptor(const char *name, const char *typeName, std::vector<Constant *> fields,
                                    GlobalVariable *into) {
  LLVMContext &context = module_->getContext();
  std::vector<Type *> types;
  for (Constant *field : fields)
    types.push_back(field->getType());
  StructType *type = StructType::getTypeByName(context, typeName);
  // Named struct types live in the context, so the lookup finds the one made for an earlier
  // descriptor. It is reused only when its elements match exactly; otherwise LLVM creates a new
  // type and makes its name unique.
  if (type == nullptr || type->elements() != ArrayRef<Type *>(types))
    type = StructType::create(context, types, typeName);
  Constant *initializer = ConstantStruct::get(type, fields);
  auto *global = new GlobalVariable(*module_, type, true, GlobalValue::InternalLinkage, initializer,
                                    name);
  global->setSection("llvm.metadata");
  if (into != nullptr) {
    // The placeholder is an i8 global and the real one a struct, so the replacement has to be cast
    // to the placeholder's pointer type.
    into->replaceAllUsesWith(ConstantExpr::getBitCast(global, into->getType()));
    // The name is copied first because erasing the placeholder destroys it. It is set only after
    // the erase: while both globals are in the module LLVM would give the second one a suffix.
    std::string kept = into->getName().str();
    into->eraseFromParent();
    global->setName(kept);
  }
  return asDesc(global);
}

// One anchor per name, shared by all descriptors of its kind. The cache key is the name alone, so
// a later call with another tag would still get the first anchor.
Constant *DebugInfoData::anchor(const char *name, unsigned anchoredTag) {
  auto found = anchors_.find(name);
  if (found != anchors_.end())
    return found->second;
  Type *i32 = Type::getInt32Ty(module_->getContext());
  Constant *made = descriptor(name, "llvm.dbg.anchor.type",
                              {ConstantInt::get(i32, kVersion6 + kTagAnchor), ConstantInt::get(i32, anchoredTag)});
  // descriptor() returns a cast pointer and gives internal linkage; the cast is stripped to reach
  // the global. Link-once linkage lets the linker merge the equally named anchors of several
  // modules into one.
  cast<GlobalVariable>(made->stripPointerCasts())->setLinkage(GlobalValue::LinkOnceAnyLinkage);
  anchors_[name] = made;
  return made;
}

Function *DebugInfoData::intrinsic(const char *name, std::vector<Type *> parameters) {
  // The names are the format's; LLVM 14 gives "llvm.dbg.declare" a meaning of its own, so the
  // declarations are made under private names and written under the format's.
  std::string local = std::string("qk.") + name;
  // Found by its local name on later calls, so the parameter types count only the first time.
  // Callers of one name must agree on them.
  Function *function = module_->getFunction(local);
  if (function == nullptr) {
    FunctionType *type = FunctionType::get(Type::getVoidTy(module_->getContext()), parameters, false);
    function = Function::Create(type, GlobalValue::ExternalLinkage, local, module_);
    // Records the format's name for this declaration; without the entry only the "qk." name would
    // be known.
    theModule()->sideTable().names[function] = name;
  }
  return function;
}

// ---------------------------------------------------------------------------------------
// Compilation units.

Constant *DebugInfoData::compileUnitFor(a_source_file *file) {
  // Stop points compare units by pointer, which works because each file keeps one cached
  // descriptor.
  auto found = units_.find(file);
  if (found != units_.end())
    return found->second;
  LLVMContext &context = module_->getContext();
  Type *i32 = Type::getInt32Ty(context);
  Type *i1 = Type::getInt1Ty(context);
  unsigned language;
  // The language code is 4 for C++, 12 for C with c99 set and 1 for other C, K&R included. Any
  // other mode is reported as a failure.
  if (language_mode == lm_cplusplus)
    language = 4;
  else if (language_mode == lm_ansi_c || language_mode == lm_kr_c)
    language = c99 ? 12 : 1;
  else
    CONV_FAIL("C_dialectが不明");
  std::pair<std::string, std::string> path;
  // A file with an empty file_name gets an empty name and its full_name as the directory.
  // Otherwise full_name is preferred for splitting and file_name is used only when full_name is
  // null or empty.
  if (file->file_name == nullptr || *file->file_name == '\0')
    path = {"", file->full_name != nullptr ? file->full_name : ""};
  else
    path = splitPath(file->full_name != nullptr && *file->full_name ? file->full_name : file->file_name);
  std::string producer;
  switch (target_family) {
  case tf_vt:
    producer = std::string("Corvane VTC:V") + (debug_version != nullptr ? debug_version : "") +
               (target_cpu_value != 0 ? ":vt600" : ":vt200");
    break;
  case tf_qk500:
    producer = "Corvane Electronics CC-QK Compiler";
    break;
  case tf_zm16:
    producer = "Corvane Electronics CC-ZM Compiler";
    break;
  case tf_gkp:
    producer = "Corvane Electronics CCGKP Compiler";
    break;
  default:
    CONV_FAIL("未サポートCPU");
  }
  bool isMain = file == mainFile_;
  // A main unit has a field that points to itself, so its address must exist before its
  // initializer does.
  GlobalVariable *self = placeholder("llvm.dbg.compile_unit");
  Constant *selfDesc = ConstantExpr::getBitCast(self, PointerType::getUnqual(StructType::get(context)));
  units_[file] = selfDesc;
  // A file other than the main one refers to the main file's unit, building it now if needed. The
  // recursion stops after one level, because the main unit refers to itself. With no main file
  // set, each unit counts as its own main unit.
  Constant *mainUnit = isMain || mainFile_ == nullptr ? selfDesc : compileUnitFor(mainFile_);
  std::string debugFile = isMain && debug_file_name != nullptr ? debug_file_name : "";
  Constant *made = descriptor(
      "llvm.dbg.compile_unit", "llvm.dbg.compile_unit.type",
      {ConstantInt::get(i32, kVersion6 + 0x11), anchor("llvm.dbg.compile_units", 0x11),
       ConstantInt::get(i32, language), text(path.first), text(path.second), text(producer),
       ConstantInt::get(i1, isMain && base_compile_unit), text(debugFile), mainUnit,
       ConstantInt::get(i32, file->file_number)},
      self);
  // Replaces the cached placeholder reference, which died when descriptor() erased the
  // placeholder.
  units_[file] = made;
  return made;
}

void DebugInfoData::serializeCompileUnits() {
  // Settled before the first unit is built: the main flag and the main-unit reference are fixed at
  // creation, and cached units are not rebuilt.
  if (mainFile_ == nullptr)
    mainFile_ = primary_source_file();
  std::vector<a_source_file *> pending;
  for (a_source_file *file = source_file_list; file != nullptr; file = file->next)
    pending.push_back(file);
  // Each file before the files it includes, in order.
  std::vector<a_source_file *> stack(pending.rbegin(), pending.rend());
  // The stack is filled in reverse so that the first file is popped first, and children go on top
  // of waiting siblings. If a.c includes b.h and c.h, and b.h includes d.h, the order is a.c, b.h,
  // d.h, c.h.
  while (!stack.empty()) {
    a_source_file *file = stack.back();
    stack.pop_back();
    compileUnitFor(file);
    std::vector<a_source_file *> children;
    for (a_source_file *child = file->first_child_file; child != nullptr; child = child->next)
      children.push_back(child);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
}

// Gives the unit holding a position and stores the line through `line`. Sequence number 0 means no
// position: the line is 0 and the result null, which callers write as a null descriptor.
Constant *DebugInfoData::compileUnitAt(a_source_position position, unsigned long *line) {
  *line = 0;
  if (position.seq == 0)
    return nullptr;
  a_boolean at_end = false;
  a_source_file *file = seq_to_source_file_and_line(position.seq, line, &at_end, 1);
  return file != nullptr ? compileUnitFor(file) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Types.

std::string DebugInfoData::typeName(a_type *type) {
  switch (type->kind) {
  case tk_void:
    return "void";
  case tk_integer: {
    // An enum is an integer type here, so this test must come before the int kinds; an unnamed
    // enum gives an empty name.
    if (type->variant.integer.is_enum)
      return declaredName(type->source_corresp) != nullptr ? declaredName(type->source_corresp) : "";
    int kind = type->variant.integer.int_kind;
    if (kind == ik_char)
      return "char";
    if (kind == ik_signed_char)
      return "signed char";
    if (kind == ik_unsigned_char)
      return "unsigned char";
    // Indexed by distance from ik_short, so the order must follow the int kinds. The range check
    // below guards the index. The prefix is added only for a type written with "signed", as in
    // "signed int".
    static const char *const kNames[] = {"short", "unsigned short", "int", "unsigned int", "long",
                                         "unsigned long", "long long", "unsigned long long"};
    if (kind < ik_short || kind > ik_unsigned_long_long)
      CONV_FAIL("予期せぬ型");
    return std::string(type->variant.integer.explicitly_signed ? "signed " : "") + kNames[kind - ik_short];
  }
  case tk_float:
    return type->variant.floating.float_kind == 0   ? "float"
           : type->variant.floating.float_kind == 1 ? "double"
                                                    : "long double";
  case tk_struct:
  case tk_union:
  case tk_typeref:
    return declaredName(type->source_corresp) != nullptr ? declaredName(type->source_corresp) : "";
  // These types have no name of their own; a debugger builds one from the descriptor's structure.
  case tk_pointer:
  case tk_routine:
  case tk_array:
    return "";
  default:
    CONV_FAIL("予期せぬ型");
  }
}

// Returns null for void, which descOrNone turns into a null {}* field. Results are cached by
// a_type pointer, so the unit passed on the first request stays the context of that descriptor for
// later callers too.
Constant *DebugInfoData::typeDescFor(a_type *type, Constant *unit) {
  CONV_CHECK(type != nullptr, "KDX型情報がNULL");
  if (type->kind == tk_void)
    return nullptr;
  auto found = types_.find(type);
  if (found != types_.end())
    return found->second;
  LLVMContext &context = module_->getContext();
  Type *i32 = Type::getInt32Ty(context);
  Type *i64 = Type::getInt64Ty(context);
  PointerType *descType = PointerType::getUnqual(StructType::get(context));
  Constant *none = ConstantPointerNull::get(descType);
  auto descOrNone = [&](Constant *desc) { return desc != nullptr ? desc : none; };
  // Builds the nine fields that begin the basic, derived and composite type descriptors; callers
  // append what is special to their kind. Sizes and alignments are in bits. The last two fields,
  // offset and flags, are zero here, which is why struct members, needing a real offset, build
  // their list by hand.
  auto headerFields = [&](unsigned tag, a_type *of, Constant *context_unit, const std::string &name,
                          a_source_position position, uint64_t size, uint64_t align) {
    unsigned long line = 0;
    Constant *file = compileUnitAt(position, &line);
    return std::vector<Constant *>{ConstantInt::get(i32, kVersion6 + tag), descOrNone(context_unit), text(name),
                                   descOrNone(file), ConstantInt::get(i32, line), ConstantInt::get(i64, size),
                                   ConstantInt::get(i64, align), ConstantInt::get(i64, 0), ConstantInt::get(i32, 0)};
    (void)of;
  };

  if (type->kind == tk_typeref) {
    a_type_qualifier_set qualifiers = type->variant.typeref.qualifiers & (TQ_CONST | TQ_VOLATILE | TQ_RESTRICT);
    bool named = type->source_corresp.name != nullptr && *type->source_corresp.name;
    // A reference with neither name nor qualifier adds nothing a debugger could show, so it shares
    // its target's descriptor. The target may be null for void, and that null is cached as well.
    if (qualifiers == 0 && !named) {
      Constant *target = typeDescFor(type->variant.typeref.type, unit);
      types_[type] = target;
      return target;
    }
    Constant *current = typeDescFor(type->variant.typeref.type, unit);
    // Each qualifier becomes a descriptor of its own, wrapped around the previous one. The push
    // order makes restrict the innermost and const the outermost: for "const volatile int" the
    // chain is const, volatile, int. The typedef tag 0x16 is used only when there are no
    // qualifiers.
    std::vector<unsigned> tags;
    if (qualifiers & TQ_RESTRICT)
      tags.push_back(0x37);
    if (qualifiers & TQ_VOLATILE)
      tags.push_back(0x35);
    if (qualifiers & TQ_CONST)
      tags.push_back(0x26);
    if (tags.empty())
      tags.push_back(0x16);
    for (unsigned tag : tags) {
      std::vector<Constant *> fields =
          headerFields(tag, type, unit, typeName(type), type->source_corresp.decl_position, 0, 0);
      fields.push_back(descOrNone(current));
      current = descriptor("llvm.dbg.derivedtype", "llvm.dbg.derivedtype.type", fields);
    }
    types_[type] = current;
    return current;
  }

  // Front-end sizes are in bytes and the format wants bits: a 4-byte int becomes 32.
  uint64_t size = static_cast<uint64_t>(type->size) * 8;
  uint64_t align = static_cast<uint64_t>(type->alignment) * 8;
  std::string name = typeName(type);
  a_source_position position = type->source_corresp.decl_position;
  switch (type->kind) {
  case tk_integer:
    if (!type->variant.integer.is_enum) {
      int kind = type->variant.integer.int_kind;
      CONV_CHECK(kind <= ik_unsigned_long_long, "予期せぬ型");
      bool isSigned = KdxUtil::isSignedIntegerKind(kind);
      // A bool gets 2 whatever its int kind. Kinds up to ik_unsigned_char get the character
      // encodings, 6 signed or 8 unsigned, and wider ones 5 or 7, so unsigned int is 7.
      unsigned encoding = type->variant.integer.bool_kind != 0 ? 2
                          : kind <= ik_unsigned_char       ? (isSigned ? 6 : 8)
                                                           : (isSigned ? 5 : 7);
      std::vector<Constant *> fields = headerFields(0x24, type, unit, name, position, size, align);
      fields.push_back(ConstantInt::get(i32, encoding));
      return types_[type] = descriptor("llvm.dbg.basictype", "llvm.dbg.basictype.type", fields);
    } else {
      std::vector<Constant *> elements;
      // Enumerators hold only a name and a 64-bit value and never lead back to the enum, so this
      // branch needs no placeholder.
      for (a_constant *c = type->variant.integer.enum_constants; c != nullptr; c = c->next) {
        CONV_CHECK(c->source_corresp.name != nullptr, "列挙子名がNULL");
        CONV_CHECK(c->type == nullptr || KdxUtil::skipTypeRefs(c->type)->kind == tk_integer, "予期せぬenum型");
        a_boolean error = false;
        int64_t value = integer_constant_to_int(c, &error);
        elements.push_back(descriptor("llvm.dbg.enumerator", "llvm.dbg.enumerator.type",
                                      {ConstantInt::get(i32, kVersion6 + 0x28), text(declaredName(c->source_corresp)),
                                       ConstantInt::get(i64, value)}));
      }
      std::vector<Constant *> fields = headerFields(0x04, type, unit, name, position, size, align);
      // Keeps the slot for the underlying type, so enums share the layout of the other composite
      // types: nine header fields, one type and one element array.
      fields.push_back(none);
      ArrayType *arrayType = ArrayType::get(descType, elements.size());
      auto *array = new GlobalVariable(*module_, arrayType, true, GlobalValue::InternalLinkage,
                                       ConstantArray::get(arrayType, elements),
                                       "llvm.dbg.array");
      array->setSection("llvm.metadata");
      fields.push_back(asDesc(array));
      return types_[type] = descriptor("llvm.dbg.compositetype", "llvm.dbg.compositetype.type", fields);
    }
  case tk_float: {
    std::vector<Constant *> fields = headerFields(0x24, type, unit, name, position, size, align);
    fields.push_back(ConstantInt::get(i32, 4));
    return types_[type] = descriptor("llvm.dbg.basictype", "llvm.dbg.basictype.type", fields);
  }
  case tk_pointer: {
    GlobalVariable *self = placeholder("llvm.dbg.derivedtype");
    // Cached before the target is visited. For struct S { struct S *next; } reached through the
    // pointer, visiting S leads back to this pointer, and without the entry the recursion would
    // not end.
    types_[type] = ConstantExpr::getBitCast(self, descType);
    Constant *target = typeDescFor(type->variant.pointer.type, unit);
    std::vector<Constant *> fields = headerFields(0x0F, type, unit, name, position, size, align);
    fields.push_back(descOrNone(target));
    // Storing the result overwrites the cached placeholder reference, which is no longer valid
    // once descriptor() has erased the placeholder.
    return types_[type] = descriptor("llvm.dbg.derivedtype", "llvm.dbg.derivedtype.type", fields, self);
  }
  case tk_routine:
  case tk_array:
  case tk_struct:
  case tk_union: {
    GlobalVariable *self = placeholder("llvm.dbg.compositetype");
    // Same as for pointers: members, parameters and element types may lead back to this type and
    // must find an entry.
    types_[type] = ConstantExpr::getBitCast(self, descType);
    unsigned tag = type->kind == tk_routine ? 0x15 : type->kind == tk_array ? 0x01 : type->kind == tk_union ? 0x17 : 0x13;
    std::vector<Constant *> elements;
    Constant *from = none;
    if (type->kind == tk_routine) {
      // Element 0 is the return type and the parameters follow in order, so int f(char) gives
      // {int, char}. A void return type is a null element, which keeps the parameters at their
      // positions.
      elements.push_back(descOrNone(typeDescFor(type->variant.routine.return_type, unit)));
      a_routine_type_supplement *extra = type->variant.routine.extra_info;
      for (a_param_type *p = extra != nullptr ? extra->param_type_list : nullptr; p != nullptr; p = p->next)
        elements.push_back(descOrNone(typeDescFor(p->type, unit)));
    } else if (type->kind == tk_array) {
      a_type *element = type;
      // Nested arrays are flattened into one descriptor with a subrange per dimension, outermost
      // first. int a[2][3] gives the subranges 0..1 and 0..2 with int as the element type. Type
      // references between dimensions are skipped, but `element` keeps those on the final type, so
      // a typedef or const there is still described.
      while (true) {
        a_type *plain = KdxUtil::skipTypeRefs(element);
        if (plain->kind != tk_array)
          break;
        int64_t count = static_cast<int64_t>(plain->variant.array.number_of_elements);
        elements.push_back(descriptor("llvm.dbg.subrange", "llvm.dbg.subrange.type",
                                      {ConstantInt::get(i32, kVersion6 + 0x21), ConstantInt::get(i64, 0),
                                       ConstantInt::get(i64, count - 1)}));
        element = plain->variant.array.element_type;
      }
      from = descOrNone(typeDescFor(element, unit));
    } else {
      unsigned structAlign = type->alignment;
      for (a_field *field = type->variant.class_struct_union.field_list; field != nullptr; field = field->next) {
        // A bit-field is described by its declared base type when there is one; its width comes
        // from bit_size.
        a_type *fieldType = field->bit_field_base_type != nullptr && field->is_bit_field ? field->bit_field_base_type
                                                                                        : field->type;
        Constant *fieldDesc = typeDescFor(fieldType, unit);
        a_type *plainField = KdxUtil::skipTypeRefs(fieldType);
        uint64_t fieldSize = field->is_bit_field ? field->bit_size : static_cast<uint64_t>(plainField->size) * 8;
        // A member's alignment is capped by that of the struct: an int with alignment 4 in a
        // struct with alignment 1 is recorded as 1 * 8 = 8 bits.
        unsigned fieldAlign = std::min<unsigned>(structAlign, plainField->alignment);
        // Offsets are in bits from the start of the struct. A bit-field at storage byte 4, bit 3
        // gives 4 * 8 + 3 = 35; an ordinary member at byte 8 gives 64.
        uint64_t offset = field->is_bit_field
                              ? static_cast<uint64_t>(field->storage_byte_offset) * 8 + field->storage_bit_offset
                              : static_cast<uint64_t>(field->offset) * 8;
        unsigned long line = 0;
        Constant *file = compileUnitAt(field->source_corresp.decl_position, &line);
        elements.push_back(descriptor(
            "llvm.dbg.derivedtype", "llvm.dbg.derivedtype.type",
            {ConstantInt::get(i32, kVersion6 + 0x0D), descOrNone(unit),
             text(field->source_corresp.name != nullptr ? field->source_corresp.name : ""), descOrNone(file),
             ConstantInt::get(i32, line), ConstantInt::get(i64, fieldSize), ConstantInt::get(i64, fieldAlign * 8),
             ConstantInt::get(i64, offset), ConstantInt::get(i32, 0), descOrNone(fieldDesc)}));
      }
    }
    std::vector<Constant *> fields = headerFields(tag, type, unit, name, position, size, align);
    fields.push_back(from);
    // The element array is its own global, and its length is part of its type. Casting it to {}*
    // keeps the length out of the composite descriptor's type, so structs with different member
    // counts share one struct type.
    ArrayType *arrayType = ArrayType::get(descType, elements.size());
    auto *array = new GlobalVariable(*module_, arrayType, true, GlobalValue::InternalLinkage,
                                     ConstantArray::get(arrayType, elements),
                                     "llvm.dbg.array");
    array->setSection("llvm.metadata");
    fields.push_back(asDesc(array));
    return types_[type] = descriptor("llvm.dbg.compositetype", "llvm.dbg.compositetype.type", fields, self);
  }
  default:
    CONV_FAIL("予期せぬ型情報");
  }
}

// ---------------------------------------------------------------------------------------
// Line information and entities.

void DebugInfoData::insertLabels(a_source_position position, BasicBlock *block) {
  // There may be no inserter, and a position without a sequence number has no line to look up;
  // both leave the block unchanged.
  IntrinsicWithLabelInserter *labels = theLabelInserter();
  if (labels == nullptr || position.seq == 0)
    return;
  unsigned long line = 0;
  a_boolean at_end = false;
  if (a_source_file *file = seq_to_source_file_and_line(position.seq, &line, &at_end, 1))
    labels->insertAt(file, line, block);
}

// Marks the start of a source line in `current`. The call is appended at the end of the block, so
// it must come before the block's terminator.
void DebugInfoData::emitStopPoint(a_source_position position, BasicBlock *current) {
  CONV_CHECK(current != nullptr, "currentBBがNULL");
  CONV_CHECK(routine_ != nullptr, "routine_がNULL");
  // Compiler-generated routines get no line marks. With full debug, neither does a routine that
  // has no debug entry and no debug offset.
  if (routine_->compiler_generated || (fullDebug_ && routine_->source_corresp.debug_entry == nullptr &&
                                       routine_->source_corresp.debug_offset == 0))
    return;
  unsigned long line = 0;
  Constant *unit = compileUnitAt(position, &line);
  if (unit == nullptr)
    return;
  // Several statements on one line need only one mark. The comparison is with the last mark
  // emitted in this function, whichever block it went into.
  if (unit == lastUnit_ && line == lastLine_)
    return;
  LLVMContext &context = module_->getContext();
  Type *i32 = Type::getInt32Ty(context);
  PointerType *descType = PointerType::getUnqual(StructType::get(context));
  Function *stoppoint = intrinsic("llvm.dbg.stoppoint", {i32, i32, descType});
  // The arguments are the line, a column of 0 and the unit.
  CallInst::Create(stoppoint, {ConstantInt::get(i32, line), ConstantInt::get(i32, 0), unit}, "", current);
  lastUnit_ = unit;
  lastLine_ = line;
  // Reached only when a new mark was emitted, so the labels follow the line's marker and are not
  // requested again for further statements on that line.
  insertLabels(position, current);
}

void DebugInfoData::beginFunction(BasicBlock *entry) {
  CONV_CHECK(entry != nullptr, "currentBBがNULL");
  CONV_CHECK(routine_ != nullptr, "routine_がNULL");
  // Reset before the early return below: a routine that is not described then has no current
  // subprogram, which makes endFunction do nothing. Clearing the last unit and line lets the first
  // statement get a mark even if the previous function ended on the same line.
  currentSubprogram_ = nullptr;
  lastUnit_ = nullptr;
  lastLine_ = 0;
  if (routine_->compiler_generated || !described(routine_->source_corresp))
    return;
  LLVMContext &context = module_->getContext();
  Type *i32 = Type::getInt32Ty(context);
  Type *i1 = Type::getInt1Ty(context);
  PointerType *descType = PointerType::getUnqual(StructType::get(context));
  unsigned long line = 0;
  Constant *unit = compileUnitAt(routine_->source_corresp.decl_position, &line);
  unsigned long endLine = 0;
  Constant *endUnit = compileUnitAt(bodyEnd_, &endLine);
  // The routine's type may be wrapped in type references; the return type can be read only from
  // the underlying routine type.
  a_type *routineType = KdxUtil::skipTypeRefs(routine_->type);
  CONV_CHECK(routineType->kind == tk_routine, "関数タイプが関数型でない");
  Constant *none = ConstantPointerNull::get(descType);
  // Null for a void function and written as a null descriptor below.
  Constant *result = typeDescFor(routineType->variant.routine.return_type, unit);
  const char *name = routine_->source_corresp.source_name != nullptr ? routine_->source_corresp.source_name
                                                                     : routine_->source_corresp.name;
  const char *display = routine_->source_corresp.name != nullptr ? routine_->source_corresp.name : "";
  // Carries three names: the source name, the current front-end name and the name in the IR. The
  // end position comes from setRoutine, so the whole line range is known before the body is
  // converted.
  Constant *subprogram = descriptor(
      "llvm.dbg.subprogram", "llvm.dbg.subprogram.type",
      {ConstantInt::get(i32, kVersion6 + 0x2E), anchor("llvm.dbg.subprograms", 0x2E), unit != nullptr ? unit : none,
       text(name != nullptr ? name : ""), text(display), text(KdxDataAnalysisUtil::routineIRName(routine_)),
       unit != nullptr ? unit : none, ConstantInt::get(i32, line), result != nullptr ? result : none,
       ConstantInt::get(i1, routine_->storage_class == sc_static), ConstantInt::get(i1, routine_->has_definition),
       endUnit != nullptr ? endUnit : none, ConstantInt::get(i32, endLine)});
  // Becomes the scope that local variables name until endFunction pops it.
  contextStack_.push_back(subprogram);
  currentSubprogram_ = subprogram;
  CallInst::Create(intrinsic("llvm.dbg.func.start", {descType}), {subprogram}, "", entry);
  insertLabels(routine_->source_corresp.decl_position, entry);
  db1SymbolId(subprogram, routine_->source_corresp.debug_offset);
}

// Closes what beginFunction opened; without a current subprogram it returns at once. Both calls
// are appended to `current`, so this must run before the block gets its terminator.
void DebugInfoData::endFunction(BasicBlock *current) {
  CONV_CHECK(current != nullptr, "currentBBがNULL");
  if (currentSubprogram_ == nullptr || contextStack_.empty())
    return;
  // The closing line is marked before the region end, while the routine is still open.
  emitStopPoint(a_source_position{bodyEnd_.seq, 0}, current);
  LLVMContext &context = module_->getContext();
  PointerType *descType = PointerType::getUnqual(StructType::get(context));
  CallInst::Create(intrinsic("llvm.dbg.region.end", {descType}), {contextStack_.back()}, "", current);
  contextStack_.pop_back();
  currentSubprogram_ = nullptr;
}

void DebugInfoData::declareLocalVariable(Value *storage, a_variable *variable, BasicBlock *current) {
  CONV_CHECK(storage != nullptr, "valueがNULL");
  CONV_CHECK(variable != nullptr, "variableがNULL");
  CONV_CHECK(current != nullptr, "current_bbがNULL");
  // Locals are described only with full debug and only inside an open subprogram, since the
  // descriptor needs the top of contextStack_ as its scope.
  if (!fullDebug_ || !described(variable->source_corresp) || contextStack_.empty())
    return;
  LLVMContext &context = module_->getContext();
  Type *i32 = Type::getInt32Ty(context);
  PointerType *descType = PointerType::getUnqual(StructType::get(context));
  unsigned long line = 0;
  Constant *unit = compileUnitAt(variable->source_corresp.decl_position, &line);
  Constant *none = ConstantPointerNull::get(descType);
  Constant *type = typeDescFor(variable->type, unit);
  Constant *desc = descriptor(
      "llvm.dbg.variable", "llvm.dbg.variable.type",
      {ConstantInt::get(i32, kVersion6 + (variable->is_parameter ? kTagArgVariable : kTagAutoVariable)),
       contextStack_.back(), text(variable->source_corresp.name != nullptr ? variable->source_corresp.name : ""),
       unit != nullptr ? unit : none, ConstantInt::get(i32, line), type != nullptr ? type : none});
  // The declare routine takes its address as {}*, so storage of another pointer type gets a cast
  // instruction placed just before the call.
  Value *address = storage->getType() == descType ? storage : new BitCastInst(storage, descType, "", current);
  CallInst::Create(intrinsic("llvm.dbg.declare", {descType, descType}), {address, desc}, "", current);
  db1SymbolId(desc, variable->source_corresp.debug_offset);
}

void DebugInfoData::describeGlobalVariable(GlobalVariable *global, a_variable *variable) {
  CONV_CHECK(global != nullptr, "GVがNULL");
  CONV_CHECK(variable != nullptr, "variableがNULL");
  if (!described(variable->source_corresp))
    return;
  LLVMContext &context = module_->getContext();
  // Unlike locals, globals are described in the reduced mode too and need no open scope.
  Type *i32 = Type::getInt32Ty(context);
  Type *i1 = Type::getInt1Ty(context);
  PointerType *descType = PointerType::getUnqual(StructType::get(context));
  Constant *none = ConstantPointerNull::get(descType);
  unsigned long line = 0;
  Constant *unit = compileUnitAt(variable->source_corresp.decl_position, &line);
  Constant *type = typeDescFor(variable->type, unit);
  std::string name = variable->source_corresp.name != nullptr ? variable->source_corresp.name : "";
  // For a static local moved to file scope, the declared name and the current name differ: a
  // variable declared as "n" and renamed "n_1" is recorded with both, followed by the global's IR
  // name.
  const char *declared = declaredName(variable->source_corresp);
  Constant *desc = descriptor(
      "llvm.dbg.global_variable", "llvm.dbg.global_variable.type",
      {ConstantInt::get(i32, kVersion6 + 0x34), anchor("llvm.dbg.global_variables", 0x34),
       unit != nullptr ? unit : none, text(declared != nullptr ? declared : ""), text(name), text(global->getName().str()),
       unit != nullptr ? unit : none, ConstantInt::get(i32, line), type != nullptr ? type : none,
       ConstantInt::get(i1, variable->storage_class == sc_static),
       ConstantInt::get(i1, variable->storage_class != sc_extern), ConstantExpr::getBitCast(global, descType)});
  db1SymbolId(desc, variable->source_corresp.debug_offset);
}

// Ties a descriptor to its entity in the front end's debug file through one number, written on
// both sides. The number must not change between the two writes, so it is increased only at the
// end.
void DebugInfoData::db1SymbolId(Constant *symbol, unsigned long offset) {
  Type *i32 = Type::getInt32Ty(module_->getContext());
  DWARF2_set_symbol_id(nextSymbolId, offset);
  Constant *main = mainFile_ != nullptr ? compileUnitFor(mainFile_)
                                        : ConstantPointerNull::get(cast<PointerType>(symbol->getType()));
  // The result is not needed: creating the global already puts it into the module, and nothing
  // else refers to it.
  descriptor("llvm.dbg.db1_symbol_id", "llvm.dbg.db1_symbol_id.type",
             {ConstantInt::get(i32, kVersion6 + kTagSymbolId), anchor("llvm.dbg.db1_symbol_ids", kTagSymbolId), main,
              ConstantInt::get(i32, nextSymbolId), symbol});
  ++nextSymbolId;
}

} // namespace llvm
