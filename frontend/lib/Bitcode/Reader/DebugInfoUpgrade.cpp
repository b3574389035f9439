/*
 * Rebuilds old debug information, held in constant globals and in calls that point to them, as
 * LLVM 14 metadata. The old routines are renamed first, then the single compile unit is made,
 * because files fall back on it and global variables are placed in it. Globals and function bodies
 * follow, turning descriptors into files and types on demand through two caches keyed by the
 * descriptor global. The old records go last, since the earlier steps read their initializers.
 * What is deleted also leaves the print notes, which are keyed by address.
 */
#include "lib/Bitcode/Reader/DebugInfoUpgrade.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <llvm/BinaryFormat/Dwarf.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/DIBuilder.h>
#include <llvm/IR/DebugInfoMetadata.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/GlobalVariable.h>
#include <llvm/IR/InstIterator.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/IntrinsicInst.h>
#include <llvm/IR/Module.h>

#include "lib/Bitcode/Reader/BitcodeReader.h"

using namespace llvm;

namespace bitcode {
namespace {

constexpr unsigned kVersion6 = 0x60000;

// One descriptor: the initializer of a descriptor global.
class Desc {
public:
  // Takes null, a cast pointer or any other value. Unless it leads to a global with a struct
  // initializer, the descriptor is invalid and its fields read as 0, empty or null. An all-zero
  // struct is invalid too, as LLVM holds it as a ConstantAggregateZero and not as a
  // ConstantStruct.
  explicit Desc(const Value *value) {
    if (value == nullptr)
      return;
    global_ = dyn_cast<GlobalVariable>(value->stripPointerCasts());
    if (global_ != nullptr && global_->hasInitializer())
      fields_ = dyn_cast<ConstantStruct>(global_->getInitializer());
  }
  bool valid() const { return fields_ != nullptr && fields_->getNumOperands() > 0; }
  const GlobalVariable *key() const { return global_; }
  // Field 0 holds the tag plus the version, so 0x60011 gives 0x11. A missing field reads as 0 and
  // wraps to 0xFFFA0000, which matches no tag tested here.
  unsigned tag() const { return static_cast<unsigned>(number(0) - kVersion6); }
  uint64_t number(unsigned i) const {
    auto *c = field<ConstantInt>(i);
    return c != nullptr ? c->getZExtValue() : 0;
  }
  int64_t signedNumber(unsigned i) const {
    auto *c = field<ConstantInt>(i);
    return c != nullptr ? c->getSExtValue() : 0;
  }
  // Follows the pointer in field i to a string global and drops the closing zero byte. A null
  // pointer and a global that holds no string both give "", so callers cannot tell a missing name
  // from an empty one.
  std::string text(unsigned i) const {
    const Constant *c = i < size() ? fields_->getOperand(i) : nullptr;
    if (c == nullptr || c->isNullValue())
      return "";
    auto *global = dyn_cast<GlobalVariable>(c->stripPointerCasts());
    if (global == nullptr || !global->hasInitializer())
      return "";
    auto *data = dyn_cast<ConstantDataSequential>(global->getInitializer());
    if (data == nullptr || !data->isString())
      return "";
    return data->isCString() ? data->getAsCString().str() : data->getAsString().str();
  }
  Desc desc(unsigned i) const {
    const Constant *c = i < size() ? fields_->getOperand(i) : nullptr;
    return Desc(c != nullptr && !c->isNullValue() ? c : nullptr);
  }
  // Casts are stripped so that the result can be compared with a global's address, as
  // makeCompileUnit does.
  const Value *value(unsigned i) const {
    const Constant *c = i < size() ? fields_->getOperand(i) : nullptr;
    return c != nullptr && !c->isNullValue() ? c->stripPointerCasts() : nullptr;
  }
  std::vector<Desc> elements(unsigned i) const {
    std::vector<Desc> out;
    const Value *array = value(i);
    auto *global = dyn_cast_or_null<GlobalVariable>(array);
    if (global == nullptr || !global->hasInitializer())
      return out;
    auto *items = dyn_cast<ConstantArray>(global->getInitializer());
    if (items == nullptr)
      return out;
    // Null items stay in the list as invalid descriptors, so that positions hold; a subroutine
    // type needs this, because its first element is the return type. The other callers skip them.
    for (const Use &item : items->operands())
      out.emplace_back(cast<Constant>(item.get())->isNullValue() ? nullptr : item.get());
    return out;
  }

private:
  unsigned size() const { return fields_ != nullptr ? fields_->getNumOperands() : 0; }
  template <class T> const T *field(unsigned i) const {
    return i < size() ? dyn_cast<T>(fields_->getOperand(i)) : nullptr;
  }
  const GlobalVariable *global_ = nullptr;
  const ConstantStruct *fields_ = nullptr;
};

// Serves one module and one call of run(). unit_ is null until makeCompileUnit has run, and fileOf
// and describeGlobal depend on it.
class Upgrader {
public:
  Upgrader(Module &module, PrintNotes &notes) : module_(module), notes_(notes), builder_(module) {}

