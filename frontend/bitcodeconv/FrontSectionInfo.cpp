/*
 * Computes the section descriptor string for variables, routines and constants on four target
 * families. The public methods test target_family and hand over to that family's helpers, with
 * QK500 handled in the method itself. For a variable the path is storage class, kind letter,
 * section name, alignment suffix, and then assemble, which joins the five fields. Names come from
 * the front end's registry by id, or from built-in defaults. There is no state here beyond
 * constant tables, but the results depend on the option globals.
 */
#include "bitcodeconv/FrontSectionInfo.h"

#include <cctype>

#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/KdxUtil.h"
#include "fe_options.h"
#include "section_table.h"

namespace llvm {

namespace {

// The values are used as numbers: they select the row in zm16Defaults and the slot in section_ids,
// and the value plus one is the ZM16 marker byte. Reordering them would break all three.
enum SectionClass { Text = 0, Const = 1, Data = 2, Bss = 3 };

// QK500 base section names by attribute index: data, bss, const, text.
struct AttributeRow {
  const char *data, *bss, *constant, *text;
};
// Index 0 serves all classes, 1 to 14 data and bss, 15 to 20 constants, 21 and 22 code. An empty
// string means that the attribute cannot hold that class.
const AttributeRow qk500Attributes[23] = {
    {"data", "bss", "const", "text"},  {"zdata", "zbss", "", ""},     {"zdata23", "zbss23", "", ""},
    {"data", "bss", "", ""},           {"tdata", "tdata", "", ""},    {"tdata4", "tbss4", "", ""},
    {"tdata5", "tbss5", "", ""},       {"tdata7", "tbss7", "", ""},   {"tdata8", "tbss8", "", ""},
    {"edata", "ebss", "", ""},         {"edata23", "ebss23", "", ""}, {"edata32", "ebss32", "", ""},
    {"sdata", "sbss", "", ""},         {"sdata23", "sbss23", "", ""}, {"sdata32", "sbss32", "", ""},
    {"", "", "pcconst16", ""},         {"", "", "pcconst23", ""},     {"", "", "pcconst32", ""},
    {"", "", "const", ""},             {"", "", "zconst", ""},        {"", "", "zconst23", ""},
    {"", "", "", "text"},              {"", "", "", "pctext"},
};

// Called once the other families have been tested, so a target without a branch in the caller
// stops here.
void requireQk500() {
  if (target_family != tf_qk500)
    CONV_FAIL("サポートしていないCPU");
}

// The user's name of a section id from the front end's section-name registry.
std::string userSectionName(long id) {
  // Id 0 means that no section was named; the empty result makes composeName start with the dot.
  if (id == 0)
    return "";
  int byte_order = 1;
  const char *name = section_name_for_id(static_cast<int>(id), &byte_order);
  return name != nullptr ? name : "";
}

SectionClass variableClass(a_variable *variable) {
  // Tested before the initialiser, so a const object without one is still Const. A const object
  // that needs writable storage is classed by init_kind instead.
  if (KdxUtil::isConstQualified(variable->type) && !KdxUtil::needsWritableStorage(variable))
    return Const;
  switch (variable->init_kind) {
  case initk_none:
  case initk_zero:
    return Bss;
  case initk_constant:
  case initk_local_static:
    return Data;
  default:
    CONV_FAIL("セクション種別が未確定");
  }
}

char kindLetter(SectionClass section_class, a_variable *variable) {
  switch (section_class) {
  case Const:
    return 'C';
  case Data:
    return 'D';
  case Bss:
    // Row 4 names both its data and bss sections "tdata", so an uninitialised variable defined
    // there is given the data letter. Extern ones keep 'B', and a null variable skips the
    // exception.
    if (variable != nullptr && variable->section_attribute_index == 4 && variable->storage_class != sc_extern)
      return 'D';
    return 'B';
  default:
    CONV_FAIL("セクション種別が不正");
  }
}

// Takes the letter rather than the class, so a Bss variable that kindLetter turned into 'D'
// follows stuff_data.
bool sortsByAlignment(char letter) {
  switch (letter) {
  case 'C':
    return stuff_const != 0;
  case 'D':
    return stuff_data != 0;
  case 'B':
    return stuff_bss != 0;
  default:
    CONV_FAIL("セクション種別文字が不正");
  }
}

// Builds user name, dot, base, alignment suffix and core suffix in that order. User name "foo",
// base "data", alignment 1 and core 2 give "foo.data_1.pm2" when multi_level is set. Callers that
// want no alignment suffix pass 0.
std::string composeName(long id, const std::string &base, long core, bool core_suffix, unsigned alignment) {
  std::string name = userSectionName(id);
  // A leading digit gets an underscore in front: "1sec" becomes "_1sec". The cast is needed
  // because isdigit is undefined for negative char values.
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])))
    name = "_" + name;
  name += "." + base;
  if (alignment == 1 || alignment == 2)
    name += "_" + std::to_string(alignment);
  if (core_suffix && multi_level != 0) {
    CONV_CHECK(core >= -1 && core <= 255, "コア番号が範囲外");
    // Core -1 stands for the section common to the cores and gives ".cmn".
    name += core == -1 ? ".cmn" : ".pm" + std::to_string(core);
  }
  return name;
}

