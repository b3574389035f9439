#pragma once
// A table from names to values for the tables that hold a name per label of a source of a
// million statements. The entries sit in fixed chunks in the order they were added (an entry
// never moves); the index is open addressing over a power-of-two array of 8-byte slots, each
// the high half of the name's hash above the entry's number, so that a name costs its entry
// and about three slots, and a look-up reads one slot and, when the hash halves match, one
// entry. The high half also places the slot, so that growing moves slots without reading a
// name again. Nothing is removed singly. With a `KeyOf` the entry holds only its value and
// the name is read from it (`KeyOf()(value)`): the value must name itself, with the text
// inserted, for as long as it is in the table (a value-initialised one reads as no name until
// the caller sets it).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace LibAsm {

namespace name_slots {
const uint64_t kTagMask = ~uint64_t(0) << 32;

// Where the probe for a hash, or for a slot holding its high half, starts.
inline size_t placeOf(uint64_t hashOrSlot, size_t mask) {
  return static_cast<size_t>(hashOrSlot >> 32) & mask;
}
inline size_t numberOf(uint64_t slot) {
  return static_cast<size_t>((slot & ~kTagMask) - 1);
}

// The slot whose number `isName` accepts among those of `hash`'s high half, or the free slot
// that ends the probe.
template <class IsName>
size_t probe(const std::vector<uint64_t> &slots, uint64_t hash, IsName isName) {
  size_t mask = slots.size() - 1;
  for (size_t at = placeOf(hash, mask);; at = (at + 1) & mask) {
    uint64_t slot = slots[at];
    if (!slot)
      return at;
    if ((slot & kTagMask) == (hash & kTagMask) && isName(numberOf(slot)))
      return at;
  }
}

// Doubles the slots (1024 at first) and places each again by its high half.
inline void grow(std::vector<uint64_t> &slots) {
  std::vector<uint64_t> old;
  old.swap(slots);
  slots.assign(old.empty() ? 1024 : old.size() * 2, 0);
  size_t mask = slots.size() - 1;
  for (uint64_t slot : old) {
    if (!slot)
      continue;
    size_t at = placeOf(slot, mask);
    while (slots[at])
      at = (at + 1) & mask;
    slots[at] = slot;
  }
}
} // namespace name_slots

// An entry of the table: a view of its name beside the value, or the value alone where the
// value gives its name.
template <class Value, class KeyOf> struct NameIndexEntry {
  Value value;
  std::string_view name() const { return KeyOf()(value); }
  void setName(std::string_view) {}
};
template <class Value> struct NameIndexEntry<Value, void> {
  std::string_view text;
  Value value;
  std::string_view name() const { return text; }
  void setName(std::string_view name) { text = name; }
};

