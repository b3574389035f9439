// Reading the label file and inserting the label-bound markers.
#include "bitcodeconv/IntrinsicWithLabelInserter.h"

#include <cstdlib>
#include <fstream>

#include <llvm/IR/BasicBlock.h>
#include <llvm/IR/Constants.h>
#include <llvm/IR/GlobalVariable.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Module.h>

#include "bitcodeconv/BitcodeControlData.h"
#include "bitcodeconv/CodeFrame.h"
#include "bitcodeconv/ConvertCommonFunc.h"
#include "fe_options.h"
#include "lib/VMCore/TargetIntrinsics.h"
#include "srcpos.h"

namespace llvm {

namespace {

// Not owned here: KDXDataAccess holds the object, sets this pointer and clears it again before the
// object goes.
IntrinsicWithLabelInserter *currentInserter = nullptr;

// A label file the converter cannot use, as the tag file: 3089 with its name.
[[noreturn]] void refuseLabelFile() {
  ConvertCommonFunc::catastrophicError(3089, 0, insert_intrinsic_with_label_file, nullptr);
}

// A number: decimal, else hexadecimal (optional 0x); it must start with a digit.
unsigned long labelNumber(const std::string &text) {
  if (text.empty() || text[0] < '0' || text[0] > '9')
    refuseLabelFile();
  // Decimal is tried first, so "12" is 12 and never 18. Hexadecimal is used only when the decimal
  // reading leaves characters over: "1F" and "0x1F" both give 31. Anything left after that refuses
  // the file.
  char *end = nullptr;
  unsigned long value = std::strtoul(text.c_str(), &end, 10);
  if (*end != '\0') {
    value = std::strtoul(text.c_str(), &end, 16);
    if (*end != '\0')
      refuseLabelFile();
  }
  return value;
}

// The label's text as an internal constant of section "llvm.metadata".
Constant *labelPointer(const std::string &label) {
  // Each call makes a new global, even for a label used before, hence the request for a unique
  // name.
  Module *module = theModule()->getModule();
  Constant *text = ConstantDataArray::getString(module->getContext(), label, true);
  auto *global = new GlobalVariable(*module, text->getType(), true, GlobalValue::InternalLinkage, text,
                                    theModule()->uniqueGlobalName(".str"));
  global->setSection("llvm.metadata");
  // The first index steps through the pointer to the array and the second selects its first
  // character, which gives a pointer to the text rather than to the array.
  Constant *zero = ConstantInt::get(Type::getInt32Ty(module->getContext()), 0);
  Constant *indices[] = {zero, zero};
  return ConstantExpr::getGetElementPtr(text->getType(), global, indices);
}

// The call is appended at the end of the block. Its attribute slots are kept in the module's side
// table under the call instruction, not on the instruction itself.
void markerCall(BasicBlock *block, const char *name, std::vector<Value *> arguments, bitcode::AttributeSlots slots) {
  Function *function = frame::intrinsicDeclaration(intrinsic::entryNamed(name));
  CallInst *call = CallInst::Create(function->getFunctionType(), function, arguments, "", block);
  theModule()->sideTable().attributes[call] = std::move(slots);
}

void warnUnreached(const char *option, const std::string &position) {
  ConvertCommonFunc::warning(3120, 0, option, position.c_str());
}

} // namespace

// Serves ZM16 and VT only. QK500 requests are created as DbtagInfo, whose override is called
// instead.
void IntrinsicWithLabelInserter::LabelInfo::insert(BasicBlock *block) {
  if (target_family == tf_zm16)
    markerCall(block, "llvm.zm16.nop_with_label", {labelPointer(label_)}, {{1, 0x2000000u}});
  else if (target_family == tf_vt)
    markerCall(block, "llvm.vt.nop_with_label", {labelPointer(label_)}, {{1, 0x4000000u}});
  else
    CONV_FAIL("サポートしていないCPU");
}

void IntrinsicWithLabelInserter::LabelInfo::reportUnreached(const std::string &position) {
  warnUnreached("-insert_nop_with_label", position);
}

void IntrinsicWithLabelInserter::DbtagInfo::insert(BasicBlock *block) {
  Type *i32 = Type::getInt32Ty(block->getContext());
  markerCall(block, "llvm.tq40.dbtag_with_label",
             {ConstantInt::get(i32, static_cast<uint64_t>(tag_)), labelPointer(label_)},
             {{1, 0x4000000u}, {2, 0x4000000u}});
}

void IntrinsicWithLabelInserter::DbtagInfo::reportUnreached(const std::string &position) {
  warnUnreached("-insert_dbtag_with_label", position);
}

IntrinsicWithLabelInserter::IntrinsicWithLabelInserter() {
  CONV_CHECK(target_family == tf_qk500 || target_family == tf_zm16 || target_family == tf_vt,
             "サポートしていないCPU");
  // The files must be registered before the label file is read, because each line's file name is
  // resolved through fileIndex_ at once.
  registerFiles(source_file_list);
  CONV_CHECK(insert_intrinsic_with_label_file != nullptr, "ラベルファイル名がNULL");
  std::ifstream in(insert_intrinsic_with_label_file);
  if (!in.is_open())
    refuseLabelFile();
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // The search starts at 1 to step over the opening quote. For the line "a.c",12,lab the closing
    // quote is at 4, the name is the three characters from 1, and the fields 12 and lab start at
    // 6.
    size_t close = line.find("\",", 1);
    if (line.empty() || close == std::string::npos)
      refuseLabelFile();
    std::string name = line.substr(1, close - 1);
    auto file = fileIndex_.find(util_.normalizeFilePath(name.c_str()));
    if (file == fileIndex_.end())
      continue;
    // Starting with one empty field makes n commas give n + 1 fields, empty ones included. A label
    // therefore cannot contain a comma.
    std::vector<std::string> fields(1);
    for (char c : line.substr(close + 2)) {
      if (c == ',')
        fields.emplace_back();
      else
        fields.back().push_back(c);
    }
    bool dbtag = target_family == tf_qk500;
    // QK500 needs line, label and tag; the other families need just line and label.
    if (fields.size() != (dbtag ? 3u : 2u))
      refuseLabelFile();
    unsigned long number = labelNumber(fields[0]);
    if (number == 0)
      refuseLabelFile();
    std::unique_ptr<LabelInfo> record;
    if (dbtag)
      record = std::make_unique<DbtagInfo>(fields[1], static_cast<int>(labelNumber(fields[2])));
    else
      record = std::make_unique<LabelInfo>(fields[1]);
    // Several requests for one position are kept in the order of the label file, and insertAt
    // emits them in that order.
    requests_[{file->second, number}].push_back(std::move(record));
  }
}

