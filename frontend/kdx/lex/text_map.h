// A map from texts to values for the tables the include machinery looks up for each file:
// the slots keep each key's hash beside its entry's number, so that a probe reads one array,
// and the entries never move once made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <class T> class a_text_map {
public:
  // The value of key, or null.
  T *find(std::string_view key) {
    if (entries_.empty())
      return nullptr;
    size_t slot = probe(key, std::hash<std::string_view>()(key));
    return slots_[slot].entry == 0 ? nullptr : &entries_[slots_[slot].entry - 1].second;
  }
  // The value of key, made (value-initialised) when there is none.
  T &operator[](std::string_view key) {
    if ((entries_.size() + 1) * 2 > slots_.size())
      grow();
    size_t hash = std::hash<std::string_view>()(key);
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
