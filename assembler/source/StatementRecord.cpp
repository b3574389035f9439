#include "StatementRecord.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <new>
#include <type_traits>
#include <unordered_map>

#include "MemoryPoison.h"
#include "Messages.h"
#include "PassControl.h"
#include "Sections.h"
#include "Tokens.h"
#include "platform/ProcessHeap.h"

namespace LibAsm {

namespace {
std::deque<DeferredList> &kept_lists() {
  static std::deque<DeferredList> lists;
  return lists;
}
} // namespace

DeferredRef &DeferredRef::operator=(DeferredList &&list) {
  if (list.empty()) {
    set(0);
  } else {
    // Three bytes number the lists: more would take gigabytes of them.
    if (kept_lists().size() >= 0xFFFFFF)
      put_message_arg(50506, current_source_line(), "icode");
    kept_lists().push_back(std::move(list));
    set(static_cast<uint32_t>(kept_lists().size()));
  }
  return *this;
}

const DeferredList &DeferredRef::get() const {
  static const DeferredList none;
  uint32_t n = number();
  return n ? kept_lists()[n - 1] : none;
}

NamedOperatorToken &NamedOperatorToken::operator=(uint32_t token) {
  if (token != 0 && (token <= kBase || token > kBase + 0xFF))
    put_message_arg(50808, current_source_line(), "named operator");
  code_ = token ? static_cast<uint8_t>(token - kBase) : 0;
  return *this;
}

const char image_anchor = 0;

void packed_pointer_out_of_range() {
  put_message_arg(50808, current_source_line(), "packed pointer");
  throw_status(1);
}

void release_deferred_lists() {
  std::deque<DeferredList>().swap(kept_lists());
}

namespace {
// Bytes of a packed record while pass 1 repeats parts of them or they grow large: a run of
// bytes, or a run of pieces repeated `times` times, so that nested repetitions cost no copy per
// level.
struct PackedPiece {
  std::string bytes;
  std::shared_ptr<std::vector<PackedPiece>> body;
  uint64_t times = 0;
  uint64_t size = 0;
};

// Bytes of a run past which more bytes start a new piece.
const size_t kPieceBytes = size_t(256) << 10;

struct PackedText {
  SymbolEntry *text = nullptr;
  std::string bytes;               // the bytes, unless `pieces` holds them
  std::vector<PackedPiece> pieces; // after a repetition or past 256 KiB, until pass 3
  uint64_t size = 0;
};

struct PackedData {
  std::deque<PackedText> texts; // every packed record of the file
  SymbolEntry *open = nullptr;  // the text of the last packed record made
  // After pass 1: the texts held in pieces.
  std::unordered_map<const SymbolEntry *, PackedText *> piecewise;
};

PackedData &packed_data() {
  static PackedData data;
  return data;
}

// Refuses packed bytes that would pass the address space.
void check_packed_size(uint64_t size) {
  if (size > 0xFFFFFFFFu) {
    const SymbolEntry *section = current_section();
    put_message_text(50537, section && section->name ? section->name : "");
  }
}

void point_at_bytes(PackedText &packed) {
  packed.text->name = &packed.bytes[0];
  packed.text->length = static_cast<uint32_t>(packed.bytes.size());
}

// Appends the bytes of `piece` to `out`; a repeated body is written once and then copied
// from `out` itself, doubling.
void flatten(const PackedPiece &piece, std::string &out) {
  if (!piece.body) {
    out += piece.bytes;
    return;
  }
  size_t start = out.size();
  for (const PackedPiece &part : *piece.body)
    flatten(part, out);
  size_t once = out.size() - start;
  for (uint64_t have = 1; have < piece.times && once != 0;) {
    uint64_t copies = std::min(have, piece.times - have);
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(copies) * once);
    std::memcpy(&out[at], &out[start], static_cast<size_t>(copies) * once);
    have += copies;
  }
}

// Bytes built at once while a piecewise text is written out.
const uint64_t kRunBytes = uint64_t(4) << 20;

// Writes pieces out through a buffer of at most `kRunBytes`: a repeated body that fits is
// built once with as many of its repetitions as fit, and that run is written again and again.
class PieceWriter {
public:
  explicit PieceWriter(const std::function<void(const char *, size_t)> &write) : write_(write) {}