void IntrinsicWithLabelInserter::registerFiles(a_source_file *first) {
  for (a_source_file *file = first; file != nullptr; file = file->next) {
    // Normalised paths are the keys, so different spellings that normalise alike meet in one
    // entry. When a file occurs more than once, emplace keeps the first record; a request is then
    // bound to that record, not to later ones.
    if (file->file_name != nullptr)
      fileIndex_.emplace(util_.normalizeFilePath(file->file_name), file);
    registerFiles(file->first_child_file);
  }
}

void IntrinsicWithLabelInserter::insertAt(const a_source_file *file, unsigned long line, BasicBlock *block) {
  auto it = requests_.find({file, line});
  if (it == requests_.end())
    return;
  for (auto &record : it->second)
    record->insert(block);
  // Removing the entry keeps a second visit to the same line from inserting the markers again, and
  // leaves in requests_ just the positions still to be reached.
  requests_.erase(it);
}

void IntrinsicWithLabelInserter::reportUnreached() {
  // One warning is given per position, through its first record, however many labels were
  // requested there. Clearing the map afterwards keeps a repeated call silent.
  for (auto &[position, records] : requests_)
    if (!records.empty())
      records.front()->reportUnreached(std::string(position.first->file_name) + ":" + std::to_string(position.second));
  requests_.clear();
}

IntrinsicWithLabelInserter *theLabelInserter() { return currentInserter; }
void setTheLabelInserter(IntrinsicWithLabelInserter *inserter) { currentInserter = inserter; }

} // namespace llvm
