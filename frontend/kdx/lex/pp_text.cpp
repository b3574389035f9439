// The store of token spellings: an open-addressing table over chunks that live to the end of
// the run. Each stored text is preceded by its hash, its length and the mark byte, so that a
// slot of the table is one pointer.
#include "pp_text.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "precompiled_header.h"

namespace {

// Stored texts by hash; null: free.
std::vector<const char *> slots(1 << 12);
size_t used;
std::vector<std::unique_ptr<char[]>> chunks;
char *chunk_next;
size_t chunk_left;
// Texts are stored again as a restored unit meets them; nothing in the saved state points
// at them.
const a_pch_rebuilt_variables text_store_state = {PCH_REBUILT(slots), PCH_REBUILT(used),
                                                  PCH_REBUILT(chunks), PCH_REBUILT(chunk_next),
                                                  PCH_REBUILT(chunk_left)};

constexpr size_t header_size = 2 * sizeof(uint32_t) + 1;

uint32_t hash_of(const char *text, size_t length) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < length; ++i)
    h = (h ^ static_cast<unsigned char>(text[i])) * 16777619u;
  return h;
}

uint32_t stored_hash(const char *chars) {
  uint32_t h;
  std::memcpy(&h, chars - header_size, sizeof h);
  return h;
}

uint32_t stored_length(const char *chars) {
  uint32_t length;
  std::memcpy(&length, chars - 1 - sizeof length, sizeof length);
  return length;
}

// Room for the header, the text and its NUL.
char *store(const char *text, size_t length, uint32_t hash) {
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
  std::memcpy(p, &hash, sizeof hash);
  std::memcpy(p + sizeof hash, &length32, sizeof length32);
  p += header_size;
  p[-1] = 0;
  std::memcpy(p, text, length);
  p[length] = '\0';
  return p;
}

void grow() {
  std::vector<const char *> old(slots.size() * 2);
  old.swap(slots);
  size_t mask = slots.size() - 1;
  for (const char *s : old) {
    if (s == nullptr)
      continue;
    size_t i = stored_hash(s) & mask;
    while (slots[i] != nullptr)
      i = (i + 1) & mask;
    slots[i] = s;
  }
}

} // namespace

const char *a_pp_text::empty_chars() {
  static char empty[header_size + 1] = {};
  return empty + header_size;
}

a_pp_text a_pp_text::intern(const char *text, size_t length) {
  a_pp_text t;
  if (length == 0)
    return t;
  uint32_t h = hash_of(text, length);
  size_t mask = slots.size() - 1;
  size_t i = h & mask;
  for (; slots[i] != nullptr; i = (i + 1) & mask) {
    const char *s = slots[i];
    if (stored_hash(s) == h && stored_length(s) == length && std::memcmp(s, text, length) == 0) {
      t.chars_ = s;
      return t;
    }
  }
  slots[i] = store(text, length, h);
  t.chars_ = slots[i];
  if (++used * 2 > slots.size())
    grow();
  return t;
}

void release_pp_texts() {
  std::vector<const char *>(1 << 12).swap(slots);
  used = 0;
  chunks.clear();
  chunk_next = nullptr;
  chunk_left = 0;
}
