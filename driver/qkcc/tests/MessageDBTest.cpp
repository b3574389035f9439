/*
 * Checks the message texts from table to output: MessageDB looks a text up by number, a catalog
 * file may replace it, MakeMessage fills in the arguments, and the filter decides whether it is
 * shown and as what class. Catalogs are UTF-16LE files written to a temporary folder, except for
 * the installed Japanese one, which is compared with the built-in table.
 */
#include "qkcc/MessageDB.h"
#include "COMMON/RangeList.h"
#include "TestContext.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Writes text (ASCII plus what the caller puts in) as UTF-16LE.
void writeUtf16(const std::string &path, const std::wstring &text, bool bom = false) {
  std::ofstream out(path, std::ios::binary);
  if (bom)
    out.write("\xFF\xFE", 2);
  for (wchar_t c : text) {
    // Only the low 16 bits are written, low byte first, so a character above 0xFFFF would be cut.
    // The surrogate test therefore writes its bytes itself.
    char bytes[2] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF)};
    out.write(bytes, 2);
  }
}

// Makes substitute public, so that tests can call it on a text that is not in the table.
class TestMessage : public MakeMessage {
public:
  using MakeMessage::MakeMessage;
  using MakeMessageBase::substitute;
};

} // namespace

TEST(MessageTable, HoldsTheBuiltInTexts) {
  // Adding or removing a built-in message changes this count and the one below.
  EXPECT_EQ(kBuiltinMessageCount, 71);
  MessageDB db;
  EXPECT_EQ(db.count(), 71);
  EXPECT_EQ(db.lookup(11132), L"E0511132:Failed to create temporary folder.");
  EXPECT_EQ(db.lookup(11154),
            L"E0511154:Component file \"%1%\" for the CC-QK is not found. Reinstall the CC-QK.");
  EXPECT_EQ(db.lookup(11164), L"W0511164:Dupulicate file name. \"%1%\".");
  EXPECT_EQ(db.lookup(19999), L"W0519999:The \"%1%\" option is not implemented.");
  EXPECT_EQ(db.lookup(1), L"error test '%1%', '%2%', '%3%', '%4%'");
  EXPECT_EQ(db.lookup(11165), L"E0511165:The argument \"%1%\" cannot be written into the command file of \"%2%\".");
  // A number without a message gives an empty text.
  EXPECT_EQ(db.lookup(11166), L"");
}

TEST(MessageText, Substitution) {
  MessageDB db;
  TestMessage m(&db);
  m.addArgument(L"a");
  m.addArgument(L"b");
  // %3% has no argument and becomes empty; "%10>" is no placeholder, since a single digit must be
  // followed by "%".
  EXPECT_EQ(m.substitute(L"<%1%|%2%|%3%|%10>"), L"<a|b||%10>");
  // The arguments serve one message only.
  EXPECT_EQ(m.substitute(L"%1%x"), L"x");
  for (int i = 1; i <= 10; ++i)
    m.addArgument(std::to_wstring(i));
  // There are nine slots, %1% to %9%, so the tenth argument is dropped.
  EXPECT_EQ(m.argumentCount(), 9);
  EXPECT_EQ(m.substitute(L"%9%"), L"9");
  // A text that substitutes to nothing stays as it was.
  EXPECT_EQ(m.substitute(L"%1%"), L"%1%");
  m.addArgument(11200u);
  EXPECT_EQ(m.makeText(11200), L"C0511200:Internal error(11200).");
  EXPECT_EQ(m.makeText(4242), L"");
}

TEST(MessageCatalog, ReplacesTextsInAscendingOrder) {
  TempFolder dir;
  std::string path = dir.path + "/cat.dat";
  struct Case {
    std::wstring text;
    bool bom;
    // An empty t11132 or t11101 means the built-in text is expected; t11164 is compared as it
    // stands.
    std::wstring t11132, t11101, t11164;
  } cases[] = {
      // A lower number after a higher one ends the reading.
      {L"head\r\n11132 X32\r\n11101 X01\r\n11164 X64\r\n", false, L"X32",
       L"E0511101:\"%2%\" specified by the \"%1%\" option is a folder. Specify an input file.",
       L"W0511164:Dupulicate file name. \"%1%\"."},
      // Unknown numbers are skipped; the later of two lines wins; LF alone ends lines.
      {L"11100 none\n11101 first\n11101 second\n1234 short\n11164 last", false, L"", L"second",
       L"last"},
      // A byte-order mark makes the first line a header line.
      {L"11132 bom\r\n11164 after", true, L"", L"", L"after"},
  };
  for (const Case &c : cases) {
    writeUtf16(path, c.text, c.bom);
    // A fresh database for each case keeps replaced texts from carrying over.
    MessageDB db;
    db.loadCatalog(path);
    MessageDB builtin;
    EXPECT_EQ(db.lookup(11132), c.t11132.empty() ? builtin.lookup(11132) : c.t11132);
    EXPECT_EQ(db.lookup(11101), c.t11101.empty() ? builtin.lookup(11101) : c.t11101);
    EXPECT_EQ(db.lookup(11164), c.t11164);
  }
}