  bool run() {
    for (const char *name : {"llvm.dbg.stoppoint", "llvm.dbg.func.start", "llvm.dbg.region.end", "llvm.dbg.declare"}) {
      Function *function = module_.getFunction(name);
      // The front end's declare takes two pointers; LLVM 14's own takes metadata.
      if (function == nullptr || (function->arg_size() > 0 && function->getArg(0)->getType()->isMetadataTy()))
        continue;
      // Frees the name: insertDeclare needs LLVM's own llvm.dbg.declare, whose signature differs.
      // Existing calls refer to the function object and so follow the rename, while old_ keeps the
      // original name as the key for callOf.
      function->setName(std::string("qk.old.") + name);
      old_[name] = function;
    }
    for (GlobalVariable &global : module_.globals())
      if (global.getSection() == "llvm.metadata" && global.getName().startswith("llvm.dbg."))
        descriptors_.push_back(&global);
    // Nothing has been renamed or added at this point, so false means an unchanged module.
    if (old_.empty() && descriptors_.empty())
      return false;
    makeCompileUnit();
    for (GlobalVariable *global : descriptors_) {
      Desc desc(global);
      if (desc.valid() && desc.tag() == 0x34 && global->getName().startswith("llvm.dbg.global_variable"))
        describeGlobal(desc);
    }
    // insertDeclare may add a function to the module during this loop. It is a bare declaration,
    // so the test below passes over it.
    for (Function &function : module_)
      if (!function.isDeclaration())
        upgradeFunction(function);
    removeOldRecords();
    // Completes the nodes the builder has left open, such as the unit's lists, so nothing may be
    // built after it.
    builder_.finalize();
    if (module_.getModuleFlag("Dwarf Version") == nullptr)
      module_.addModuleFlag(Module::Warning, "Dwarf Version", 4);
    // Added only when absent, since a flag name may appear just once in a module. LLVM discards
    // debug info on reading when this flag is missing or has another version.
    if (module_.getModuleFlag("Debug Info Version") == nullptr)
      module_.addModuleFlag(Module::Warning, "Debug Info Version", DEBUG_METADATA_VERSION);
    return true;
  }

private:
  // The main unit is the one whose main-unit field names itself.
  void makeCompileUnit() {
    Desc main(nullptr);
    for (GlobalVariable *global : descriptors_) {
      Desc desc(global);
      if (!desc.valid() || desc.tag() != 0x11 || !global->getName().startswith("llvm.dbg.compile_unit"))
        continue;
      // The first unit found is the fallback when none names itself; a unit that does replaces it,
      // wherever it stands in the list.
      if (!main.valid())
        main = desc;
      if (desc.value(8) == global)
        main = desc;
    }
    // These defaults hold when there is no unit descriptor, for instance when only calls to the
    // old routines were found.
    unsigned language = dwarf::DW_LANG_C89;
    std::string name = module_.getSourceFileName(), directory, producer;
    if (main.valid()) {
      language = static_cast<unsigned>(main.number(2));
      name = main.text(3);
      directory = main.text(4);
      producer = main.text(5);
    }
    // DIBuilder allows one compile unit per builder, so the other unit descriptors live on just as
    // files, through fileOf.
    unit_ = builder_.createCompileUnit(language, builder_.createFile(name, directory), producer, false, "", 0);
    if (main.valid())
      files_[main.key()] = unit_->getFile();
  }

