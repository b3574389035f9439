/*
 * Runs one conversion from option parse to bitcode output through a single control object. The
 * parameter store links the steps: setFileNames fills it, the block manager holds a pointer to it
 * from initialize on, and convert and getResults read it back. ConvertMain fixes the order of the
 * calls and catches the exceptions they throw.
 */
#include "bitcodeconv/ConvertControl.h"

#include <new>
#include <string>
#include <vector>

#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/ConverterOptions.h"
#include "bitcodeconv/PragmaInfo.h"
#include "error.h"
#include "fe_options.h"
#include "host.h"

namespace llvm {

// The pointer refers to the stored string, so it holds only until that slot is set again. A slot
// never set reads as an empty name and is not inserted.
const char *ConvertParamData::getFileName(int32_t slot) const {
  auto found = fileNames_.find(slot);
  return found == fileNames_.end() ? "" : found->second.c_str();
}

uint32_t ConvertParamData::getCounter(int32_t slot) const {
  auto found = counters_.find(slot);
  return found == counters_.end() ? 0 : found->second;
}

void Context::setNode(an_il_scope *node) {
  CONV_CHECK(node != nullptr, "KDXノードがNULL");
  node_ = node;
}

a_routine *Context::getRoutine() const {
  return node_ == nullptr ? nullptr : node_->assoc.routine;
}

a_routine *Context::getAssociatedRoutine() const {
  a_routine *routine = getRoutine();
  return routine == nullptr ? nullptr : routine->assoc_routine;
}

void ConvertControl::initialize() {
  ConvertCommonFunc::setUp();
  // access_ and blocks_ keep company with sibling members by address, so the control object must
  // not be moved or copied after this call.
  access_.initialize(&blocks_);
  blocks_.setParameters(&parameters_);
}

void ConvertControl::parseOptions() {
  std::vector<std::string> words;
  for (a_text_list_entry *entry = backend_options.head; entry != nullptr; entry = entry->next)
    words.push_back(entry->text);
  if (words.empty())
    return;
  std::string message;
  // 0 lets the run go on, 1 exits with status_warnings and any other result with status_errors.
  int result = parseConverterOptions(words, message);
  if (result == 0)
    return;
  std::fputs(message.c_str(), error_output);
  std::fflush(error_output);
  // "-help", "-help-hidden" and "-version" end the run with status 1; an unknown or
  // malformed word is an error, so that the driver does not go on without bitcode.
  exit_front_end(result == 1 ? status_warnings : status_errors);
}

void ConvertControl::setFileNames(const char *bitcode, const char *init_data, const char *blk,
                                  const unsigned *st, const unsigned *sy) {
  // The checks come before the names are copied into std::string, which must not be built from a
  // null pointer.
  CONV_CHECK(bitcode != nullptr, "出力bitcodeファイル名が未指定");
  CONV_CHECK(init_data != nullptr, "初期値ファイル名が未指定");
  CONV_CHECK(blk != nullptr, "ブロック情報ファイル名が未指定");
  parameters_.setFileName(ConvertParamData::BitcodeFile, bitcode);
  parameters_.setFileName(ConvertParamData::InitDataFile, init_data);
  parameters_.setFileName(ConvertParamData::BlockFile, blk);
  parameters_.setCounter(ConvertParamData::StCounter, *st);
  parameters_.setCounter(ConvertParamData::SyCounter, *sy);
}

void ConvertControl::convert() {
  access_.setUpModule();
  access_.convertRoutines();
  // Converting expressions registers address-taken functions for this list, so it is built only
  // after the routines.
  if (control_flow_integrity)
    PragmaInfo::createControlFlowIntegrityList();
  ObjectManage().emitUsedList();
  if (blocks_.isActive())
    blocks_.writeBlockFile();
  // Written last, once the routines and the lists derived from them are done.
  access_.writeBitcode(parameters_.getFileName(ConvertParamData::BitcodeFile));
}

void ConvertControl::getResults(unsigned *st, unsigned *sy) const {
  *st = parameters_.getCounter(ConvertParamData::StCounter);
  *sy = parameters_.getCounter(ConvertParamData::SyCounter);
}

void ConvertControl::finish() {
  access_.finish();
  ConvertCommonFunc::tearDown();
}

} // namespace llvm

// Both counts are in-out: read before the conversion and overwritten after it. If a step throws,
// they keep their incoming values and finish is not reached.
void ConvertMain(const char *output_file, const char *init_data, const char *blk_file,
                 unsigned *first_count, unsigned *second_count) {
  try {
    llvm::ConvertControl control;
    control.initialize();
    control.parseOptions();
    control.setFileNames(output_file, init_data, blk_file, first_count, second_count);
    control.convert();
    control.getResults(first_count, second_count);
    control.finish();
  } catch (const std::bad_alloc &) {
    catastrophic_error_no_pos(4);
  } catch (...) {
    CONV_FAIL("予期しない例外をキャッチした");
  }
}
