/*
 * Answers questions about front-end types and variables and makes up the IR names of variables and
 * routines. The type queries look through typedefs and type references, and for const, volatile
 * and evenaccess they go down to the element type of an array. A name starts from the source name
 * or a numbered substitute, and static entities get a decoration chosen by target_family. Variable
 * names use counters shared across calls, so the first name made for a variable is kept in
 * ObjectManage::variableNames and handed back on later requests.
 */
#include "bitcodeconv/KdxUtil.h"

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/ObjectManage.h"
#include "fe_options.h"
#include "srcpos.h"
#include "target.h"
#include "types.h"

namespace llvm {

namespace {

// The naming counters of the families (VT "$", QK500/GKP ".", ZM16 "@"), from 1.
unsigned vtCounter = 1;
unsigned dotCounter = 1;
unsigned atCounter = 1;

// Gives an empty string when no module or function is current. Otherwise the pointer leads into
// the function's own name, so copy it before the function is renamed or removed.
const char *currentFunctionName() {
  BitcodeControlData *module = theModule();
  if (module == nullptr || module->currentFunction() == nullptr)
    return "";
  return module->currentFunction()->getName().data();
}

} // namespace

KdxUtil::~KdxUtil() = default;

a_type *KdxUtil::skipTypeRefs(a_type *type) {
  CONV_CHECK(type != nullptr, "ノードポインタがNULL");
  return f_skip_typerefs(type);
}

// Strips each pointer level, not just one: int ** gives int, and a type that is no pointer comes
// back without its type references.
a_type *KdxUtil::pointedToBase(a_type *type) {
  a_type *t = skipTypeRefs(type);
  while (t->kind == tk_pointer)
    t = skipTypeRefs(t->variant.pointer.type);
  return t;
}

// skip_typedefs is used here because the typeref that carries the qualifiers must survive to be
// read; skipTypeRefs would remove it. For const int[4] the element type answers.
bool KdxUtil::isConstQualified(a_type *type) {
  CONV_CHECK(type != nullptr, "ノードポインタがNULL");
  a_type *t = skip_typedefs(type);
  if (t->kind == tk_array)
    return isConstQualified(t->variant.array.element_type);
  if (t->kind == tk_typeref)
    return (get_type_qualifiers(t, true) & TQ_CONST) != 0;
  return false;
}

bool KdxUtil::isVolatileQualified(a_type *type) {
  CONV_CHECK(type != nullptr, "ノードポインタがNULL");
  a_type *t = skip_typedefs(type);
  if (t->kind == tk_array)
    return isVolatileQualified(t->variant.array.element_type);
  if (t->kind == tk_typeref)
    return (get_type_qualifiers(t, true) & TQ_VOLATILE) != 0;
  return false;
}

bool KdxUtil::isConstNotVolatile(a_type *type) {
  return !isVolatileQualified(type) && isConstQualified(type);
}

bool KdxUtil::isRestrictQualified(a_type *type) {
  CONV_CHECK(type != nullptr, "ノードポインタがNULL");
  if (type->kind == tk_typeref || type->kind == tk_array)
    return (get_type_qualifiers(type, true) & TQ_RESTRICT) != 0;
  return false;
}

bool KdxUtil::isEvenaccessQualified(a_type *type) {
  CONV_CHECK(type != nullptr, "ノードポインタがNULL");
  a_type *t = skip_typedefs(type);
  if (t->kind == tk_array)
    return isEvenaccessQualified(t->variant.array.element_type);
  if (t->kind == tk_typeref)
    return (get_type_qualifiers(t, true) & TQ_EVENACCESS) != 0;
  return false;
}

// An explicit near or far qualifier wins. Without one, a routine type follows far_code_pointers,
// and a data type is an error.
bool KdxUtil::isNearAccess(a_type *type) {
  CONV_CHECK(type != nullptr, "ノードポインタがNULL");
  a_type_qualifier_set qualifiers = get_type_qualifiers_with_near_far(type);
  if ((qualifiers & TQ_NEAR_FAR) != 0)
    return (qualifiers & TQ_NEAR) != 0;
  if (skipTypeRefs(type)->kind == tk_routine)
    return !far_code_pointers;
  CONV_FAIL("near/far領域情報がない");
}

bool KdxUtil::isSignedIntegerKind(int kind) {
  CONV_CHECK(kind >= 0 && kind < number_of_integer_kinds, "予期せぬKDX型情報");
  return int_kind_is_signed[kind] != 0;
}

bool KdxUtil::isSignedIntegerType(a_type *type) {
  a_type *t = skipTypeRefs(type);
  return t->kind == tk_integer && isSignedIntegerKind(t->variant.integer.int_kind);
}

std::string KdxUtil::irBaseName(const a_source_correspondence &entity, const void *key) {
  if (entity.name != nullptr && entity.name[0] != '\0')
    return entity.name;
  return "__T" + std::to_string(unique_number_for_entity(const_cast<void *>(key)));
}

bool KdxUtil::needsWritableStorage(a_variable *variable) {
  CONV_CHECK(variable != nullptr, "ノードポインタがNULL");
  a_type *type = skipTypeRefs(variable->type);
  while (type->kind == tk_array)
    type = skipTypeRefs(type->variant.array.element_type);
  if ((type->kind == tk_class || type->kind == tk_struct || type->kind == tk_union) &&
      type->variant.class_struct_union.writable_storage)
    return true;
  if (variable->writable_storage)
    return true;
  if (variable->init_kind == initk_dynamic && variable->initializer.ptr == nullptr)
    return true;
  if (type->kind == tk_void)
    return variable->storage_class == sc_extern;
  return false;
}

// A std::list does not move its elements as it grows, so each returned pointer stays valid as long
// as this object lives.
const char *KdxUtil::normalizeFilePath(const char *path) {
  CONV_CHECK(path != nullptr, "ポインタがNULL");
  // Paths are POSIX paths: "/" stays the separator and there are no drive letters.
  paths_.push_back(path);
  return paths_.back().c_str();
}

// The lookup must come first, because building the name again would take another counter value and
// give the variable a second name. On QK500 with dotCounter at 3, a local static x in function f
// becomes x.3.f and the counter moves to 4.
std::string KdxDataAnalysisUtil::variableIRName(a_variable *variable) {
  CONV_CHECK(variable != nullptr, "KDX情報のアドレス値が存在しない");
  std::string known = ObjectManage::variableNames.lookup(variable);
  if (!known.empty())
    return known;
  std::string name = irBaseName(variable->source_corresp, variable);
  // A static that every unit defines as one object keeps its own name.
  if (variable->storage_class == sc_static && !variable->moved_to_file_scope) {
    bool local = variable->source_corresp.is_local;
    switch (target_family) {
    case tf_vt:
      name = "_$" + name;
      if (local)
        name += "$" + std::to_string(vtCounter++);
      break;
    case tf_qk500:
    case tf_gkp:
      name += "." + std::to_string(dotCounter++);
      if (local)
        name += std::string(".") + currentFunctionName();
      break;
    case tf_zm16:
      name += "@" + std::to_string(atCounter++);
      if (local)
        name += std::string("@") + currentFunctionName();
      break;
    default:
      CONV_FAIL("サポートしていないCPU");
    }
  }
  ObjectManage::variableNames.add(variable, name);
  return name;
}

// The static suffix is fixed, so repeated calls give the same name without a lookup: f becomes _$f
// on VT, f.1 on QK500 and GKP, f@1 on ZM16.
std::string KdxDataAnalysisUtil::routineIRName(a_routine *routine) {
  CONV_CHECK(routine != nullptr, "KDX情報のアドレス値が存在しない");
  std::string name = irBaseName(routine->source_corresp, routine);
  if (routine->storage_class == sc_static) {
    switch (target_family) {
    case tf_vt:
      name = "_$" + name;
      break;
    case tf_qk500:
    case tf_gkp:
      name += ".1";
      break;
    case tf_zm16:
      name += "@1";
      break;
    default:
      CONV_FAIL("サポートしていないCPU");
    }
  }
  ObjectManage::routineNames.add(routine, name);
  return name;
}

} // namespace llvm