  // Maps a unit descriptor to its file; a missing one counts as the main unit's file, so the
  // result can be used without a null test.
  DIFile *fileOf(const Desc &unit) {
    if (!unit.valid())
      return unit_->getFile();
    auto found = files_.find(unit.key());
    if (found != files_.end())
      return found->second;
    DIFile *file = builder_.createFile(unit.text(3), unit.text(4));
    files_[unit.key()] = file;
    return file;
  }

  // Converts a type descriptor and, by recursion, the types it refers to. An invalid descriptor
  // gives null, which LLVM takes as void: a pointer whose field 9 is null becomes a void pointer.
  // A tag without a case below also gives null.
  DIType *typeOf(const Desc &desc) {
    if (!desc.valid())
      return nullptr;
    auto found = types_.find(desc.key());
    if (found != types_.end())
      return found->second;
    // Fields of every type: tag, context, name, file, line, size, align, offset, flags, then
    // the encoding (basic types) or the type derived from and the elements.
    unsigned tag = desc.tag();
    std::string name = desc.text(2);
    DIFile *file = fileOf(desc.desc(3));
    unsigned line = static_cast<unsigned>(desc.number(4));
    uint64_t size = desc.number(5);
    uint32_t align = static_cast<uint32_t>(desc.number(6));
    DIType *made = nullptr;
    switch (tag) {
    case dwarf::DW_TAG_base_type:
      made = builder_.createBasicType(name, size, static_cast<unsigned>(desc.number(9)));
      break;
    case dwarf::DW_TAG_pointer_type:
      made = builder_.createPointerType(typeOf(desc.desc(9)), size, align);
      break;
    case dwarf::DW_TAG_typedef:
      made = builder_.createTypedef(typeOf(desc.desc(9)), name, file, line, file);
      break;
    case dwarf::DW_TAG_const_type:
    case dwarf::DW_TAG_volatile_type:
    case dwarf::DW_TAG_restrict_type:
      made = builder_.createQualifiedType(tag, typeOf(desc.desc(9)));
      break;
    case dwarf::DW_TAG_structure_type:
    case dwarf::DW_TAG_union_type: {
      // Made without members first, because each member names the composite as its scope;
      // replaceArrays fills them in afterwards. For a struct holding a pointer to itself, the
      // pointer asks typeOf for the struct again and must find the entry stored below, or the
      // recursion would not end.
      DICompositeType *composite =
          tag == dwarf::DW_TAG_union_type
              ? builder_.createUnionType(file, name, file, line, size, align, DINode::FlagZero, DINodeArray())
              : builder_.createStructType(file, name, file, line, size, align, DINode::FlagZero, nullptr,
                                          DINodeArray());
      types_[desc.key()] = composite; // before the members, which may refer to it
      std::vector<Metadata *> members;
      for (const Desc &member : desc.elements(10)) {
        if (!member.valid())
          continue;
        DIType *memberType = typeOf(member.desc(9));
        uint64_t memberSize = member.number(5);
        uint64_t offset = member.number(7);
        DINode::DIFlags flags = DINode::FlagZero;
        bool bitField = memberType != nullptr && memberSize != 0 && memberSize != memberType->getSizeInBits();
        if (bitField)
          members.push_back(builder_.createBitFieldMemberType(composite, member.text(2), fileOf(member.desc(3)),
                                                              static_cast<unsigned>(member.number(4)), memberSize,
                                                              offset, offset & ~uint64_t(7), flags, memberType));
        else
          members.push_back(builder_.createMemberType(composite, member.text(2), fileOf(member.desc(3)),
                                                      static_cast<unsigned>(member.number(4)), memberSize,
                                                      static_cast<uint32_t>(member.number(6)), offset, flags,
                                                      memberType));
      }
      builder_.replaceArrays(composite, builder_.getOrCreateArray(members));
      return composite;
    }
    case dwarf::DW_TAG_enumeration_type: {
      std::vector<Metadata *> enumerators;
      // Enumerators have a shorter layout than types, with the name in field 1 and the value in
      // field 2. The value is read as signed, so -1 stays -1.
      for (const Desc &item : desc.elements(10))
        if (item.valid())
          enumerators.push_back(builder_.createEnumerator(item.text(1), item.signedNumber(2)));
      made = builder_.createEnumerationType(file, name, file, line, size, align,
                                            builder_.getOrCreateArray(enumerators), nullptr);
      break;
    }
    case dwarf::DW_TAG_array_type: {
      std::vector<Metadata *> ranges;
      // One range for each dimension, with both bounds included: 0 and 9 give a count of 9 - 0 + 1
      // = 10.
      for (const Desc &range : desc.elements(10))
        if (range.valid())
          ranges.push_back(builder_.getOrCreateSubrange(range.signedNumber(1),
                                                        range.signedNumber(2) - range.signedNumber(1) + 1));
      made = builder_.createArrayType(size, align, typeOf(desc.desc(9)), builder_.getOrCreateArray(ranges));
      break;
    }
    case dwarf::DW_TAG_subroutine_type: {
      std::vector<Metadata *> types;
      // Invalid elements are passed on as null types instead of being skipped; dropping a void
      // return type would turn the first parameter into the return type.
      for (const Desc &element : desc.elements(10))
        types.push_back(typeOf(element));
      made = builder_.createSubroutineType(builder_.getOrCreateTypeArray(types));
      break;
    }
    default:
      return nullptr;
    }
    types_[desc.key()] = made;
    return made;
  }