std::string assemble(const std::string &kind, const std::string &endian, const std::string &name,
                     const std::string &alignment, const std::string &target_kind) {
  // No field may be empty, so callers write "X" where a field does not apply. Some of them also
  // rely on these checks to reject an unknown name or base.
  CONV_CHECK(!kind.empty(), "セクション記述子の種別が空");
  CONV_CHECK(!endian.empty(), "セクション記述子のエンディアンが空");
  CONV_CHECK(!name.empty(), "セクション記述子の名前が空");
  CONV_CHECK(!alignment.empty(), "セクション記述子のアライメントが空");
  CONV_CHECK(!target_kind.empty(), "セクション記述子のターゲット種別が空");
  return kind + "," + endian + "," + name + "," + alignment + "," + target_kind;
}

bool isDoubleType(a_type *type) {
  a_type *plain = KdxUtil::skipTypeRefs(type);
  // An array is judged by its element type, so double[4] counts as double.
  if (plain->kind == tk_array)
    plain = KdxUtil::skipTypeRefs(plain->variant.array.element_type);
  return plain->kind == tk_float && plain->variant.floating.float_kind != fk_float;
}

std::string upperHex(unsigned long value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  // The body runs at least once, so address 0 gives "0" and not an empty string. Digits are put in
  // front, lowest first: 0x1A0 becomes "1A0".
  do {
    text.insert(text.begin(), digits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return text;
}

// VT: the kind letter names the default sections; the byte order of a registered section
// that differs from the global one shows as a name suffix.
std::string vtVariableSection(a_variable *variable) {
  SectionClass section_class = variableClass(variable);
  char letter = kindLetter(section_class, variable);
  std::string kind(1, letter);
  bool global_little = little_endian != 0;
  // Here the address makes the name, for example "$ADDR_D_FF00", and the registry, alignment and
  // byte order suffixes are all passed over.
  if (variable->pragma_kind == 45)
    return assemble(kind, global_little ? "L" : "B",
                    "$ADDR_" + kind + "_" + upperHex(variable->absolute_address), "1", "X");
  long id = variable->section_ids[section_class == Const ? 1 : section_class == Data ? 2 : 3];
  std::string name = kind;
  bool little = global_little;
  if (id != 0) {
    // Starts as the global order, so a lookup that leaves it untouched causes no order suffix
    // below.
    int byte_order = global_little ? 1 : 0;
    const char *registered = section_name_for_id(static_cast<int>(id), &byte_order);
    CONV_CHECK(registered != nullptr, "セクション番号が不正");
    name = registered;
    little = byte_order == 1;
  }
  // Alignment 4 is the default and has no suffix. When sorting is on, a char variable in the
  // default data section becomes "D_1" with alignment 1.
  unsigned alignment = 4;
  if (sortsByAlignment(letter)) {
    alignment = KdxUtil::skipTypeRefs(variable->type)->alignment;
    // With dpfpu, doubles and arrays of them go to the "_8" section whatever alignment the type
    // records.
    if (dpfpu && isDoubleType(variable->type))
      alignment = 8;
    if (alignment == 1 || alignment == 2 || alignment == 8)
      name += "_" + std::to_string(alignment);
  }
  // Added after the alignment suffix: a big-endian section "sec" in a little-endian build, with
  // alignment 2, becomes "sec_2_B".
  if (global_little && !little)
    name += "_B";
  else if (!global_little && little)
    name += "_L";
  return assemble(kind, little ? "L" : "B", name, std::to_string(alignment), "X");
}

std::string vtRoutineSection(a_routine *routine) {
  std::string name = "P";
  if (routine->text_section_id != 0) {
    const char *registered = section_name_for_id(static_cast<int>(routine->text_section_id), nullptr);
    CONV_CHECK(registered != nullptr, "セクション番号が不正");
    name = registered;
  }
  return assemble("P", "X", name, "1", "X");
}

std::string vtConstantSection() {
  CONV_CHECK(section_names.literal != nullptr && *section_names.literal != '\0',
             "リテラルのセクション名が未設定");
  return assemble("C", "X", section_names.literal, "4", "L");
}

// ZM16 default names and target kinds by class and near/far/saddr index.
struct aZm16Default {
  const char *name;
  const char *kind;
};
// Rows follow SectionClass, columns are near, far and saddr. Code and constants have no saddr
// section, and zm16Default rejects those empty entries.
const aZm16Default zm16Defaults[4][3] = {
    {{".text", "TEXT"}, {".textf", "TEXTF"}, {"", ""}},
    {{".const", "CONST"}, {".constf", "CONSTF"}, {"", ""}},
    {{".data", "DATA"}, {".dataf", "DATAF"}, {".sdata", "SDATA"}},
    {{".bss", "BSS"}, {".bssf", "BSSF"}, {".sbss", "SBSS"}},
};

const aZm16Default &zm16Default(SectionClass section_class, int index) {
  const aZm16Default &entry = zm16Defaults[section_class][index];
  CONV_CHECK(*entry.name != '\0', "セクション名が空");
  return entry;
}

// The name of a ZM16 section id: the default of the class for ids up to 4, else the
// registered name (a leading class marker 0x01-0x04 standing for the default) with the
// suffix of the near/far/saddr index.
std::string zm16SectionName(long id, SectionClass section_class, int index) {
  // Runs even when a registered name is used, so an impossible class and index pair is rejected
  // for every id.
  const aZm16Default &fallback = zm16Default(section_class, index);
  if (id <= 4)
    return fallback.name;
  const char *registered = section_name_for_id(static_cast<int>(id), nullptr);
  CONV_CHECK(registered != nullptr, "セクション番号が不正");
  std::string name = registered;
  // The marker is replaced only if it matches this class: 0x03 followed by "abc" for far data
  // gives ".datafabc_f". A plain "foo" gives "foo_f". Default names returned above get no suffix.
  if (!name.empty() && name[0] == static_cast<char>(section_class + 1))
    name = fallback.name + name.substr(1);
  static const char *const suffixes[] = {"_n", "_f", "_s"};
  return name + suffixes[index];
}

int zm16VariableIndex(a_variable *variable) {
  // saddr takes precedence over the near or far property of the type.
  if (variable->is_saddr)
    return 2;
  return KdxUtil::isNearAccess(variable->type) ? 0 : 1;
}

std::string zm16VariableSection(a_variable *variable) {
  SectionClass section_class = variableClass(variable);
  // Derived straight from the class, so the section attribute exception in kindLetter does not
  // apply here.
  char letter = section_class == Const ? 'C' : section_class == Data ? 'D' : 'B';
  std::string kind(1, letter);
  int index = zm16VariableIndex(variable);
  const aZm16Default &fallback = zm16Default(section_class, index);
  if (variable->pragma_kind == 45)
    return assemble(kind, "L", fallback.name + std::string("_AT") + upperHex(variable->absolute_address), "1",
                    fallback.kind);
  long id = variable->section_ids[section_class];
  std::string name = zm16SectionName(id, section_class, index);
  // Two alignments exist here: 2 without a suffix, and 1 with "_1" when sorting is on and the type
  // allows it.
  unsigned alignment = 2;
  if (sortsByAlignment(letter) && KdxUtil::skipTypeRefs(variable->type)->alignment == 1) {
    name += "_1";
    alignment = 1;
  }
  return assemble(kind, "L", name, std::to_string(alignment), fallback.kind);
}

std::string zm16RoutineSection(a_routine *routine) {
  int index = KdxUtil::isNearAccess(routine->type) ? 0 : 1;
  return assemble("P", "X", zm16SectionName(routine->text_section_id, Text, index), "1",
                  zm16Default(Text, index).kind);
}

std::string zm16ConstSection(bool far, long id) {
  int index = far ? 1 : 0;
  return assemble("C", "X", zm16SectionName(id, Const, index), "2", zm16Default(Const, index).kind);
}

std::string zm16ConstantSection(a_constant *constant) {
  bool is_string = constant->kind == ck_string;
  // Strings and other constants have separate far switches. Just strings and aggregates carry a
  // section id; the rest use 0 and so the default name.
  bool far = (is_string ? far_string_literals : far_const_data) != 0;
  long id = is_string ? constant->variant.string.section_id
                      : constant->kind == ck_aggregate ? constant->variant.aggregate.section_id : 0;
  return zm16ConstSection(far, id);
}

// GKP: registered names, or the two defaults of constant and uninitialised data.
std::string gkpVariableSection(a_variable *variable) {
  SectionClass section_class = variableClass(variable);
  // The null variable switches off the attribute exception in kindLetter, so uninitialised data
  // stays 'B'.
  char letter = kindLetter(section_class, nullptr);
  long id = variable->section_ids[section_class];
  std::string name;
  if (id != 0) {
    const char *registered = section_name_for_id(static_cast<int>(id), nullptr);
    CONV_CHECK(registered != nullptr, "セクション番号が不正");
    name = registered;
  } else if (letter == 'C') {
    name = "uniform";
  } else if (letter == 'B') {
    name = "lwm_comm";
  } else {
    CONV_FAIL("GKPで初期値付き変数にセクション名がない");
  }
  return assemble(std::string(1, letter), "X", name, "X", "X");
}

std::string gkpRoutineSection(a_routine *routine) {
  // A routine the section state gave no id is in the default text section.
  long id = routine->text_section_id != 0 ? routine->text_section_id : current_section_for_kind(0);
  // An id without a registered name becomes an empty string, which assemble rejects.
  const char *registered = section_name_for_id(static_cast<int>(id), nullptr);
  return assemble("P", "X", registered != nullptr ? registered : "", "X", "X");
}

} // namespace

std::string FrontSectionInfo::variableSection(a_variable *variable) {
  CONV_CHECK(variable != nullptr, "variableがNULL");
  if (target_family == tf_vt)
    return vtVariableSection(variable);
  if (target_family == tf_zm16)
    return zm16VariableSection(variable);
  if (target_family == tf_gkp)
    return gkpVariableSection(variable);
  requireQk500();
  SectionClass section_class = variableClass(variable);
  char letter = kindLetter(section_class, variable);
  long index = variable->section_attribute_index;
  bool const_ok = index == 0 || (index >= 15 && index <= 20);
  bool data_ok = index >= 0 && index <= 14;
  // Besides matching attribute to class, this bounds the index to 0 through 20 before it is used
  // as a subscript.
  CONV_CHECK(section_class == Const ? const_ok : data_ok, "セクション属性が不正");
  const AttributeRow &row = qk500Attributes[index];
  std::string base = section_class == Const ? row.constant : section_class == Data ? row.data : row.bss;
  CONV_CHECK(!base.empty(), "セクション名が空");
  a_type *type = KdxUtil::skipTypeRefs(variable->type);
  // Without sorting, and for arrays when inlining_library is set, alignment is 4 and so adds no
  // suffix. Otherwise an uninitialised short in user section "foo" gives "B,L,foo.bss_2,2,bss".
  unsigned alignment = (!sortsByAlignment(letter) || (inlining_library && type->kind == tk_array))
                           ? 4
                           : type->alignment;
  long id = variable->section_ids[section_class == Const ? 1 : section_class == Data ? 2 : 3];
  std::string name = composeName(id, base, variable->core_number, true, alignment);
  return assemble(std::string(1, letter), "L", name, std::to_string(alignment), base);
}

std::string FrontSectionInfo::routineSection(a_routine *routine) {
  CONV_CHECK(routine != nullptr, "routineがNULL");
  if (target_family == tf_vt)
    return vtRoutineSection(routine);
  if (target_family == tf_zm16)
    return zm16RoutineSection(routine);
  if (target_family == tf_gkp)
    return gkpRoutineSection(routine);
  requireQk500();
  long index = routine->section_attribute_index;
  // Any other index leaves the base empty, and assemble then stops on the empty target kind.
  std::string base = index == 0 || index == 21 ? "text" : index == 22 ? "pctext" : "";
  std::string name = composeName(routine->text_section_id, base, routine->core_number, true, 0);
  return assemble("P", "X", name, "1", base);
}

std::string FrontSectionInfo::constantSection(a_constant *constant, bool no_core) {
  CONV_CHECK(constant != nullptr, "constantがNULL");
  if (target_family == tf_vt)
    return vtConstantSection();
  if (target_family == tf_zm16)
    return zm16ConstantSection(constant);
  requireQk500();
  bool is_string = constant->kind == ck_string;
  // Non-string constants have no attribute, id or core of their own and use 0 for each. In
  // multi-level mode that gives ".const.pm0", unless no_core drops the suffix.
  long index = is_string ? constant->variant.string.section_attribute_index : 0;
  CONV_CHECK(index == 0 || (index >= 15 && index <= 20), "セクション属性が不正");
  // pirod replaces just the default section; an explicit attribute index keeps its own.
  std::string base = pirod && index == 0 ? "pcconst32" : qk500Attributes[index].constant;
  CONV_CHECK(!base.empty(), "セクション名が空");
  long id = is_string ? constant->variant.string.section_id : 0;
  long core = is_string ? constant->variant.string.core_number : 0;
  std::string name = composeName(id, base, core, !no_core, 0);
  return assemble("C", "X", name, "4", base);
}

bool FrontSectionInfo::isLittleEndianSection(a_variable *variable) {
  // The offset works because the kind is a single letter followed by a comma. An 'X' descriptor,
  // as GKP variables have, counts as not little-endian.
  std::string descriptor = variableSection(variable);
  return parseEndian(descriptor.substr(2, 1)) == 'L';
}

char FrontSectionInfo::parseEndian(const std::string &letter) {
  CONV_CHECK(!letter.empty(), "エンディアン指定が空");
  CONV_CHECK(letter[0] == 'L' || letter[0] == 'B' || letter[0] == 'X', "エンディアン指定が不正");
  return letter[0];
}

// Uses the ZM16 naming without testing the target. Slot 1 is the value of Const, and ids up to 4
// give the default constant section.
std::string FrontSectionInfo::routineConstSection(a_routine *routine) {
  CONV_CHECK(routine != nullptr, "routineがNULL");
  return zm16ConstSection(far_const_data != 0, routine->section_ids[1]);
}

std::string FrontSectionInfo::farTextSectionDescriptor() {
  CONV_CHECK(target_family == tf_zm16, "Invalid mode.");
  // The same text that routineSection builds for a far routine with no section id of its own.
  return "P,X,.textf,1,TEXTF";
}

std::string FrontSectionInfo::pcTextSectionDescriptor() {
  CONV_CHECK(target_family == tf_qk500, "Invalid mode.");
  // Matches routineSection for attribute 22 without a user name or core suffix.
  return "P,X,.pctext,1,pctext";
}

} // namespace llvm
