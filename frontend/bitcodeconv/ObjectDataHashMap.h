// The converter's maps from IL entities (or IR values) to what they became, keyed by
// address; and the insertion-ordered vector of pairs used for the return slots.
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "bitcodeconv/ConvertCommonFunc.h"

namespace llvm {

template <typename K, typename V> class ObjectDataHashMap {
public:
  virtual ~ObjectDataHashMap() = default;
  // The stored value; V() when absent (a stored null reads as absent).
  V lookup(K key) const {
    auto found = map_.find(key);
    return found == map_.end() ? V() : found->second;
  }
  // Inserts; an existing pair stays.
  void add(K key, V value) { map_.emplace(key, value); }
  // Replaces a present key when the value is not null; otherwise as add.
  void set(K key, V value) {
    CONV_CHECK(key != K(), "keyがNULL");
    if (value != V())
      map_[key] = value;
    else
      add(key, value);
  }
  void clear() { map_.clear(); }
  void erase(K key) { map_.erase(key); }
  std::unordered_map<K, V> &entries() { return map_; }

private:
  std::unordered_map<K, V> map_;
};

// A map that owns its values: whatever is still held when it is destroyed (a run that
// stopped midway, before the converter released them) is deleted with it.
template <typename K, typename V> class OwnedObjectDataHashMap : public ObjectDataHashMap<K, V *> {
public:
  ~OwnedObjectDataHashMap() override {
    for (auto &entry : this->entries())
      delete entry.second;
  }
};

template <typename K, typename V> class ObjectDataVector {
public:
  virtual ~ObjectDataVector() = default;
  void push(K key, V value) { items_.emplace_back(key, value); }
  size_t size() const { return items_.size(); }
  std::pair<K, V> &at(size_t index) { return items_.at(index); }
  void clear() { items_.clear(); }

private:
  std::vector<std::pair<K, V>> items_;
};

} // namespace llvm