  void describeGlobal(const Desc &desc) {
    // tag, anchor, context, name, display name, linkage name, file, line, type, static,
    // definition, the global.
    auto *global = dyn_cast_or_null<GlobalVariable>(const_cast<Value *>(desc.value(11)));
    if (global == nullptr)
      return;
    std::string name = desc.text(3), linkage = desc.text(5);
    // A linkage name equal to the plain name adds nothing and is passed as empty.
    DIGlobalVariableExpression *expression = builder_.createGlobalVariableExpression(
        unit_, name, linkage == name ? "" : linkage, fileOf(desc.desc(6)), static_cast<unsigned>(desc.number(7)),
        typeOf(desc.desc(8)), desc.number(9) != 0, desc.number(10) != 0);
    global->addDebugInfo(expression);
  }

  // Returns the instruction as a call if it calls the old routine of that original name, else
  // null. It compares function objects, so a call to LLVM's own llvm.dbg.declare, which
  // insertDeclare creates under the same name, does not match.
  CallInst *callOf(Instruction &instruction, const char *name) {
    auto *call = dyn_cast<CallInst>(&instruction);
    auto found = old_.find(name);
    if (call == nullptr || found == old_.end() || call->getCalledFunction() != found->second)
      return nullptr;
    return call;
  }

  void upgradeFunction(Function &function) {
    DISubprogram *subprogram = nullptr;
    // The subprogram has to exist before the main walk, as the scope of its locations and
    // variables. The search covers the entry block only; if it finds no valid descriptor, the old
    // calls are still removed but no locations are set.
    for (Instruction &instruction : function.getEntryBlock())
      if (CallInst *start = callOf(instruction, "llvm.dbg.func.start")) {
        subprogram = makeSubprogram(function, Desc(start->getArgOperand(0)));
        break;
      }
    std::vector<Instruction *> dead;
    DILocation *location = nullptr;
    // Covers the instructions ahead of the first stoppoint with the function's own line. LLVM's
    // verifier wants a location on calls it could inline when both functions have debug info.
    if (subprogram != nullptr)
      location = DILocation::get(module_.getContext(), subprogram->getLine(), 0, subprogram);
    unsigned argument = 0;
    // Walks the blocks in layout order, and a location stays in force across block borders until
    // the next stoppoint. Old calls are only collected here, because erasing one would invalidate
    // the iteration.
    for (BasicBlock &block : function)
      for (Instruction &instruction : block) {
        if (CallInst *stop = callOf(instruction, "llvm.dbg.stoppoint")) {
          if (subprogram != nullptr) {
            auto *line = dyn_cast<ConstantInt>(stop->getArgOperand(0));
            auto *column = dyn_cast<ConstantInt>(stop->getArgOperand(1));
            DIFile *file = fileOf(Desc(stop->getArgOperand(2)));
            DIScope *scope = subprogram;
            // LLVM takes a location's file from its scope, so code from another file, such as an
            // included one, needs a scope of its own. DIFile nodes are uniqued, so comparing
            // pointers is enough.
            if (file != subprogram->getFile())
              scope = builder_.createLexicalBlockFile(subprogram, file);
            location = DILocation::get(module_.getContext(), line != nullptr ? line->getZExtValue() : 0,
                                       column != nullptr ? column->getZExtValue() : 0, scope);
          }
          dead.push_back(stop);
        } else if (callOf(instruction, "llvm.dbg.func.start") || callOf(instruction, "llvm.dbg.region.end")) {
          dead.push_back(&instruction);
        } else if (CallInst *declare = callOf(instruction, "llvm.dbg.declare")) {
          if (subprogram != nullptr)
            declareVariable(declare, subprogram, argument);
          dead.push_back(declare);
        } else if (location != nullptr && !instruction.getDebugLoc()) {
          instruction.setDebugLoc(location);
        }
      }
    for (Instruction *instruction : dead) {
      // Fetched before the call is erased. A declare's first operand is often a bitcast made only
      // for it, which can go once its last use is gone; operands of the other routines that are no
      // bitcast instructions are left alone.
      Value *storage = isa<CallInst>(instruction) && cast<CallInst>(instruction)->arg_size() > 0
                           ? cast<CallInst>(instruction)->getArgOperand(0)
                           : nullptr;
      forget(instruction);
      instruction->eraseFromParent();
      auto *cast = dyn_cast_or_null<BitCastInst>(storage);
      if (cast != nullptr && cast->use_empty()) {
        forget(cast);
        cast->eraseFromParent();
      }
    }
  }

