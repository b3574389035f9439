/*
 * Drives the conversion of one unit's IL into a module: it sets up the module, converts the
 * routine scopes one after another and writes the result. initialize installs the module and the
 * optional trace and label objects as globals that other converters reach, so it has to come
 * before setUpModule, convertRoutines and writeBitcode. Each routine first gets a prologue that
 * gathers its signature, locals and return count, and only then its function and body.
 * blockScopes_ collects the scopes met on the way, both for completing local statics after the
 * last routine and for releasing a routine's memory early.
 */
#include "bitcodeconv/KDXDataAccess.h"
#include "mem.h"

#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/ConvertControl.h"
#include "bitcodeconv/ConvertParameterAttribute.h"
#include "bitcodeconv/ConvertType.h"
#include "bitcodeconv/DebugInfoData.h"
#include "bitcodeconv/FilePathInfo.h"
#include "bitcodeconv/FrontSectionInfo.h"
#include "bitcodeconv/IntrinsicWithLabelInserter.h"
#include "bitcodeconv/LLVMUtil.h"
#include "bitcodeconv/LexicalBlockManage.h"
#include "bitcodeconv/PragmaInfo.h"
#include "bitcodeconv/RoutineBody.h"
#include "bitcodeconv/SoftwareTrace.h"
#include "fe_options.h"
#include "il_scopes.h"
#include "srcpos.h"
#include "corresp.h"

