#include "StatementRecord.h"

#include <deque>
#include <new>
#include <type_traits>

#include "MemoryPoison.h"
#include "Messages.h"

namespace LibAsm {

namespace {
std::deque<DeferredList> &kept_lists() {
  static std::deque<DeferredList> lists;
  return lists;
}
} // namespace

DeferredRef &DeferredRef::operator=(DeferredList &&list) {
  if (list.empty()) {
    list_ = nullptr;
  } else {
    kept_lists().push_back(std::move(list));
    list_ = &kept_lists().back();
  }
  return *this;
}

const DeferredList &DeferredRef::get() const {
  static const DeferredList none;
  return list_ ? *list_ : none;
}

void release_deferred_lists() {
  std::deque<DeferredList>().swap(kept_lists());
}

IntermediateCode &intermediate_code() {
  static IntermediateCode code;
  return code;
}

IntermediateCode::~IntermediateCode() {
  for (const auto &chunk : chunks_)
    mark_used(chunk.get(), kChunkRecords * sizeof(StatementRecord));
}

StatementRecord *IntermediateCode::store(const StatementRecord &record) {
  static_assert(std::is_trivially_destructible<StatementRecord>::value,
                "records are overwritten in place, never destroyed");
  if (stored_ == chunks_.size() * kChunkRecords) {
    chunks_.emplace_back(
        static_cast<StatementRecord *>(::operator new(kChunkRecords * sizeof(StatementRecord))));
    mark_unused(chunks_.back().get(), kChunkRecords * sizeof(StatementRecord));
  }
  StatementRecord *added = stored(stored_);
  mark_used(added, sizeof *added);
  new (added) StatementRecord(record);
  ++stored_;
  return added;
}

StatementRecord *IntermediateCode::append(const StatementRecord &record) {
  if (count_ >= kMaxRecordsPerFile)
    put_message(50534);
  StatementRecord *added = store(record);
  ++count_;
  added->previous = tail_;
  added->next = nullptr;
  if (tail_)
    tail_->next = added;
  else
    head_ = added;
  tail_ = added;
  return added;
}

void IntermediateCode::truncate(StatementRecord *last) {
  while (stored_ > 0 && tail_ != last) {
    --stored_;
    --count_;
    mark_unused(stored(stored_), sizeof(StatementRecord));
    tail_ = stored_ == 0 ? nullptr : stored(stored_ - 1);
  }
  if (tail_)
    tail_->next = nullptr;
  else
    head_ = nullptr;
}

void IntermediateCode::clear() {
  for (size_t i = 0; i < stored_; ++i)
    mark_unused(stored(i), sizeof(StatementRecord));
  stored_ = 0;
  head_ = tail_ = nullptr;
  count_ = 0;
}

StatementRecord *IntermediateCode::insertAfter(StatementRecord *at, const StatementRecord &record) {
  if (count_ >= kMaxRecordsPerFile)
    put_message(50534);
  StatementRecord *added = store(record);
  ++count_;
  added->previous = at;
  added->next = at->next;
  if (at->next)
    at->next->previous = added;
  else
    tail_ = added;
  at->next = added;
  return added;
}

void IntermediateCode::remove(StatementRecord *record) {
  if (record->previous)
    record->previous->next = record->next;
  else
    head_ = record->next;
  if (record->next)
    record->next->previous = record->previous;
  else
    tail_ = record->previous;
  record->previous = record->next = nullptr;
  --count_;
}

void init_operand_slots(StatementRecord &record) {
  for (OperandSlot &slot : record.slots)
    slot = OperandSlot();
}

} // namespace LibAsm
