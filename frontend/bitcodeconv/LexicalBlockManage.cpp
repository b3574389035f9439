/*
 * Turns the statement walk into a list of begin and end events and prints it as text. Between
 * openRoutine and closeRoutine, beforeStatement and afterStatement must be called in nested pairs,
 * since opened_ is a stack with one entry per statement. A block's event starts without a
 * position; the next positioned non-block statement, or else the routine's end, supplies it. Once
 * the last routine is closed, writeBlockFile prints and empties the list.
 */
#include "bitcodeconv/LexicalBlockManage.h"

#include <string>

#include "bitcodeconv/ConvertCommonFunc.h"
#include "bitcodeconv/ConvertControl.h"
#include "fe_options.h"
#include "host.h"
#include "srcpos.h"

#include "platform/AtomicOutputFile.h"

namespace llvm {

LexicalBlockManage::LexicalBlockManage() {
  switch (target_family) {
  case tf_vt: {
    int level = optimization_record.byte_a & 7;
    active_ = debug_info != 0 && (level == 0 || level == 1);
    break;
  }
  case tf_qk500:
  case tf_zm16:
  case tf_gkp:
    active_ = debug_info != 0 && (optimize == 0 || optimize == 3); // absent or "default"
    break;
  default:
    CONV_FAIL("未対応のCPU種別");
  }
}

void LexicalBlockManage::openRoutine(int) {
  if (!active_)
    return;
  events_.emplace_back(true, 0, 0, 0);
  // The routine's own event already stands for its outermost block, so that block must not record
  // a second one.
  skipNextBlock_ = true;
  skipSwitchBlock_ = false;
  opened_.clear();
}

void LexicalBlockManage::closeRoutine(int kind) {
  if (!active_)
    return;
  CONV_CHECK(kind == 0 || kind == 1, "無効な種別");
  if (pending_)
    closePending(0, 1);
  events_.emplace_back(true, 1, 0, 1);
}

void LexicalBlockManage::closePending(unsigned long fileNumber, unsigned long line) {
  // Waiting events are contiguous at the tail, so the walk stops at the first closed one; blocks
  // that open together share one position.
  for (auto event = events_.rbegin(); event != events_.rend() && !event->closed; ++event) {
    event->closed = true;
    event->fileNumber = fileNumber;
    event->line = line;
  }
  pending_ = false;
}

void LexicalBlockManage::beforeStatement(a_statement *statement) {
  CONV_CHECK(statement != nullptr, "ノードポインタがNULL");
  if (!active_)
    return;
  if (pending_ && statement->kind != stmk_block && statement->position.seq != 0) {
    unsigned long line = 0;
    a_boolean at_end = false;
    a_source_file *file = seq_to_source_file_and_line(statement->position.seq, &line, &at_end, 1);
    CONV_CHECK(file != nullptr, "対象ソースがない");
    closePending(file->file_number, line);
  }
  bool opens = false;
  if (statement->kind == stmk_block) {
    if (skipNextBlock_)
      skipNextBlock_ = false;
    else if (skipSwitchBlock_)
      skipSwitchBlock_ = false;
    else
      opens = true;
  } else if (statement->kind == stmk_switch) {
    opens = true;
    // The switch has recorded the block itself; a braced body with statements would otherwise
    // count twice.
    a_statement *body = statement->variant.switch_stmt.body;
    if (body != nullptr && body->kind == stmk_block && body->variant.block.statements != nullptr)
      skipSwitchBlock_ = true;
  }
  if (opens) {
    events_.emplace_back(false, 0, 0, 0);
    pending_ = true;
  }
  // Pushed even when nothing opened, so that afterStatement pops the entry of its own statement.
  opened_.push_back(opens);
}

void LexicalBlockManage::afterStatement(a_statement *statement) {
  CONV_CHECK(statement != nullptr, "ノードポインタがNULL");
  if (!active_ || opened_.empty())
    return;
  bool opened = opened_.back();
  opened_.pop_back();
  if (opened) {
    events_.emplace_back(false, 1, 0, 0);
    pending_ = true;
  }
}

void LexicalBlockManage::writeBlockFile() {
  if (!active_)
    return;
  const char *name = parameters_ != nullptr ? parameters_->getFileName(ConvertParamData::BlockFile) : nullptr;
  CONV_CHECK(name != nullptr && *name != '\0', "出力ファイル名がない");
  std::string text = "total=" + std::to_string(events_.size()) + "\n";
  for (const LexicalBlockData &event : events_) {
    CONV_CHECK(event.closed, "未確定lexicalblockデータがある");
    text += std::to_string(event.kind) + "," + std::to_string(event.fileNumber) + "," +
            std::to_string(event.line) + "\n";
  }
  platform::AtomicOutputFile out;
  if (!is_valid_output_file_name(name) || !out.open(name))
    ConvertCommonFunc::catastrophicError(920, 0, name, nullptr);
  if (!out.write(text) || !out.commit())
    ConvertCommonFunc::catastrophicError(189, 0, "block information", nullptr);
  remove_side_output_on_failure(name);
  events_.clear();
}

} // namespace llvm