  DISubprogram *makeSubprogram(Function &function, const Desc &desc) {
    if (!desc.valid())
      return nullptr;
    // tag, anchor, context, name, display name, linkage name, file, line, return type,
    // static, definition, end unit, end line.
    std::vector<Metadata *> types{typeOf(desc.desc(8))};
    for (Instruction &instruction : instructions(function))
      if (CallInst *declare = callOf(instruction, "llvm.dbg.declare")) {
        Desc variable(declare->getArgOperand(1));
        if (variable.valid() && variable.tag() == 0x101)
          types.push_back(typeOf(variable.desc(5)));
      }
    DIFile *file = fileOf(desc.desc(6));
    unsigned line = static_cast<unsigned>(desc.number(7));
    std::string name = desc.text(3), linkage = desc.text(5);
    DISubprogram::DISPFlags flags = DISubprogram::SPFlagDefinition;
    // Field 9 marks a static function, which LLVM records as local to the unit.
    if (desc.number(9) != 0)
      flags |= DISubprogram::SPFlagLocalToUnit;
    DISubprogram *subprogram = builder_.createFunction(
        file, name, linkage == name ? "" : linkage, file, line,
        builder_.createSubroutineType(builder_.getOrCreateTypeArray(types)), line, DINode::FlagPrototyped, flags);
    // Without this link the verifier would reject the function's locations, whose scope must lead
    // to the subprogram attached to the function.
    function.setSubprogram(subprogram);
    return subprogram;
  }