  void write(const PackedPiece &piece) {
    if (!piece.body) {
      if (!piece.bytes.empty())
        write_(piece.bytes.data(), piece.bytes.size());
      return;
    }
    if (piece.times == 0 || piece.size == 0)
      return;
    uint64_t once = piece.size / piece.times;
    if (once > kRunBytes) {
      for (uint64_t i = 0; i < piece.times; ++i)
        for (const PackedPiece &part : *piece.body)
          write(part);
      return;
    }
    uint64_t perRun = std::min(piece.times, std::max<uint64_t>(1, kRunBytes / once));
    if (built_ != &piece || builtTimes_ != perRun) {
      run_.clear();
      run_.reserve(static_cast<size_t>(perRun * once));
      PackedPiece some{std::string(), piece.body, perRun, perRun * once};
      flatten(some, run_);
      built_ = &piece;
      builtTimes_ = perRun;
    }
    for (uint64_t left = piece.times; left != 0;) {
      uint64_t now = std::min(left, perRun);
      write_(run_.data(), static_cast<size_t>(now * once));
      left -= now;
    }
  }

private:
  const std::function<void(const char *, size_t)> &write_;
  std::string run_;
  const PackedPiece *built_ = nullptr;
  uint64_t builtTimes_ = 0;
};
} // namespace

