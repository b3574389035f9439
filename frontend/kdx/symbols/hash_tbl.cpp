// Generic hash tables and the free-listed list entries.
#include "hash_tbl.h"

#include <cstring>

#include "error.h"
#include "mem.h"
#include "precompiled_header.h"

const unsigned long hash_table_primes[number_of_hash_table_primes] = {
    1,     5,     11,    17,    29,     41,     59,     83,     127,    179,    251,    353,
    499,   701,   983,   1381,  1949,   2729,   3821,   5351,   7499,   10499,  14699,  20593,
    28837, 40387, 56543, 79181, 110863, 155209, 217307, 304253, 425959, 596363, 834913, 1168879};

// Gives 127 for 100, 1 for 0 and 17 for 11, since an exact match moves on to the next entry. The
// result is never 0, which the modulo in hash_table_find depends on.
unsigned long hash_table_bucket_count(unsigned long requested_size) {
  for (int i = 0; i < number_of_hash_table_primes; ++i)
    if (hash_table_primes[i] > requested_size)
      return hash_table_primes[i];
  // Larger requests get the last count; a table never grows, so extra entries only lengthen the
  // chains.
  return hash_table_primes[number_of_hash_table_primes - 1];
}

a_hash_table *alloc_hash_table(long region, unsigned long requested_size, a_hash_function hash,
                               a_hash_compare_function equal) {
  a_hash_table *table =
      static_cast<a_hash_table *>(alloc_in_region_or_heap(region, sizeof(a_hash_table)));
  table->hash = hash;
  table->equal = equal;
  table->region = region;
  table->bucket_count = hash_table_bucket_count(requested_size);
  size_t bytes = table->bucket_count * sizeof(a_hash_entry *);
  table->buckets = static_cast<a_hash_entry **>(alloc_in_region_or_heap(region, bytes));
  // Null bucket heads end the chain walk in hash_table_find, so they must be cleared before the
  // first lookup.
  std::memset(static_cast<void *>(table->buckets), 0, bytes);
  return table;
}

void **hash_table_find(a_hash_table *table, const void *key, a_boolean insert) {
  // The hash is cut to 32 bits before the modulo, so the upper half of a 64-bit unsigned long has
  // no say in the choice of bucket.
  unsigned long index = static_cast<unsigned long>(static_cast<uint32_t>(table->hash(key))) %
                        static_cast<uint32_t>(table->bucket_count);
  for (a_hash_entry *e = table->buckets[index]; e != nullptr; e = e->next) {
    // An inserted entry stays empty until its caller fills the slot; a later walk that meets it
    // still empty fails here.
    check_assertion_msg(e->value != nullptr, "hash_table_find: entry without value");
    if (table->equal(e->value, key))
      return &e->value;
  }
  if (!insert)
    return nullptr;
  a_hash_entry *e =
      static_cast<a_hash_entry *>(alloc_in_region_or_heap(table->region, sizeof(a_hash_entry)));
  e->value = nullptr;
  e->next = table->buckets[index];
  table->buckets[index] = e;
  return &e->value;
}

unsigned long hash_string(const char *text) {
  // Arithmetic wraps at 32 bits: "ab" gives 97 * 33 + 98 = 3299, an empty text gives 0, and a byte
  // such as 0xE9 adds -23 modulo 2^32.
  uint32_t h = 0;
  for (const char *p = text; *p != '\0'; ++p)
    h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
  return h;
}

namespace {

a_symbol_list_entry *symbol_list_free;
a_pair_entry *pair_free[2];
a_triple_entry *triple_free;

// Takes an entry from a free list or allocates one in the long-lived region; cleared.
template <typename T> T *take_entry(T *&free_list) {
  T *entry = free_list;
  if (entry != nullptr)
    free_list = entry->next;
  else
    entry = static_cast<T *>(alloc_in_region(0, sizeof(T)));
  // Clearing also wipes next, which still links a recycled entry to the free list, so the list
  // head is advanced first.
  std::memset(static_cast<void *>(entry), 0, sizeof(T));
  return entry;
}

// Appends a whole chain to a free list in one step.
template <typename T> void release_chain(T *&free_list, T *list) {
  if (list == nullptr)
    return;
  // The chain must end in null and must not be on the free list already, or the splice would close
  // a loop.
  T *last = list;
  while (last->next != nullptr)
    last = last->next;
  last->next = free_list;
  free_list = list;
}

} // namespace

a_symbol_list_entry *alloc_symbol_list_entry(void) {
  return take_entry(symbol_list_free);
}
void free_symbol_list_entries(a_symbol_list_entry *list) {
  release_chain(symbol_list_free, list);
}

a_pair_entry *alloc_pair_entry(int which) {
  // Any nonzero selector means the second list.
  return take_entry(pair_free[which != 0]);
}
void free_pair_entries(int which, a_pair_entry *list) {
  release_chain(pair_free[which != 0], list);
}

a_triple_entry *alloc_triple_entry(void) {
  return take_entry(triple_free);
}
void free_triple_entries(a_triple_entry *list) {
  release_chain(triple_free, list);
}

// The free entries are region 0's, which a precompiled header keeps.
void register_list_entry_pch_variables(void) {
  static const a_pch_saved_variable saved[] = {
      {&symbol_list_free, sizeof symbol_list_free, false},
      {pair_free, sizeof pair_free, false},
      {&triple_free, sizeof triple_free, false},
      {nullptr, 0, false}};
  register_pch_saved_variables(saved);
}

void reset_list_entry_free_lists(void) {
  // Forgets the entries without freeing them; their memory belongs to region 0.
  symbol_list_free = nullptr;
  pair_free[0] = pair_free[1] = nullptr;
  triple_free = nullptr;
}
