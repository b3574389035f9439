// The store of token spellings: an open-addressing table over chunks that live to the end of
// the run.
#include "pp_text.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct a_slot {
  const char *chars; // null: free
  uint32_t length;
  uint32_t hash;
};

std::vector<a_slot> slots(1 << 12);
size_t used;
std::vector<std::unique_ptr<char[]>> chunks;
char *chunk_next;
size_t chunk_left;

uint32_t hash_of(const char *text, size_t length) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < length; ++i)
    h = (h ^ static_cast<unsigned char>(text[i])) * 16777619u;
  return h;
}

// Room for the length, the mark byte, the text and its NUL.
char *store(const char *text, size_t length) {
  uint32_t stored_length = static_cast<uint32_t>(length);
  size_t need = sizeof stored_length + length + 2;
  if (need > chunk_left) {
    size_t size = need > 65536 ? need : 65536;
    chunks.emplace_back(new char[size]);
    chunk_next = chunks.back().get();
    chunk_left = size;
  }
  char *p = chunk_next;
  chunk_next += need;
  chunk_left -= need;
  std::memcpy(p, &stored_length, sizeof stored_length);
  p += sizeof stored_length;
  p[0] = 0;
  std::memcpy(p + 1, text, length);
  p[length + 1] = '\0';
  return p + 1;
}

void grow() {
  std::vector<a_slot> old(slots.size() * 2);
  old.swap(slots);
  size_t mask = slots.size() - 1;
  for (const a_slot &s : old) {
    if (s.chars == nullptr)
      continue;
    size_t i = s.hash & mask;
    while (slots[i].chars != nullptr)
      i = (i + 1) & mask;
    slots[i] = s;
  }
}

} // namespace

const char *a_pp_text::empty_chars() {
  static char empty[sizeof(uint32_t) + 2] = {};
  return empty + sizeof(uint32_t) + 1;
}

a_pp_text a_pp_text::intern(const char *text, size_t length) {
  a_pp_text t;
  if (length == 0)
    return t;
  uint32_t h = hash_of(text, length);
  size_t mask = slots.size() - 1;
  size_t i = h & mask;
  for (; slots[i].chars != nullptr; i = (i + 1) & mask) {
    const a_slot &s = slots[i];
    if (s.hash == h && s.length == length && std::memcmp(s.chars, text, length) == 0) {
      t.chars_ = s.chars;
      return t;
    }
  }
  slots[i] = a_slot{store(text, length), static_cast<uint32_t>(length), h};
  t.chars_ = slots[i].chars;
  if (++used * 2 > slots.size())
    grow();
  return t;
}

void release_pp_texts() {
  std::vector<a_slot>(1 << 12).swap(slots);
  used = 0;
  chunks.clear();
  chunk_next = nullptr;
  chunk_left = 0;
}
