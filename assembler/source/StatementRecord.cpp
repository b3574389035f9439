#include "StatementRecord.h"

#include <deque>
#include <new>
#include <type_traits>

#include "MemoryPoison.h"
#include "Messages.h"
#include "Sections.h"
#include "Tokens.h"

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

namespace {
struct PackedData {
  std::deque<std::string> texts; // the bytes of every packed record of the file
  SymbolEntry *open = nullptr;    // the text of the last packed record made
};
PackedData &packed_data() {
  static PackedData data;
  return data;
}
} // namespace

OperandSlot packed_data_slot(const std::string &bytes) {
  PackedData &data = packed_data();
  data.texts.push_back(bytes);
  SymbolEntry *text = new_symbol_entry();
  text->name = &data.texts.back()[0];
  text->length = static_cast<uint32_t>(bytes.size());
  text->setKind(Tok::String);
  data.open = text;
  OperandSlot slot;
  slot.first = OperandTerm::text(text);
  slot.operandClass = OperandClass::Empty;
  slot.kind = OperandKind::NoOperand;
  return slot;
}

bool is_open_packed_record(const StatementRecord *record) {
  const PackedData &data = packed_data();
  return record && data.open && record->code() == Tok::Db && record->operandCount == 1 &&
         record->slots[0].operandClass == OperandClass::Empty &&
         record->slots[0].first.pointer == data.open;
}

void append_packed_bytes(const std::string &bytes) {
  PackedData &data = packed_data();
  std::string &text = data.texts.back();
  if (text.size() + bytes.size() > 0xFFFFFFFFu) {
    const SymbolEntry *section = current_section();
    put_message_text(50537, section && section->name ? section->name : "");
  }
  text += bytes;
  data.open->name = &text[0];
  data.open->length = static_cast<uint32_t>(text.size());
}

void release_packed_data() {
  PackedData &data = packed_data();
  std::deque<std::string>().swap(data.texts);
  data.open = nullptr;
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
