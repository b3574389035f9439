/*
 * Turns the value of a binary option into an input file with a section name and optional
 * alignment, attribute and symbol. store cuts the optional parts off from the right, so each step
 * sees only the text before the previous cut. A bad part gives message 2011 and false before
 * bc_input or the base class is touched.
 */
#include "CD/CDBinaryCommand.h"

#include "CD/CDInputCommand.h"
#include "CM/CMMessage.h"

#include <cctype>
#include <cstdlib>

namespace {
// Position plus 1 is the attribute code, so "data" is 2; the order and the loop bound 12 must stay
// in step.
const char *const attributeNames[] = {"code",  "data",   "callt0", "text",  "textf",    "textf_unit64kp",
                                      "const", "constf", "sdata",  "dataf", "opt_byte", "secur_id"};

bool isSymbolText(const CMString &text) {
  if (text.isEmpty())
    return false;
  for (int i = 0; i < text.length(); ++i) {
    char c = text.getAt(i);
    if (std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')' || c == ',')
      return false;
  }
  return true;
}
} // namespace

int CDBinaryCommand::attributeCode(const CMString &name) {
  for (int i = 0; i < 12; ++i)
    if (name.compareNoCase(attributeNames[i]) == 0)
      return i + 1;
  return -1;
}

bool CDBinaryCommand::store(const CDCommandRow &row, const CMString &value) {
  auto refuse = [&] {
    CMMessage::putMessage(2011, getName(), value.c_str());
    return false;
  };
  // For "a.bin(sec:4/data,sym)" the comma cut leaves "sec:4/data", the slash cut "sec:4" and the
  // colon cut "sec".
  int open = value.find('(');
  if (open <= 0 || value.getAt(value.length() - 1) != ')')
    return refuse();
  CDInputFile file;
  file.kind = 3;
  file.fileName = cdStripQuotes(value.left(open));
  CDInputFile::Details binary;
  CMString inside = value.mid(open + 1, value.length() - open - 2);
  int comma = inside.find(',');
  if (comma >= 0) {
    binary.symbol = inside.mid(comma + 1);
    if (!isSymbolText(binary.symbol))
      return refuse();
    inside = inside.left(comma);
  }
  int slash = inside.find('/');
  if (slash >= 0) {
    int code = attributeCode(inside.mid(slash + 1));
    if (code < 0)
      return refuse();
    binary.attribute = static_cast<uint8_t>(code);
    inside = inside.left(slash);
  }
  int colon = inside.find(':');
  if (colon >= 0) {
    CMString digits = inside.mid(colon + 1);
    char *end = nullptr;
    // end stays null for empty digits, so the test below checks emptiness before reading *end. Its
    // first-digit check rejects the signs and blanks strtoul accepts.
    unsigned long alignment = digits.isEmpty() ? 0 : std::strtoul(digits.c_str(), &end, 10);
    // A power of two written in decimal digits only.
    if (digits.isEmpty() || *end != '\0' || !std::isdigit(static_cast<unsigned char>(digits.getAt(0))) ||
        alignment == 0 || alignment > 0x80000000ul || (alignment & (alignment - 1)) != 0)
      return refuse();
    binary.alignment = static_cast<uint32_t>(alignment);
    inside = inside.left(colon);
  }
  if (!isSymbolText(inside) || file.fileName.isEmpty())
    return refuse();
  binary.section = inside;
  file.details = std::make_shared<const CDInputFile::Details>(std::move(binary));
  bc_input.addBinary(file);
  return CDBuiltinCommand::store(row, value);
}
