// The store of token spellings: one stored copy per distinct text, found again through many
// growths of its table, with its length (embedded NULs and long texts included) and its
// macro-name mark kept beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pp_text.h"

TEST(PpTextStore, EqualTextsShareOneCopyThroughGrowth) {
  // Enough distinct texts to grow the table several times.
  const int count = 50000;
  std::vector<a_pp_text> first(count);
  for (int i = 0; i < count; ++i)
    first[i] = a_pp_text("pp_text_store_" + std::to_string(i));
  for (int i = 0; i < count; i += 997) {
    a_pp_text again("pp_text_store_" + std::to_string(i));
    EXPECT_TRUE(again.same(first[i])) << i;
    EXPECT_EQ(again.view(), "pp_text_store_" + std::to_string(i));
    EXPECT_EQ(again.size(), again.view().size());
  }
  EXPECT_FALSE(first[1].same(first[2]));
}

TEST(PpTextStore, LengthsEmptyTextAndMarks) {
  const std::string with_nul("a\0b", 3);
  const std::string long_text(100000, 'x');
  const struct {
    std::string text;
    size_t size;
  } cases[] = {{"", 0}, {"z", 1}, {with_nul, 3}, {long_text, 100000}, {"a", 1}};
  for (const auto &c : cases) {
    a_pp_text t(c.text);
    EXPECT_EQ(t.size(), c.size);
    EXPECT_EQ(t.empty(), c.size == 0);
    EXPECT_EQ(std::string(t), c.text);
    EXPECT_EQ(t.c_str()[c.size], '\0');
  }
  // "a" and "a\0b" differ only past the NUL: two texts.
  EXPECT_FALSE(a_pp_text(with_nul).same(a_pp_text("a")));
  EXPECT_TRUE(a_pp_text().same(a_pp_text(std::string())));
  // The mark stays with its text and leaves its neighbours alone.
  a_pp_text marked("pp_text_store_marked");
  a_pp_text neighbour("pp_text_store_neighbour");
  marked.note_macro_name();
  EXPECT_TRUE(a_pp_text("pp_text_store_marked").was_macro_name());
  EXPECT_FALSE(neighbour.was_macro_name());
  EXPECT_EQ(marked.size(), std::string("pp_text_store_marked").size());
}

// Texts of 1 to 16 bytes, each the last bytes of a buffer of its own size (a sanitized build
// reports a read past it): a text differing from another in any one byte is a text of its
// own, a text given again is the stored copy, and a backslash anywhere is marked.
TEST(PpTextStore, ShortTextsAtTheEndOfTheirBufferDifferInEveryByte) {
  auto intern_alone = [](const std::string &text) {
    std::unique_ptr<char[]> buffer(new char[text.size()]);
    std::memcpy(buffer.get(), text.data(), text.size());
    return a_pp_text::intern(buffer.get(), text.size());
  };
  const std::string letters = "ppTextStoreShort";
  for (size_t length = 1; length <= 16; ++length) {
    const std::string base = letters.substr(0, length);
    a_pp_text stored = intern_alone(base);
    EXPECT_EQ(stored.view(), base);
    EXPECT_TRUE(intern_alone(base).same(stored)) << length;
    EXPECT_FALSE(stored.has_backslash());
    for (size_t at = 0; at < length; ++at) {
      std::string other = base;
      other[at] = static_cast<char>(other[at] ^ 0x20);
      a_pp_text t = intern_alone(other);
      EXPECT_FALSE(t.same(stored)) << length << " " << at;
      EXPECT_EQ(t.view(), other);
      EXPECT_TRUE(intern_alone(other).same(t));
      other[at] = '\\';
      EXPECT_TRUE(intern_alone(other).has_backslash()) << length << " " << at;
    }
    // One byte more or less is another text.
    EXPECT_FALSE(intern_alone(base + "x").same(stored));
    if (length > 1)
      EXPECT_FALSE(intern_alone(base.substr(0, length - 1)).same(stored));
  }
}

// A text kept for one token is a copy of its own, equal by its bytes to the stored text.
TEST(PpTextStore, SingleTextsAreOwnCopiesEqualByTheirBytes) {
  const std::string spelling = "\"pp_text_store_single\\n\"";
  a_pp_text stored(spelling);
  a_pp_text one = a_pp_text::single(spelling.data(), spelling.size());
  a_pp_text two = a_pp_text::single(spelling.data(), spelling.size());
  EXPECT_FALSE(one.same(two));
  EXPECT_FALSE(one.same(stored));
  EXPECT_TRUE(one == two);
  EXPECT_TRUE(one == stored);
  EXPECT_FALSE(one != stored);
  EXPECT_EQ(one.view(), spelling);
  EXPECT_EQ(one.c_str()[spelling.size()], '\0');
  EXPECT_TRUE(one.has_backslash());
  EXPECT_FALSE(one == a_pp_text("\"pp_text_store_single\""));
  EXPECT_TRUE(a_pp_text::single("", 0).empty());
}