TEST(MessageCatalog, DecodesSurrogatePairsAndSurvivesBadFiles) {
  TempFolder dir;
  std::string path = dir.path + "/cat.dat";
  // The literal is split because a hex escape would swallow a digit that follows it, and the
  // length is explicit because of the zero bytes: 8 units of 2 bytes are 16.
  std::ofstream(path, std::ios::binary)
      .write("1\x00"
             "1\x00"
             "1\x00"
             "3\x00"
             "4\x00"
             " \x00"
             "\x3D\xD8\x00\xDE",
             16);
  MessageDB db;
  db.loadCatalog(path);
  // The units D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The line counts
  // although no line end follows it.
  EXPECT_EQ(db.lookup(11134), std::wstring(1, static_cast<wchar_t>(0x1F600)));
  MessageDB other;
  other.loadCatalog(dir.path + "/missing.dat");
  std::ofstream(dir.path + "/empty.dat");
  other.loadCatalog(dir.path + "/empty.dat");
  // Neither a missing nor an empty catalog disturbs the built-in texts.
  EXPECT_EQ(other.lookup(11134), L"E0511134:Input file \"%1%\" is not found.");
}

TEST(ShowMessage, FilterReclassifiesAndSuppresses) {
  TestContext t;
  ShowMessage &filter = *t.context.messageFilter;
  MessageRecord repeat;
  repeat.number = 11147;
  repeat.arguments[0] = L"-Xcpu";
  // False does not mean hidden: the warning is printed, as the first expected line shows. True
  // comes back once the options turn it into an error.
  EXPECT_FALSE(filter.show(repeat));
  MessageOptionInfo info;
  info.errorGiven = true;
  info.errors.add(11147, 11147);
  info.suppressed.add(11151, 11151);
  filter.bind(&info);
  EXPECT_TRUE(filter.show(repeat));
  MessageRecord ignored;
  ignored.number = 11151;
  // Here false goes with no output, because the number is in the suppressed list.
  EXPECT_FALSE(filter.show(ignored));
  // print is never filtered.
  t.context.messagePrinter->print(11151);
  EXPECT_EQ(t.errorText(),
            "W0511147:The \"-Xcpu\" option is specified more than once. The latter is valid.\n"
            "E0511147:The \"-Xcpu\" option is specified more than once. The latter is valid.\n"
            "W0511151:The \"\" option is ignored when the \"\" option is not specified.\n");
  std::wstring internal = L"C0511200:Internal error(1).";
  // Classifies without options from here on. The bound info is declared after t and so is
  // destroyed before it.
  filter.bind(nullptr);
  EXPECT_EQ(filter.classify(internal), 0);
  std::wstring odd = L"Wxx";
  EXPECT_EQ(filter.classify(odd), 1);
}

TEST(MessageCatalog, InstalledJapaneseCatalogCoversEveryMessage) {
  MessageDB builtin;
  MessageDB japanese;
  japanese.loadCatalog(std::string(QK_SOURCE_DIR) + "/data/bin/qkcc_m932.dat");
  // Collects the placeholder digits in sorted order, so a translation may reorder them but not
  // drop or repeat one: "%2% %1%" gives "12".
  auto placeholders = [](const std::wstring &text) {
    std::wstring found;
    for (size_t i = 0; i + 2 < text.size(); ++i)
      if (text[i] == L'%' && text[i + 1] >= L'1' && text[i + 1] <= L'9' && text[i + 2] == L'%')
        found += text[i + 1];
    std::sort(found.begin(), found.end());
    return found;
  };
  // An entry with a null text ends the table.
  for (int i = 0; kBuiltinMessages[i].text; ++i) {
    unsigned n = kBuiltinMessages[i].number;
    // Number 1 is the test text and needs no translation.
    if (n == 1)
      continue;
    std::wstring text = japanese.lookup(n);
    // Unreplaced texts stay built-in, so this also catches a catalog that failed to load or a line
    // out of ascending order.
    EXPECT_NE(text, builtin.lookup(n)) << n;
    // The code prefix and the placeholders stay.
    EXPECT_EQ(text.substr(0, 9), builtin.lookup(n).substr(0, 9)) << n;
    EXPECT_EQ(placeholders(text), placeholders(builtin.lookup(n))) << n;
  }
}