namespace llvm {

KDXDataAccess::KDXDataAccess() : header_(&il_header) {
  bool optimising = optimize == 1 || optimize == 2; // "size" or "speed"
  switch (target_family) {
  case tf_vt:
    // VT decides by the low three bits of its optimization record, the next two families by the
    // general optimize setting. GKP falls to the default and never shares array slots, which the
    // vector check in qualifiesForSharing relies on.
    reuseArrays_ = reuse_alloca_of_variable && (optimization_record.byte_a & 7) == 2;
    break;
  case tf_qk500:
  case tf_zm16:
    reuseArrays_ = reuse_alloca_of_variable && optimising;
    break;
  default:
    reuseArrays_ = false;
  }
}

KDXDataAccess::~KDXDataAccess() {
  // A global pointer is cleared only while it still refers to this object's member, so destroying
  // this object does not disconnect another one installed since.
  if (theModule() == &module_)
    setTheModule(nullptr);
  if (theSoftwareTrace() == trace_.get())
    setTheSoftwareTrace(nullptr);
  if (theLabelInserter() == labels_.get())
    setTheLabelInserter(nullptr);
}

void KDXDataAccess::initialize(LexicalBlockManage *blocks) {
  module_.resetAllocaPoint();
  setTheModule(&module_);
  blocks_ = blocks;
  // Software trace (QK500) and label-bound markers (not on GKP), when their files are given.
  if (target_family == tf_qk500 && check_exclusion_control_file != nullptr) {
    trace_ = std::make_unique<SoftwareTrace>();
    setTheSoftwareTrace(trace_.get());
  }
  // GKP is excluded here because the inserter's constructor accepts only the other three families
  // and would stop the conversion.
  if (target_family != tf_gkp && insert_intrinsic_with_label_file != nullptr) {
    labels_ = std::make_unique<IntrinsicWithLabelInserter>();
    setTheLabelInserter(labels_.get());
  }
}

void KDXDataAccess::setUpModule() {
  PragmaInfo::reset();
  module_.createModule();
  module_.setDataLayout();
  // Debug information is optional. It needs the module just created, so this cannot move above
  // createModule.
  if (DebugInfoData *debug = theDebugInfo()) {
    debug->setMainSourceFile(primary_source_file());
    debug->setModule(module_.getModule());
    debug->serializeCompileUnits();
  }
  FilePathInfo::createPathGlobals();
  FrontIopInfo::createCompileSourceType();
  CONV_CHECK(header_ != nullptr && header_->file_scope != nullptr, "*** p = NULL ***");
  // File-scope variables get their globals before any routine is converted, so the bodies find
  // them already present.
  registerStaticVariables(header_->file_scope->variables);
  PragmaInfo::createModulePragmas();
}

void KDXDataAccess::registerStaticVariables(a_variable *first) {
  // Variables that already have a global are passed over, so a list may be registered again. The
  // same function serves the file scope and the static variables of each routine scope.
  for (a_variable *variable = first; variable != nullptr; variable = variable->next)
    if (ObjectManage::globalVariables.lookup(variable) == nullptr)
      maps_.globalForVariable(variable);
}

Type *KDXDataAccess::convertType(a_type *type) {
  CONV_CHECK(type != nullptr, "*** p = NULL ***");
  return ConvertType().convert(type);
}

void KDXDataAccess::convertRoutines() {
  CONV_CHECK(header_ != nullptr, "*** p = NULL ***");
  bool active = blocks_ != nullptr && blocks_->isActive();
  // An inactive block manager is hidden from the other converters by installing null.
  setTheLexicalBlocks(active ? blocks_ : nullptr);
  bool release = routineRegionsReleasable();
  // Routine scopes are found through the table of IL scopes by memory region, from 2 up.
  for (a_region_number number = 2; number <= highest_used_region_number; ++number) {
    an_il_scope *scope = region_il_scope_table[number];
    // Regions without a scope, or whose scope is no function, are skipped.
    if (scope == nullptr || scope->kind != sck_function)
      continue;
    // Remembers where this routine's scopes begin in blockScopes_. If an earlier routine left 3
    // scopes there and this one adds 2, its own are those from index 3, and a release cuts the
    // list back to 3.
    size_t firstScope = blockScopes_.size();
    // The list must hold this routine's string literals alone, since releaseRoutineRegion uses it
    // to decide which entries to forget.
    ObjectManage::routineStringKeys.clear();
    convertRoutinePrologue(scope);
    registerStaticVariables(scope->variables);
    if (active) {
      blocks_->openRoutine(0);
      blocks_->setMode(1);
    }
    // The prologue has set this flag for a routine written wholly in assembler. Such a routine
    // gets no entry trace, no zeroed locals and no converted body, but its function is still
    // finished below.
    if (!module_.inlineAsmRoutine) {
      markRoutineEntry(scope->assoc.routine);
      theLLVMUtil().zeroInitLocals(scope->local_variables);
      convertBody(scope);
    }
    if (active)
      blocks_->closeRoutine(1);
    module_.finishFunction();
    // The body is complete: its local names move to the writer's side table.
    bitcode::takeLocalNames(*module_.currentFunction(), module_.sideTable());
    // Release comes last because finishing the function and moving its names are the final steps
    // for this routine; after it, the scope pointer must not be used.
    if (release)
      releaseRoutineRegion(number, firstScope);
  }
  // Local statics wait until all routines are converted. Released routines no longer have scopes
  // in this list, and they had no local statics to complete.
  for (an_il_scope *scope : blockScopes_) {
    CONV_CHECK(scope != nullptr, "*** p = NULL ***");
    for (a_local_static_init *local = scope->local_static_inits; local != nullptr; local = local->next)
      maps_.completeLocalStatic(local);
  }
  setTheLexicalBlocks(nullptr);
  // Only now is it certain which label positions no routine reached.
  if (labels_ != nullptr)
    labels_->reportUnreached();
  maps_.releaseStructMemberTypeInfos();
  maps_.releaseStructTypeInfos();
}

// The conversion is the last reader of the routine bodies of a C unit, so each body's
// memory region can go as soon as its routine is converted: the module then grows into the
// memory the bodies held. A C++ unit keeps them: the member functions of a local class,
// converted later, may read the enumerators of the routine that encloses the class; so do
// the units of a multi-unit compilation, whose entities correspond to one another.
bool KDXDataAccess::routineRegionsReleasable() const {
  // The unit records are gone by now (they lived in the general region): the flag says it.
  return language_mode != lm_cplusplus && !secondary_units_exist && !pch_mapped_memory;
}

// Gives back the memory region of the routine just converted, whose scopes are those of
// blockScopes_ from first on, unless one of them has local statics, whose initializers are
// completed after the last routine. The converter's maps forget what they hold under the
// routine's entities, so that no entity made later at the same address finds it.
void KDXDataAccess::releaseRoutineRegion(a_region_number region, size_t first) {
  // All scopes are tested before anything is erased, so a routine with a local static keeps both
  // its region and its map entries complete.
  for (size_t i = first; i < blockScopes_.size(); ++i)
    if (blockScopes_[i]->local_static_inits != nullptr)
      return;
  for (size_t i = first; i < blockScopes_.size(); ++i) {
    an_il_scope *scope = blockScopes_[i];
    for (a_variable *variable = scope->local_variables; variable != nullptr; variable = variable->next)
      ObjectManage::variableNames.erase(variable);
    for (a_variable *variable = scope->parameters; variable != nullptr; variable = variable->next)
      ObjectManage::variableNames.erase(variable);
  }
  // Only strings that lie in this region are forgotten. Others used by the routine outlive it, and
  // their globals can still be found by later routines.
  for (a_constant *string : ObjectManage::routineStringKeys)
    if (address_in_region(region, string))
      ObjectManage::stringGlobals.erase(string);
  ObjectManage::routineStringKeys.clear();
  // The scope pointers go before the memory they refer to; otherwise the loop over local statics
  // at the end of convertRoutines would read freed scopes.
  blockScopes_.resize(first);
  free_memory_region(region);
}

void KDXDataAccess::convertRoutinePrologue(an_il_scope *scope) {
  CONV_CHECK(scope != nullptr, "scopeがNULL");
  // These tables and counters describe a single routine. Leftovers would mix in the previous
  // routine's variables, and an entry in freeArrays_ would offer an array slot belonging to
  // another function.
  ObjectManage::localVariables.clear();
  ObjectManage::farPointerPages.clear();
  ObjectManage::returnSlots.clear();
  module_.setReturnCount(0);
  module_.clearReusableTemps();
  freeArrays_.clear();
  FunctionConversionInfo info;
  std::vector<VariableConversionInfo> locals;
  convertSignature(scope, &info);
  // Runs before beginFunction, which needs the complete list of locals, and also counts the return
  // statements on the way.
  collectLocals(scope, &locals);
  if (DebugInfoData *debug = theDebugInfo()) {
    a_statement *body = scope->block_statement;
    a_block_supplement *extra = body != nullptr ? body->variant.block.extra_info : nullptr;
    // The end position of the body comes from the block's supplement; without one, 0 is passed.
    debug->setRoutine(scope->assoc.routine, a_source_position{extra != nullptr ? extra->end_position : 0, 0});
  }
  module_.beginFunction(&info, &locals);
  a_routine *routine = scope->assoc.routine;
  PragmaInfo::createFamilyRoutinePragma(routine, module_.currentFunction());
  PragmaInfo::createDefinitionPragmas(routine, scope, module_.currentFunction());
}

void KDXDataAccess::convertSignature(an_il_scope *scope, FunctionConversionInfo *info) {
  CONV_CHECK(scope != nullptr, "scopeがNULL");
  CONV_CHECK(info != nullptr, "funcInfoがNULL");
  module_.clearRoutineFlags();
  a_routine *routine = scope->assoc.routine;
  CONV_CHECK(routine != nullptr, "routineがNULL");
  PragmaInfo::setRoutineConversionFlags(routine);
  info->sectionName = FrontSectionInfo::routineSection(routine);
  info->name = KdxDataAnalysisUtil::routineIRName(routine);
  a_type *routine_type = KdxUtil::skipTypeRefs(routine->type);
  CONV_CHECK(routine_type->kind == tk_routine && routine_type->variant.routine.return_type != nullptr,
             "*** p = NULL ***");
  info->returnType = routine_type->variant.routine.return_type;
  Type *result = convertType(info->returnType);
  // A struct result is returned through an extra first parameter and the IR function becomes void.
  // info->returnType still keeps the source type.
  if (result->isStructTy()) {
    VariableConversionInfo hidden;
    hidden.name = "agg.result";
    hidden.irType = result;
    info->parameters.push_back(hidden);
    info->returnIRType = Type::getVoidTy(module_.getContext());
  } else {
    info->returnIRType = result;
  }
  // ZM16 adds the page parameter after a possible agg.result and before the declared ones: a
  // struct-returning f(int x) gets agg.result, pageNo, x. Code that maps parameters by position
  // has to allow for this.
  if (target_family == tf_zm16) {
    VariableConversionInfo page;
    page.name = "pageNo";
    page.irType = Type::getInt8Ty(module_.getContext());
    page.isHidden = true;
    info->parameters.push_back(page);
  } else if (target_family != tf_qk500 && target_family != tf_vt && target_family != tf_gkp) {
    CONV_FAIL("未対応のCPU種別");
  }
  collectVariables(scope->parameters, &info->parameters);
  a_routine_type_supplement *extra = routine_type->variant.routine.extra_info;
  // The supplement may be absent, and the routine then counts as neither variadic nor old style.
  info->isVarArg = extra != nullptr && extra->has_ellipsis;
  info->isOldStyle = extra != nullptr && extra->old_style_definition;
  ConvertParameterAttribute attributes;
  attributes.fromRoutineType(routine->type, info->parameterAttributes);
  attributes.fromRoutine(routine, info->parameterAttributes);
  info->internalLinkage = routine->storage_class == sc_static;
}

void KDXDataAccess::collectVariables(a_variable *first, std::vector<VariableConversionInfo> *target) {
  CONV_CHECK(target != nullptr, "variableInfosがNULL");
  for (a_variable *variable = first; variable != nullptr; variable = variable->next) {
    CONV_CHECK(variable->type != nullptr, "*** p = NULL ***");
    VariableConversionInfo info;
    info.name = KdxDataAnalysisUtil::variableIRName(variable);
    info.irType = convertType(variable->type);
    info.alignment = KdxUtil::skipTypeRefs(variable->type)->alignment;
    info.variable = variable;
    target->push_back(info);
  }
}

void KDXDataAccess::collectLocals(an_il_scope *scope, std::vector<VariableConversionInfo> *list) {
  CONV_CHECK(scope != nullptr, "scopeがNULL");
  // The routine's own scope is pushed first, ahead of the nested scopes that the walk below adds.
  blockScopes_.push_back(scope);
  collectVariables(scope->local_variables, list);
  a_statement *body = scope->block_statement;
  CONV_CHECK(body != nullptr && body->kind == stmk_block, "kind不正");
  // The body's statements are walked directly instead of through prescanBlock. The outermost
  // locals are thus collected once, and their arrays never enter the free list, as they live for
  // the whole routine.
  for (a_statement *statement = body->variant.block.statements; statement != nullptr; statement = statement->next)
    prescanStatement(statement, list);
}

// Walks the statement tree before any code is generated, collecting the locals of nested scopes
// and counting returns. Statement kinds that hold neither are listed explicitly, so an unknown
// kind fails instead of losing its locals silently.
void KDXDataAccess::prescanStatement(a_statement *statement, std::vector<VariableConversionInfo> *list) {
  CONV_CHECK(statement != nullptr, "stmtがNULL");
  switch (statement->kind) {
  case stmk_expr:
  case stmk_goto:
  case stmk_label:
  case stmk_init:
  case stmk_decl:
  case stmk_empty:
    break;
  case stmk_if:
    if (statement->variant.if_stmt.then_statement != nullptr)
      prescanStatement(statement->variant.if_stmt.then_statement, list);
    if (statement->variant.if_stmt.else_statement != nullptr)
      prescanStatement(statement->variant.if_stmt.else_statement, list);
    break;
  case stmk_while:
  case stmk_do:
    if (statement->variant.loop.body != nullptr)
      prescanStatement(statement->variant.loop.body, list);
    break;
  case stmk_for: {
    a_for_loop_supplement *extra = statement->variant.for_loop.extra_info;
    an_il_scope *init_scope = extra != nullptr ? extra->init_scope : nullptr;
    // The scope of the for-init stays open while the body is walked, so an array in the body
    // cannot take the slot of one declared in the loop header.
    openScopeLocals(init_scope, list);
    if (statement->variant.for_loop.body != nullptr)
      prescanStatement(statement->variant.for_loop.body, list);
    closeScopeLocals(init_scope);
    break;
  }
  case stmk_return:
    // The count starts from the 0 set in the prologue and is complete by the time beginFunction
    // runs.
    module_.countReturn();
    break;
  case stmk_block:
    prescanBlock(statement, list);
    break;
  case stmk_switch:
    if (statement->variant.switch_stmt.body != nullptr)
      prescanStatement(statement->variant.switch_stmt.body, list);
    // Statements may hang on the body or on the clauses, so both are walked.
    for (a_switch_clause *clause = statement->variant.switch_stmt.clauses; clause != nullptr;
         clause = clause->next)
      for (a_statement *inner = clause->statements; inner != nullptr; inner = inner->next)
        prescanStatement(inner, list);
    break;
  default:
    CONV_FAIL(" *** unsupported statement kind ***");
  }
}

void KDXDataAccess::prescanBlock(a_statement *statement, std::vector<VariableConversionInfo> *list) {
  CONV_CHECK(statement != nullptr, "stmtがNULL");
  CONV_CHECK(list != nullptr, "variableInfosがNULL");
  CONV_CHECK(statement->kind == stmk_block, "kind不正");
  a_block_supplement *extra = statement->variant.block.extra_info;
  an_il_scope *scope = extra != nullptr ? extra->scope : nullptr;
  // Opening before and closing after the inner statements makes arrays available to later sibling
  // blocks only, never to nested ones.
  openScopeLocals(scope, list);
  for (a_statement *inner = statement->variant.block.statements; inner != nullptr; inner = inner->next)
    prescanStatement(inner, list);
  closeScopeLocals(scope);
}

// The locals of a block's scope (or of a C++ for-init scope) join the routine's list; with
// array sharing, an array may take the slot of one whose scope has ended.
void KDXDataAccess::openScopeLocals(an_il_scope *scope, std::vector<VariableConversionInfo> *list) {
  if (scope == nullptr)
    return;
  std::vector<VariableConversionInfo> block_locals;
  blockScopes_.push_back(scope);
  collectVariables(scope->local_variables, &block_locals);
  if (reuseArrays_) {
    for (VariableConversionInfo &info : block_locals) {
      std::vector<a_variable *> *free = findFreeArray(info.irType, info.variable);
      if (free != nullptr && !free->empty()) {
        // Taking the partner out of the free list keeps two live arrays from getting the same
        // slot. In { int a[4]; } { int b[4]; } { int c[4]; } b takes the slot of a, and when b's
        // block ends b itself becomes free, so c names b as its partner.
        info.slotPartner = free->front();
        free->erase(free->begin());
      }
    }
  }
  list->insert(list->end(), block_locals.begin(), block_locals.end());
}

// Each qualifying array of the scope becomes free, including one that had itself borrowed a slot;
// this continues the chain of partners.
void KDXDataAccess::closeScopeLocals(an_il_scope *scope) {
  if (reuseArrays_ && scope != nullptr)
    for (a_variable *variable = scope->local_variables; variable != nullptr; variable = variable->next)
      releaseArray(variable);
}

namespace {

// Both taking and releasing a slot ask this test, so an array that may not share neither borrows a
// slot nor offers its own. Volatile elements are excluded, and on VT also those with the
// evenaccess qualifier.
bool qualifiesForSharing(a_variable *variable) {
  a_type *type = KdxUtil::skipTypeRefs(variable->type);
  if (type->kind != tk_array)
    return false;
  CONV_CHECK(!(target_family == tf_gkp && type->variant.array.is_vector), "ベクタ型は未対応");
  if (KdxUtil::isVolatileQualified(type->variant.array.element_type))
    return false;
  if (target_family == tf_vt && KdxUtil::isEvenaccessQualified(type->variant.array.element_type))
    return false;
  return true;
}

} // namespace

std::vector<a_variable *> *KDXDataAccess::findFreeArray(Type *type, a_variable *variable) {
  CONV_CHECK(variable != nullptr, "variableがNULL");
  CONV_CHECK(type != nullptr, "TyがNULL");
  if (!qualifiesForSharing(variable))
    return nullptr;
  a_type *plain = KdxUtil::skipTypeRefs(variable->type);
  // The key is the IR type together with the constness of the elements: int[4] and const int[4] do
  // not share, nor do int[4] and int[5]. The list found may be empty, because used-up entries stay
  // in the map, so callers test for that as well as for null.
  auto found = freeArrays_.find({type, KdxUtil::isConstQualified(plain->variant.array.element_type)});
  return found == freeArrays_.end() ? nullptr : &found->second;
}

void KDXDataAccess::releaseArray(a_variable *variable) {
  CONV_CHECK(variable != nullptr, "variableがNULL");
  if (!qualifiesForSharing(variable))
    return;
  a_type *plain = KdxUtil::skipTypeRefs(variable->type);
  // The key must be built just as in findFreeArray, or a released array would never be found. The
  // subscript creates the list on first use.
  freeArrays_[{convertType(variable->type), KdxUtil::isConstQualified(plain->variant.array.element_type)}]
      .push_back(variable);
}

void KDXDataAccess::markRoutineEntry(a_routine *routine) {
  if (trace_ == nullptr)
    return;
  bool traced = SoftwareTrace::isTracedRoutine(routine);
  // The exit tag is set for every routine, to -1 for an untraced one, so that it does not inherit
  // the tag of the routine before.
  trace_->currentExitTag = traced ? trace_->tagOf(SoftwareTrace::Exit, routine) : -1;
  int entry = traced ? trace_->tagOf(SoftwareTrace::Entry, routine) : -1;
  // A tag of 0 is a valid one; only negative values mean that there is no entry trace.
  if (entry >= 0)
    theLLVMUtil().traceCall(nullptr, entry);
}

void KDXDataAccess::convertBody(an_il_scope *scope) {
  CONV_CHECK(scope != nullptr, "scopeがNULL");
  // A fresh context for each routine, so no conversion state passes from one body to the next.
  Context context;
  context.setNode(scope);
  convertRoutineBody(&context, blocks_);
}

void KDXDataAccess::writeBitcode(const char *file_name) {
  module_.writeBitcode(file_name);
  // The module is released directly after writing, so anything that reads or changes it has to run
  // before this call.
  module_.releaseModule();
}

void KDXDataAccess::finish() {
  // Clears only the module pointer; the trace and label pointers stay set until the destructor.
  setTheModule(nullptr);
}

} // namespace llvm
