// A map from texts to values for the tables the include machinery looks up for each file:
// the slots keep each key's hash beside its entry's number, so that a probe reads one array,
// and the entries never move once made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The hash of a key: eight bytes at a time (keys are file names and paths, tens of bytes).
inline size_t text_map_hash(std::string_view key) {
  const uint64_t k = 0x9E3779B97F4A7C15ull;
  const char *p = key.data();
  size_t n = key.size();
  uint64_t h = n * k;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * k;
    h ^= h >> 32;
  }
  if (n > 0) {
    uint64_t w = 0;
    for (size_t i = 0; i < n; ++i)
      w |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    h = (h ^ w) * k;
  }
  h ^= h >> 29;
  h *= k;
  return static_cast<size_t>(h ^ (h >> 32));
}

template <class T> class a_text_map {
public:
  // The value of key, or null.
  T *find(std::string_view key) {
    if (entries_.empty())
      return nullptr;
    size_t slot = probe(key, text_map_hash(key));
    return slots_[slot].entry == 0 ? nullptr : &entries_[slots_[slot].entry - 1].second;
  }
  // The value of key, made (value-initialised) when there is none.
  T &operator[](std::string_view key) {
    if ((entries_.size() + 1) * 2 > slots_.size())
      grow();
    size_t hash = text_map_hash(key);
    size_t slot = probe(key, hash);
    if (slots_[slot].entry == 0) {
      entries_.emplace_back(std::string(key), T());
      slots_[slot] = a_slot{hash, entries_.size()};
    }
    return entries_[slots_[slot].entry - 1].second;
  }
  void clear() {
    std::vector<a_slot>().swap(slots_);
    entries_.clear();
  }

private:
  struct a_slot {
    size_t hash;
    size_t entry; // the entry's number plus one; 0: free
  };
  // The slot holding key, or the free slot where it goes.
  size_t probe(std::string_view key, size_t hash) const {
    size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    for (; slots_[i].entry != 0; i = (i + 1) & mask)
      if (slots_[i].hash == hash && entries_[slots_[i].entry - 1].first == key)
        break;
    return i;
  }
  void grow() {
    std::vector<a_slot> old(slots_.empty() ? 64 : slots_.size() * 2);
    old.swap(slots_);
    size_t mask = slots_.size() - 1;
    for (const a_slot &s : old) {
      if (s.entry == 0)
        continue;
      size_t i = s.hash & mask;
      while (slots_[i].entry != 0)
        i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<a_slot> slots_;
  std::deque<std::pair<std::string, T>> entries_;
};