  void declareVariable(CallInst *declare, DISubprogram *subprogram, unsigned &argument) {
    // tag, context, name, file, line, type.
    Desc variable(declare->getArgOperand(1));
    // The caller erases the old declare in any case, so a variable without a valid descriptor just
    // loses its debug record.
    if (!variable.valid())
      return;
    // The new declare refers to the storage beneath the casts, which leaves the old bitcast
    // without users for upgradeFunction to erase.
    Value *storage = declare->getArgOperand(0)->stripPointerCasts();
    DIFile *file = fileOf(variable.desc(3));
    unsigned line = static_cast<unsigned>(variable.number(4));
    DIType *type = typeOf(variable.desc(5));
    // Parameters count from 1, hence the increment before use; automatic variables leave the
    // counter alone. The final true keeps the variable's record even if optimization removes its
    // storage.
    DILocalVariable *local =
        variable.tag() == 0x101
            ? builder_.createParameterVariable(subprogram, variable.text(2), ++argument, file, line, type, true)
            : builder_.createAutoVariable(subprogram, variable.text(2), file, line, type, true);
    // Goes in ahead of the old call, so the walk in upgradeFunction, already at that call, does
    // not meet it.
    builder_.insertDeclare(storage, local, builder_.createExpression(),
                           DILocation::get(module_.getContext(), line, 0, subprogram), declare);
  }

  // Must run before the value is erased: the notes are keyed by address, and a later value
  // allocated at the same address would inherit the stale entries.
  void forget(const Value *value) {
    notes_.attributes.erase(value);
    if (auto *instruction = dyn_cast<Instruction>(value))
      notes_.accessFlags.erase(instruction);
    if (auto *global = dyn_cast<GlobalValue>(value))
      notes_.linkageCodes.erase(global);
  }

  // The descriptors, their strings and arrays, and the old routines go once nothing uses them.
  void removeOldRecords() {
    // Descriptors refer to one another, and a main unit even to itself. Dropping all initializers
    // first breaks these cycles; otherwise none in a cycle would ever be free of uses.
    for (GlobalVariable *global : descriptors_)
      global->setInitializer(nullptr);
    std::vector<GlobalVariable *> strings;
    // Collected before anything is erased, so that the list of globals does not change under the
    // loop. llvm.used is kept out by name.
    for (GlobalVariable &global : module_.globals())
      if (global.getSection() == "llvm.metadata" && !global.getName().startswith("llvm.dbg.") &&
          global.getName() != "llvm.used")
        strings.push_back(&global);
    for (GlobalVariable *global : descriptors_) {
      // The struct constants that formed the initializers still count as users until they are
      // swept, so use_empty would otherwise stay false. A global with a real use left remains in
      // the module.
      global->removeDeadConstantUsers();
      if (global->use_empty()) {
        forget(global);
        global->eraseFromParent();
      }
    }
    for (GlobalVariable *global : strings) {
      global->removeDeadConstantUsers();
      if (global->use_empty()) {
        forget(global);
        global->eraseFromParent();
      }
    }
    // upgradeFunction has erased the direct calls, so a routine stays only if something else still
    // refers to it.
    for (auto &[name, function] : old_) {
      function->removeDeadConstantUsers();
      if (function->use_empty()) {
        forget(function);
        function->eraseFromParent();
      }
    }
  }

  Module &module_;
  PrintNotes &notes_;
  DIBuilder builder_;
  DICompileUnit *unit_ = nullptr;
  std::map<std::string, Function *> old_;
  std::vector<GlobalVariable *> descriptors_;
  // Keyed by descriptor global, so units or types reached from several places are converted once
  // and shared.
  std::map<const GlobalVariable *, DIFile *> files_;
  std::map<const GlobalVariable *, DIType *> types_;
};

} // namespace

bool upgradeDebugInfo(Module &module, PrintNotes &notes) { return Upgrader(module, notes).run(); }

} // namespace bitcode