OperandSlot packed_data_slot(const std::string &bytes) {
  PackedData &data = packed_data();
  data.texts.emplace_back();
  PackedText &packed = data.texts.back();
  packed.bytes = bytes;
  packed.size = bytes.size();
  packed.text = new_symbol_entry();
  packed.text->setKind(Tok::String);
  point_at_bytes(packed);
  data.open = packed.text;
  OperandSlot slot;
  slot.first = OperandTerm::text(packed.text);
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

// Whether `bytes` more would take a run of bytes past a piece's size (a run holds at least
// one statement's bytes).
bool run_is_full(const std::string &run, size_t bytes) {
  return !run.empty() && run.size() + bytes > kPieceBytes;
}

void append_packed_bytes(const std::string &bytes) {
  PackedText &packed = packed_data().texts.back();
  check_packed_size(packed.size + bytes.size());
  packed.size += bytes.size();
  if (packed.pieces.empty() && run_is_full(packed.bytes, bytes.size())) {
    // Large data grows by pieces, not by copying all of its bytes each time it doubles.
    packed.bytes.shrink_to_fit();
    packed.pieces.push_back({std::move(packed.bytes), nullptr, 0, 0});
    packed.pieces.back().size = packed.pieces.back().bytes.size();
    packed.bytes = std::string();
    packed.text->name = nullptr;
    packed.text->length = 0;
  }
  if (packed.pieces.empty()) {
    packed.bytes += bytes;
    point_at_bytes(packed);
  } else if (!packed.pieces.back().body && !run_is_full(packed.pieces.back().bytes, bytes.size())) {
    packed.pieces.back().bytes += bytes;
    packed.pieces.back().size += bytes.size();
  } else {
    // Behind a full run the data goes on in runs of a piece's size; behind a repetition it
    // may be a few bytes before the next one, and a run takes only what it holds.
    bool continuing = !packed.pieces.back().body;
    packed.pieces.push_back({bytes, nullptr, 0, bytes.size()});
    if (continuing)
      packed.pieces.back().bytes.reserve(kPieceBytes);
  }
}

PackedMark packed_mark() {
  PackedData &data = packed_data();
  PackedMark mark;
  if (!data.open)
    return mark;
  const PackedText &packed = data.texts.back();
  mark.size = packed.size;
  if (packed.pieces.empty()) {
    mark.pieces = 1;
    mark.lastBytes = packed.bytes.size();
  } else {
    mark.pieces = packed.pieces.size();
    mark.lastBytes = packed.pieces.back().body ? UINT64_MAX : packed.pieces.back().bytes.size();
  }
  return mark;
}

void repeat_packed_bytes(const PackedMark &mark, uint64_t times) {
  PackedText &packed = packed_data().texts.back();
  uint64_t part = packed.size - mark.size;
  if (times == 0 || part == 0)
    return;
  if (times > (0xFFFFFFFFu - packed.size) / part)
    check_packed_size(UINT64_MAX);
  if (packed.pieces.empty()) {
    packed.pieces.push_back({std::move(packed.bytes), nullptr, 0, 0});
    packed.pieces.back().size = packed.pieces.back().bytes.size();
    packed.bytes.clear();
  }
  // The bytes since the mark start a piece of their own.
  size_t first = mark.pieces;
  if (first > 0 && mark.lastBytes != UINT64_MAX) {
    PackedPiece &last = packed.pieces[first - 1];
    if (last.bytes.size() > mark.lastBytes) {
      PackedPiece rest{last.bytes.substr(mark.lastBytes), nullptr, 0, 0};
      rest.size = rest.bytes.size();
      last.bytes.resize(mark.lastBytes);
      last.size = mark.lastBytes;
      packed.pieces.insert(packed.pieces.begin() + static_cast<std::ptrdiff_t>(first),
                           std::move(rest));
    }
  }
  auto body = std::make_shared<std::vector<PackedPiece>>(
      std::make_move_iterator(packed.pieces.begin() + static_cast<std::ptrdiff_t>(first)),
      std::make_move_iterator(packed.pieces.end()));
  packed.pieces.erase(packed.pieces.begin() + static_cast<std::ptrdiff_t>(first),
                      packed.pieces.end());
  packed.pieces.push_back({std::string(), std::move(body), times + 1, part * (times + 1)});
  packed.size += part * times;
  // A string on its own no longer names the bytes; `finish_packed_data` writes them out.
  packed.text->name = nullptr;
  packed.text->length = 0;
}

void finish_packed_data() {
  PackedData &data = packed_data();
  data.piecewise.clear();
  for (PackedText &packed : data.texts)
    if (!packed.pieces.empty())
      data.piecewise.emplace(packed.text, &packed);
}

uint64_t piecewise_text_size(const SymbolEntry *text) {
  const PackedData &data = packed_data();
  auto found = data.piecewise.find(text);
  return found == data.piecewise.end() ? 0 : found->second->size;
}

void write_piecewise_text(const SymbolEntry *text,
                          const std::function<void(const char *, size_t)> &write) {
  const PackedData &data = packed_data();
  auto found = data.piecewise.find(text);
  if (found == data.piecewise.end())
    return;
  PieceWriter writer(write);
  for (const PackedPiece &piece : found->second->pieces)
    writer.write(piece);
}

void hand_over_piecewise_text(const SymbolEntry *text,
                              const std::function<void(const char *, size_t)> &write) {
  PackedData &data = packed_data();
  auto found = data.piecewise.find(text);
  if (found == data.piecewise.end())
    return;
  PieceWriter writer(write);
  for (PackedPiece &piece : found->second->pieces) {
    writer.write(piece);
    // A repeated body may be written again by a later piece; a run of bytes is not.
    if (!piece.body)
      std::string().swap(piece.bytes);
  }
}

std::string text_bytes(const SymbolEntry *text) {
  if (!text)
    return std::string();
  if (text->name)
    return std::string(text->name, text->length);
  std::string bytes;
  write_piecewise_text(text, [&](const char *run, size_t n) { bytes.append(run, n); });
  return bytes;
}

void release_packed_data() {
  PackedData &data = packed_data();
  data.piecewise.clear();
  std::deque<PackedText>().swap(data.texts);
  data.open = nullptr;
}

uint64_t &joined_statements() {
  static uint64_t count = 0;
  return count;
}

IntermediateCode g_intermediateCode;

namespace {
// Bytes a stored record of `slots` operand slots takes; records stay aligned for their words.
constexpr size_t kRecordAlign = alignof(StatementRecord);
constexpr size_t bytes_with_slots(size_t slots) {
  return (offsetof(StatementRecord, slots) + slots * sizeof(OperandSlot) + kRecordAlign - 1) &
         ~(kRecordAlign - 1);
}

size_t record_bytes(const StatementRecord *record) {
  return bytes_with_slots(record->slotCapacity);
}

// The slots a record is stored with: a record of code 0 without operands reads none.
uint8_t stored_slots(const StatementRecord &record) {
  if (record.code() == kCodeNothing && record.operandCount == 0)
    return 0;
  return record.slotCapacity < record.operandCount ? 4 : record.slotCapacity;
}
} // namespace

const OperandSlot &StatementRecord::operand(int i) const {
  static const OperandSlot none;
  return i >= 0 && i < slotCapacity ? slots[i] : none;
}

IntermediateCode::~IntermediateCode() {
  for (const Chunk &chunk : chunks_)
    mark_used(chunk.bytes.get(), kChunkBytes);
}

StatementRecord *IntermediateCode::store(const StatementRecord &record, uint8_t slots) {
  static_assert(std::is_trivially_copyable<StatementRecord>::value,
                "records are copied in place, never destroyed");
  static_assert(std::is_standard_layout<StatementRecord>::value, "records end at a slot");
  static_assert(sizeof(StatementRecord) == bytes_with_slots(4), "no tail padding");
  size_t size = bytes_with_slots(slots);
  if (chunks_.empty() || chunks_[active_].used + size > kChunkBytes) {
    if (!chunks_.empty())
      ++active_;
    if (active_ == chunks_.size()) {
      chunks_.emplace_back();
      chunks_.back().bytes.reset(static_cast<char *>(::operator new(kChunkBytes)));
      mark_unused(chunks_.back().bytes.get(), kChunkBytes);
      platform::adviseHeapGrowth();
    }
  }
  Chunk &chunk = chunks_[active_];
  auto *added = reinterpret_cast<StatementRecord *>(chunk.bytes.get() + chunk.used);
  chunk.used += size;
  mark_used(added, size);
  std::memcpy(static_cast<void *>(added), &record, size);
  added->slotCapacity = slots;
  return added;
}

StatementRecord *IntermediateCode::append(const StatementRecord &record) {
  if (count_ >= kMaxRecordsPerFile)
    put_message(50534);
  StatementRecord *added = store(record, stored_slots(record));
  ++count_;
  added->next = nullptr;
  if (tail_)
    tail_->next = added;
  else
    head_ = added;
  tail_ = added;
  return added;
}

void IntermediateCode::truncate(StatementRecord *last) {
  StatementRecord *dropped = last ? last->next.get() : head_;
  if (!dropped)
    return;
  for (const StatementRecord *r = dropped; r; r = r->next)
    --count_;
  // In pass 1 the storage is filled in the order of the list: the first record dropped and
  // every byte stored behind it go.
  char *at = reinterpret_cast<char *>(dropped);
  while (at < chunks_[active_].bytes.get() || at >= chunks_[active_].bytes.get() + kChunkBytes) {
    mark_unused(chunks_[active_].bytes.get(), chunks_[active_].used);
    chunks_[active_].used = 0;
    --active_;
  }
  Chunk &chunk = chunks_[active_];
  size_t kept = static_cast<size_t>(at - chunk.bytes.get());
  mark_unused(at, chunk.used - kept);
  chunk.used = kept;
  tail_ = last;
  if (last)
    last->next = nullptr;
  else
    head_ = nullptr;
}

void IntermediateCode::clear() {
  for (Chunk &chunk : chunks_) {
    mark_unused(chunk.bytes.get(), chunk.used);
    chunk.used = 0;
  }
  active_ = 0;
  for (std::vector<StatementRecord *> &removed : removed_)
    removed.clear();
  listPlaces_.clear();
  head_ = tail_ = nullptr;
  count_ = 0;
}

void IntermediateCode::setListPlace(const StatementRecord *record, uint16_t index,
                                    uint16_t count) {
  listPlaces_[record] = {index, count};
}

void IntermediateCode::listPlace(const StatementRecord *record, uint16_t &index,
                                 uint16_t &count) const {
  auto it = listPlaces_.find(record);
  index = it == listPlaces_.end() ? 0 : it->second.first;
  count = it == listPlaces_.end() ? 1 : it->second.second;
}

StatementRecord *IntermediateCode::insertAfter(StatementRecord *at, const StatementRecord &record) {
  if (count_ >= kMaxRecordsPerFile)
    put_message(50534);
  // An expansion record has the slots of its operands; the storage of a removed record with
  // at least as many is taken first.
  uint8_t slots = record.operandCount < 1 ? 1 : record.operandCount > 4 ? 4 : record.operandCount;
  StatementRecord *added = nullptr;
  for (uint8_t c = slots; c <= 4 && !added; ++c) {
    if (removed_[c].empty())
      continue;
    added = removed_[c].back();
    removed_[c].pop_back();
    size_t size = bytes_with_slots(c);
    mark_used(added, size);
    std::memcpy(static_cast<void *>(added), &record, size);
    added->slotCapacity = c;
  }
  if (!added)
    added = store(record, slots);
  ++count_;
  added->next = at->next;
  if (!at->next)
    tail_ = added;
  at->next = added;
  return added;
}

void IntermediateCode::removeAfter(StatementRecord *at) {
  StatementRecord *record = at->next;
  at->next = record->next;
  if (!at->next)
    tail_ = at;
  record->next = nullptr;
  --count_;
  uint8_t slots = record->slotCapacity;
  mark_unused(record, record_bytes(record));
  if (slots > 0)
    removed_[slots].push_back(record);
}

bool shared_statement_records() {
  const AssemblySettings &settings = assembly_settings();
  const AssemblyOptions *options = current_options();
  return !settings.listingStream && !settings.relocationTrace && !settings.debugInformation &&
         !settings.goptimize && options && !options->debugInformation && !options->goptimize &&
         options->db2File.empty();
}

uint8_t operand_slots_needed(int token, int operandCount) {
  int slots = operandCount + (takes_condition_operand(token) ? 1 : 0);
  return static_cast<uint8_t>(slots < 1 ? 1 : slots > 4 ? 4 : slots);
}

} // namespace LibAsm
