// Name hashing, the name table with its move-to-front chains, and the generic hash
// tables with their prime bucket counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "hash_tbl.h"
#include "sym_env.h"

namespace {

// Recomputes the hash over a chosen list of byte positions, so a test can state which bytes
// symbol_name_hash samples. The sum runs in uint32_t and wraps modulo 2^32; the positions are not
// checked against the length of the text.
unsigned long reference_hash(const std::string &text, const std::vector<size_t> &bytes) {
  uint32_t h = 0;
  for (size_t i : bytes)
    h = h * 73u + static_cast<unsigned char>(text[i]);
  return h;
}

TEST(SymbolNameHash, ShortNamesHashEveryByteLongNamesNineSampledBytes) {
  // Traced by hand: 'a' is 97, 97 * 73 + 98 = 7179, and 7179 * 73 + 99 = 524166.
  EXPECT_EQ(symbol_name_hash("abc", 3), 524166u);
  EXPECT_EQ(symbol_name_hash("abc", 3) % symbol_hash_bucket_count, 16355u);
  std::string nine = "abcdefghi";
  EXPECT_EQ(symbol_name_hash(nine.c_str(), 9), reference_hash(nine, {0, 1, 2, 3, 4, 5, 6, 7, 8}));
  std::string ten = "abcdefghij";
  // Ten bytes is the first length at which a byte drops out: position 3 is left out and the nine
  // others are hashed in order.
  EXPECT_EQ(symbol_name_hash(ten.c_str(), 10), reference_hash(ten, {0, 1, 2, 4, 5, 6, 7, 8, 9}));
  // Bytes outside the sample do not change the hash of a long name.
  std::string a = "prefix_XXXXXXXXXX_middle_YYYYYYYYYY_end";
  std::string b = a;
  b[8] = 'Q';
  EXPECT_EQ(symbol_name_hash(a.c_str(), a.size()), symbol_name_hash(b.c_str(), b.size()));
  // Bytes above 127 count as unsigned values.
  EXPECT_EQ(symbol_name_hash("\xff", 1), 255u);
}

TEST(SymbolNameTable, OneHeaderPerTextWithMoveToFront) {
  a_symbol_test_env env;
  env.start();
  a_locator l = empty_locator;
  EXPECT_EQ(lookup_symbol_header("count", 5, &l), nullptr);
  a_symbol_header *h = l.header;
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(h->name, "count");
  EXPECT_EQ(find_symbol_header("count", 5, nullptr), h);
  EXPECT_EQ(find_symbol_header("counter", 5, nullptr), h); // the length decides

  // Two texts in one bucket: whichever was looked up last heads the chain.
  unsigned long target = symbol_name_hash("abc", 3) % symbol_hash_bucket_count;
  std::string other;
  for (int i = 0; other.empty(); ++i) {
    std::string candidate = "n" + std::to_string(i);
    if (symbol_name_hash(candidate.c_str(), candidate.size()) % symbol_hash_bucket_count == target)
      other = candidate;
  }
  a_symbol_header *abc = find_symbol_header("abc", 3, nullptr);
  a_symbol_header *second = find_symbol_header(other.c_str(), other.size(), nullptr);
  // The order of these lookups is the test: second was asked for last, so it heads the chain until
  // the next lookup of "abc" moves that header in front of it.
  EXPECT_EQ(first_header_in_bucket(target), second);
  EXPECT_EQ(find_symbol_header("abc", 3, nullptr), abc);
  EXPECT_EQ(first_header_in_bucket(target), abc);
  EXPECT_EQ(abc->next, second);
}

TEST(SymbolNameTable, ManyNamesAreEachFoundAgain) {
  a_symbol_test_env env;
  env.start();
  const int count = 60000; // several names per bucket
  std::vector<a_symbol_header *> headers;
  for (int i = 0; i < count; ++i) {
    // The largest product, 59999 * 7919 = 475132081, fits in an int, so the numbers stay distinct
    // and so do the names.
    std::string name = "identifier_" + std::to_string(i * 7919);
    headers.push_back(find_symbol_header(name.c_str(), name.size(), nullptr));
  }
  std::set<a_symbol_header *> distinct(headers.begin(), headers.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(count));
  for (int i = count - 1; i >= 0; i -= 3) {
    std::string name = "identifier_" + std::to_string(i * 7919);
    a_locator l = empty_locator;
    find_symbol_header(name.c_str(), name.size(), &l);
    ASSERT_EQ(l.header, headers[i]) << name;
    EXPECT_EQ(l.header->length, name.size());
  }
}

const std::string crowded_long_name = "long_name_with_a_middle_part_and_an_end";

// Texts of the bucket of crowded_long_name: long ones that differ from it only in bytes
// the hash does not sample, and short ones.
std::vector<std::string> texts_of_one_bucket(unsigned long bucket, size_t count) {
  std::vector<std::string> texts;
  for (int i = 0; texts.size() < count / 2; ++i) {
    std::string text = crowded_long_name;
    // Six digits replace the six bytes at positions 4 to 9, so the length, and with it the choice
    // of sampled bytes, stays the same. The numbers keep six digits as long as i is below 900000.
    text.replace(4, 6, std::to_string(100000 + i));
    texts.push_back(text);
  }
  // Names this short are hashed in full, so they must be tried one by one. With count 400 the long
  // texts give 200 entries and this loop the other 200.
  for (int i = 0; texts.size() < count; ++i) {
    std::string candidate = "v" + std::to_string(i);
    if (symbol_name_hash(candidate.c_str(), candidate.size()) % symbol_hash_bucket_count == bucket)
      texts.push_back(candidate);
  }
  return texts;
}

std::vector<std::string> chain_texts(unsigned long bucket) {
  std::vector<std::string> texts;
  // Reads the links directly. A lookup here would move headers and change the very order being
  // recorded.
  for (a_symbol_header *h = first_header_in_bucket(bucket); h != nullptr; h = h->next)
    texts.emplace_back(h->name, h->length);
  return texts;
}

TEST(SymbolNameTable, CrowdedBucketKeepsOneHeaderPerTextInMoveToFrontOrder) {
  a_symbol_test_env env;
  env.start();
  const unsigned long bucket =
      symbol_name_hash(crowded_long_name.c_str(), crowded_long_name.size()) %
      symbol_hash_bucket_count;
  std::vector<std::string> texts = texts_of_one_bucket(bucket, 400);
  // The chain a plain walk would leave: the last text looked up first.
  std::vector<std::string> model = chain_texts(bucket);
  std::vector<a_symbol_header *> headers(texts.size(), nullptr);
  unsigned long pick = 12345;
  // The first 400 steps take the texts in turn, apart from the two overrides below; later steps
  // take pseudo-random ones. The shift by 8 drops the low bits of pick, which repeat with a short
  // period in such a generator.
  for (int step = 0; step < 6000; ++step) {
    pick = pick * 1103515245u + 12345u;
    size_t i = step < static_cast<int>(texts.size()) ? step : (pick >> 8) % texts.size();
    // Now and then the same text twice, or the one just behind the head.
    if (step % 97 == 0 && !model.empty())
      i = std::find(texts.begin(), texts.end(), model.front()) - texts.begin();
    if (step % 89 == 0 && model.size() > 1)
      i = std::find(texts.begin(), texts.end(), model[1]) - texts.begin();
    a_locator l = empty_locator;
    a_symbol_header *h = find_symbol_header(texts[i].c_str(), texts[i].size(), &l);
    ASSERT_EQ(l.header, h);
    if (headers[i] == nullptr)
      headers[i] = h;
    ASSERT_EQ(h, headers[i]) << texts[i];
    ASSERT_EQ(std::string(h->name, h->length), texts[i]);
    auto at = std::find(model.begin(), model.end(), texts[i]);
    if (at != model.end())
      model.erase(at);
    model.insert(model.begin(), texts[i]);
    if (step % 500 == 0)
      ASSERT_EQ(chain_texts(bucket), model) << "after step " << step;
  }
  EXPECT_EQ(chain_texts(bucket), model);
  // A new compilation starts with empty chains and makes the headers anew.
  reset_symbol_table();
  // The empty chain must be checked before the next lookup, since that lookup makes a header.
  // Pointers kept in headers belong to the table before the reset and are not used again.
  EXPECT_EQ(first_header_in_bucket(bucket), nullptr);
  a_symbol_header *again = find_symbol_header(texts[0].c_str(), texts[0].size(), nullptr);
  EXPECT_EQ(first_header_in_bucket(bucket), again);
  EXPECT_EQ(again->next, nullptr);
}

TEST(GenericHashTable, BucketCountIsTheFirstTableEntryAboveTheRequest) {
  EXPECT_EQ(number_of_hash_table_primes, 36);
  EXPECT_EQ(hash_table_primes[0], 1u);
  EXPECT_EQ(hash_table_primes[14], 983u);
  EXPECT_EQ(hash_table_primes[35], 1168879u);
  // The entry must lie strictly above the request: 983 is itself in the table, at index 14, and
  // still gives 1381. Nothing lies above the last entry, 1168879, so a request of 5000000 gets
  // that last entry.
  struct {
    unsigned long request, buckets;
  } cases[] = {{0, 1},
               {1, 5},
               {5, 11},
               {100, 127},
               {983, 1381},
               {3000, 3821},
               {10499, 14699},
               {16381, 20593},
               {834912, 834913},
               {834913, 1168879},
               {5000000, 1168879}};
  for (const auto &c : cases)
    EXPECT_EQ(hash_table_bucket_count(c.request), c.buckets) << c.request;
}

unsigned long key_hash(const void *key) {
  return hash_string(static_cast<const char *>(key));
}
unsigned long top_bit_hash(const void *) {
  return 0x80000003ul;
}
int key_equal(const void *value, const void *key) {
  return std::strcmp(static_cast<const char *>(value), static_cast<const char *>(key)) == 0;
}

TEST(GenericHashTable, FindInsertsOnceAndFindsAgain) {
  a_symbol_test_env env;
  env.start();
  a_hash_table *table = alloc_hash_table(-1, 5, key_hash, key_equal);
  EXPECT_EQ(table->bucket_count, 11u);
  EXPECT_EQ(hash_table_find(table, "x", false), nullptr);
  // With true an absent key gets a slot holding null. The caller has to store the value there,
  // because key_equal recognises the key by what is stored.
  void **slot = hash_table_find(table, "x", true);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(*slot, nullptr);
  *slot = const_cast<char *>("x");
  EXPECT_EQ(hash_table_find(table, "x", true), slot);
  EXPECT_EQ(hash_table_find(table, "x", false), slot);

  // Thousands of keys in a region table stay findable.
  a_hash_table *big = alloc_hash_table(0, 100, key_hash, key_equal);
  std::vector<std::string> keys;
  for (int i = 0; i < 5000; ++i)
    keys.push_back("key" + std::to_string(i));
  // The table keeps pointers into these strings, so keys must be complete before the first
  // insertion: a later push_back could reallocate the vector and leave those pointers dangling.
  for (auto &k : keys)
    *hash_table_find(big, k.c_str(), true) = const_cast<char *>(k.c_str());
  for (auto &k : keys) {
    void **s = hash_table_find(big, k.c_str(), false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(*s, k.c_str());
  }
}

TEST(GenericHashTable, HashWithTopBitSetUsesUnsignedModulo) {
  a_symbol_test_env env;
  env.start();
  a_hash_table *table = alloc_hash_table(-1, 5, top_bit_hash, key_equal);
  *hash_table_find(table, "k", true) = const_cast<char *>("k");
  // Unsigned, 2147483651 % 11 is 5. Taken as a signed 32-bit number the same bits would give -10,
  // which is no bucket index.
  EXPECT_NE(table->buckets[0x80000003ul % 11], nullptr);
}

TEST(GenericHashTable, StringHashTakesBytesAsSigned) {
  EXPECT_EQ(hash_string("ab"), 97u * 33u + 98u);
  // 0xE9 is -23 as a signed byte: 'a' * 33 - 23.
  EXPECT_EQ(hash_string("a\xe9"), 97u * 33u - 23u);
  EXPECT_NE(hash_string("a\xe9"), 97u * 33u + 0xe9u);
}

TEST(ListEntries, ReleasedChainsAreReused) {
  a_symbol_test_env env;
  env.start();
  a_pair_entry *a = alloc_pair_entry(0);
  a_pair_entry *b = alloc_pair_entry(0);
  a->next = b;
  a->pointer = b;
  // Giving back the head releases b as well, which hangs on its next link. Which of the two comes
  // out first is left open.
  free_pair_entries(0, a);
  a_pair_entry *c = alloc_pair_entry(0);
  a_pair_entry *d = alloc_pair_entry(0);
  EXPECT_TRUE((c == a && d == b) || (c == b && d == a));
  EXPECT_EQ(c->pointer, nullptr);    // cleared on reuse
  EXPECT_NE(alloc_pair_entry(1), a); // the other free list
}

} // namespace