template <class Value, class KeyOf = void> class NameIndex {
public:
  // The value of `name`; null when it is not in the table.
  Value *find(std::string_view name) { return find(name, hashOf(name)); }
  // The same with the name's `hashOf`, for a caller that looks a name up and then adds it.
  Value *find(std::string_view name, uint64_t hash) {
    if (slots_.empty())
      return nullptr;
    uint64_t slot = slots_[slotOf(name, hash)];
    return slot ? &entry(numberOf(slot)).value : nullptr;
  }

  // The value of `name`, added value-initialised when the name is new (`added` says which).
  // The table keeps a view of `name`: its text must live as long as the entry, unless
  // `copyName` asks the table for a copy of its own (never with a `KeyOf`).
  Value &insert(std::string_view name, bool copyName, bool *added = nullptr) {
    return insert(name, hashOf(name), copyName, added);
  }
  Value &insert(std::string_view name, uint64_t hash, bool copyName, bool *added = nullptr) {
    if ((count_ + 1) * 2 > slots_.size())
      grow();
    size_t at = slotOf(name, hash);
    if (slots_[at]) {
      if (added)
        *added = false;
      return entry(numberOf(slots_[at])).value;
    }
    if (count_ == kChunkEntries * chunks_.size())
      chunks_.emplace_back(new Entry[kChunkEntries]);
    Entry &e = entry(count_);
    e.setName(copyName ? copyText(name) : name);
    e.value = Value();
    slots_[at] = (hash & kTagMask) | (count_ + 1);
    ++count_;
    if (added)
      *added = true;
    return e.value;
  }

  size_t size() const { return count_; }

  // Forgets every name; the entry chunks and the name copies stay for the next file.
  void clear() {
    slots_.clear();
    count_ = 0;
    textBlock_ = 0;
    textUsed_ = 0;
  }

  static uint64_t hashOf(std::string_view name) {
    // Names are short: a byte-wise hash inline, its bits mixed so that the high half (which
    // places the slot and is the tag) depends on every byte.
    uint64_t h = 0xcbf29ce484222325ull;
    for (char c : name)
      h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
  }

private:
  using Entry = NameIndexEntry<Value, KeyOf>;
  static const size_t kChunkEntries = 4096;
  static const size_t kTextBlock = 64 * 1024;
  static constexpr uint64_t kTagMask = name_slots::kTagMask;
  static size_t numberOf(uint64_t slot) { return name_slots::numberOf(slot); }

  Entry &entry(size_t number) { return chunks_[number / kChunkEntries][number % kChunkEntries]; }

  // The slot holding `name`, or the free slot that ends its probe.
  size_t slotOf(std::string_view name, uint64_t hash) {
    return name_slots::probe(slots_, hash,
                             [&](size_t number) { return entry(number).name() == name; });
  }

  void grow() { name_slots::grow(slots_); }

  std::string_view copyText(std::string_view name) {
    if (name.empty())
      return std::string_view();
    if (textBlock_ < texts_.size() && textUsed_ + name.size() > texts_[textBlock_].second) {
      ++textBlock_;
      textUsed_ = 0;
    }
    // A block that is kept but too small for a long name is passed over.
    while (textBlock_ < texts_.size() && name.size() > texts_[textBlock_].second)
      ++textBlock_;
    if (textBlock_ == texts_.size()) {
      size_t size = name.size() > kTextBlock ? name.size() : kTextBlock;
      texts_.emplace_back(std::unique_ptr<char[]>(new char[size]), size);
      textUsed_ = 0;
    }
    char *copy = texts_[textBlock_].first.get() + textUsed_;
    std::memcpy(copy, name.data(), name.size());
    textUsed_ += name.size();
    return std::string_view(copy, name.size());
  }

  std::vector<std::unique_ptr<Entry[]>> chunks_;
  std::vector<uint64_t> slots_;
  size_t count_ = 0;
  std::vector<std::pair<std::unique_ptr<char[]>, size_t>> texts_;
  size_t textBlock_ = 0, textUsed_ = 0;
};

// The index of a NameIndex alone, for values the caller keeps and numbers itself: each slot
// holds the high half of the name's hash above the value's number, and `NameOf()(number)`
// gives the name the number stands for. A name costs its two to four slots only.
template <class NameOf> class NumberIndex {
public:
  static uint64_t hashOf(std::string_view name) { return NameIndex<int>::hashOf(name); }

  // One more than the number of `name`; 0 when it is not in the table.
  size_t find(std::string_view name, uint64_t hash) const {
    if (slots_.empty())
      return 0;
    uint64_t slot = slots_[slotOf(name, hash)];
    return slot ? static_cast<size_t>(slot & ~kTagMask) : 0;
  }

  // Adds `name` as `number` (below 2^32 - 1) unless the name is in the table; returns one
  // more than the number the name has afterwards.
  size_t insert(std::string_view name, uint64_t hash, size_t number) {
    if ((count_ + 1) * 2 > slots_.size())
      grow();
    size_t at = slotOf(name, hash);
    if (!slots_[at]) {
      slots_[at] = (hash & kTagMask) | (number + 1);
      ++count_;
    }
    return static_cast<size_t>(slots_[at] & ~kTagMask);
  }

  size_t size() const { return count_; }
  void clear() {
    slots_.clear();
    count_ = 0;
  }

private:
  static constexpr uint64_t kTagMask = name_slots::kTagMask;

  size_t slotOf(std::string_view name, uint64_t hash) const {
    return name_slots::probe(slots_, hash, [&](size_t number) { return NameOf()(number) == name; });
  }

  void grow() { name_slots::grow(slots_); }

  std::vector<uint64_t> slots_;
  size_t count_ = 0;
};

} // namespace LibAsm
