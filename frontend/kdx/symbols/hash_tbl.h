// Generic chained hash tables with caller-supplied hash and comparison functions, and
// the small list entries of lookup and template bookkeeping, each recycled through its
// own free list.
#ifndef KDX_HASH_TBL_H
#define KDX_HASH_TBL_H

#include "il.h"

typedef unsigned long (*a_hash_function)(const void *key);
// Nonzero when the stored value matches the key.
typedef int (*a_hash_compare_function)(const void *value, const void *key);

struct a_hash_entry {
  a_hash_entry *next;
  void *value;
};

struct a_hash_table {
  a_hash_function hash;
  a_hash_compare_function equal;
  long region;                // -1: the general heap
  unsigned long bucket_count; // from hash_table_primes
  a_hash_entry **buckets;
};

// Bucket counts in ascending order; the first is 1, not a prime.
const int number_of_hash_table_primes = 36;
extern const unsigned long hash_table_primes[number_of_hash_table_primes];

// The first table entry strictly greater than the request (1168879 for 834913 and up).
unsigned long hash_table_bucket_count(unsigned long requested_size);
a_hash_table *alloc_hash_table(long region, unsigned long requested_size, a_hash_function hash,
                               a_hash_compare_function equal);
// Address of the value slot of the matching entry, or null. With insert and no match a
// new entry with an empty value is put at the head of its bucket; the caller must store
// a value in the returned slot.
void **hash_table_find(a_hash_table *table, const void *key, a_boolean insert);
// h = h * 33 + c over a NUL-terminated text, bytes taken as signed 8-bit values.
unsigned long hash_string(const char *text);

// List entries with free lists.
struct a_symbol_list_entry {
  a_symbol_list_entry *next;
  a_symbol *symbol;
  a_byte flags;
};
struct a_pair_entry {
  a_pair_entry *next;
  void *pointer;
};
struct a_triple_entry {
  a_triple_entry *next;
  void *first;
  void *second;
};

a_symbol_list_entry *alloc_symbol_list_entry(void);
void free_symbol_list_entries(a_symbol_list_entry *list);
// Two free lists of like pair entries: 0 for operator-lookup namespaces and associated
// entities, 1 for the namespaces searched through using-directives.
a_pair_entry *alloc_pair_entry(int which);
void free_pair_entries(int which, a_pair_entry *list);
a_triple_entry *alloc_triple_entry(void);
void free_triple_entries(a_triple_entry *list);

// Empties every free list (start of a compilation).
void reset_list_entry_free_lists(void);
// Registers the free lists with a precompiled header.
void register_list_entry_pch_variables(void);

#endif
