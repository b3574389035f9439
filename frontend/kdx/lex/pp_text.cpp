// The store of token spellings: an open-addressing table over chunks that live to the end of
// the run. Each stored text is preceded by its length and the mark byte.
#include "pp_text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "precompiled_header.h"

const char *pp_one_char_texts[256];
char pp_empty_text_store[sizeof(uint32_t) + 2];

namespace {

// A slot keeps a key of its text: a text of up to seven bytes is its key (its bytes and its
// length), so that finding it never touches the stored text; a longer one is keyed by its hash
// and length. Probing past other texts and growing the table read the slots alone.
struct a_text_slot {
  const char *chars;
  uint64_t key;
};
constexpr size_t longest_key_text = 7;
constexpr uint64_t long_text_key = uint64_t(0xFF) << 56;

// Stored texts by hash; null chars: free.
std::vector<a_text_slot> slots(1 << 12);
size_t used;
std::vector<std::unique_ptr<char[]>> chunks;
char *chunk_next;
size_t chunk_left;
// Texts are stored again as a restored unit meets them; nothing in the saved state points
// at them.
const a_pch_rebuilt_variables text_store_state = {
    PCH_REBUILT(slots),      PCH_REBUILT(used),       PCH_REBUILT(chunks),
    PCH_REBUILT(chunk_next), PCH_REBUILT(chunk_left), PCH_REBUILT(pp_one_char_texts)};

constexpr size_t header_size = sizeof(uint32_t) + 1;

uint64_t load8(const char *p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
uint32_t load4(const char *p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// Mixes the bits of a word into a hash.
uint32_t mix(uint64_t h) {
  const uint64_t k = 0x9E3779B97F4A7C15ull;
  h *= k;
  h ^= h >> 29;
  h *= k;
  return static_cast<uint32_t>(h >> 32);
}

// The key of a text of up to seven bytes: its bytes in order from the lowest, its length in
// the top byte.
uint64_t short_text_key(const char *text, size_t length) {
  uint64_t key = uint64_t(length) << 56;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (length >= 4)
    return key | load4(text) | static_cast<uint64_t>(load4(text + length - 4)) << (8 * (length - 4));
  if (length > 0)
    key |= static_cast<uint64_t>(static_cast<unsigned char>(text[0])) |
           static_cast<uint64_t>(static_cast<unsigned char>(text[length / 2])) << (8 * (length / 2)) |
           static_cast<uint64_t>(static_cast<unsigned char>(text[length - 1])) << (8 * (length - 1));
#else
  for (size_t i = 0; i < length; ++i)
    key |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
#endif
  return key;
}

// Eight bytes at a time: token spellings are short, and most are hashed on every use. A text
// of up to seven bytes is hashed by its key.
uint32_t hash_of(const char *text, size_t length) {
  if (length <= longest_key_text)
    return mix(short_text_key(text, length));
  const uint64_t k = 0x9E3779B97F4A7C15ull;
  uint64_t h = length * k;
  size_t left = length;
  while (left >= 8) {
    h = (h ^ load8(text)) * k;
    h ^= h >> 32;
    text += 8;
    left -= 8;
  }
  if (left > 0)
    h = (h ^ load8(text + left - 8)) * k;
  return mix(h);
}

// The key of a text (see a_text_slot) whose hash is h.
uint64_t key_of(const char *text, size_t length, uint32_t h) {
  if (length > longest_key_text)
    return long_text_key | (uint64_t(length & 0xFFFFFF) << 32) | h;
  return short_text_key(text, length);
}

// The hash of a slot's text.
uint32_t hash_of_slot(const a_text_slot &s) {
  if ((s.key >> 56) == 0xFF)
    return static_cast<uint32_t>(s.key);
  return mix(s.key);
}

uint32_t stored_length(const char *chars) {
  uint32_t length;
  std::memcpy(&length, chars - header_size, sizeof length);
  return length;
}

// Whether two texts of one length are equal: spellings are short, and a text found by its
// hash and length nearly always is the one stored.
bool same_bytes(const char *a, const char *b, size_t length) {
  if (length >= 8) {
    for (size_t i = 0; i + 8 <= length; i += 8)
      if (load8(a + i) != load8(b + i))
        return false;
    return load8(a + length - 8) == load8(b + length - 8);
  }
  if (length >= 4)
    return load4(a) == load4(b) && load4(a + length - 4) == load4(b + length - 4);
  for (size_t i = 0; i < length; ++i)
    if (a[i] != b[i])
      return false;
  return true;
}

// Room for the header, the text and its NUL.
char *store(const char *text, size_t length) {
  uint32_t length32 = static_cast<uint32_t>(length);
  size_t need = header_size + length + 1;
  if (need > chunk_left) {
    size_t size = need > 65536 ? need : 65536;
    chunks.emplace_back(new char[size]);
    chunk_next = chunks.back().get();
    chunk_left = size;
  }
  char *p = chunk_next;
  chunk_next += need;
  chunk_left -= need;
  std::memcpy(p, &length32, sizeof length32);
  p += header_size;
  p[-1] = std::memchr(text, '\\', length) != nullptr ? 2 : 0;
  std::memcpy(p, text, length);
  p[length] = '\0';
  return p;
}

void grow() {
  std::vector<a_text_slot> old(slots.size() * 2);
  old.swap(slots);
  size_t mask = slots.size() - 1;
  for (const a_text_slot &s : old) {
    if (s.chars == nullptr)
      continue;
    size_t i = hash_of_slot(s) & mask;
    while (slots[i].chars != nullptr)
      i = (i + 1) & mask;
    slots[i] = s;
  }
}

} // namespace

const char *a_pp_text::store_text(const char *text, size_t length) {
  const char **single =
      length == 1 ? &pp_one_char_texts[static_cast<unsigned char>(text[0])] : nullptr;
  uint32_t h = hash_of(text, length);
  uint64_t key = key_of(text, length, h);
  size_t mask = slots.size() - 1;
  size_t i = h & mask;
  for (; slots[i].chars != nullptr; i = (i + 1) & mask) {
    const a_text_slot &s = slots[i];
    if (s.key == key && (length <= longest_key_text ||
                         (stored_length(s.chars) == length && same_bytes(s.chars, text, length)))) {
      if (single != nullptr)
        *single = s.chars;
      return s.chars;
    }
  }
  const char *chars = store(text, length);
  slots[i] = a_text_slot{chars, key};
  if (single != nullptr)
    *single = chars;
  if (++used * 2 > slots.size())
    grow();
  return chars;
}

const char *a_pp_text::store_single_text(const char *text, size_t length) {
  return store(text, length);
}

void release_pp_texts() {
  std::vector<a_text_slot>(1 << 12).swap(slots);
  std::fill(std::begin(pp_one_char_texts), std::end(pp_one_char_texts), nullptr);
  used = 0;
  chunks.clear();
  chunk_next = nullptr;
  chunk_left = 0;
}
