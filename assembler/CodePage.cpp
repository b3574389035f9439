/*
 * Wraps the platform's code-page functions and keeps one piece of state, the code page of the run.
 * It is resolved on first use unless set_process_code_page() came earlier. The conversions take
 * both page numbers from the caller and do not look at it.
 */
#include "CodePage.h"

#include "platform/CodePage.h"
#include "platform/Utf8.h"

namespace LibAsm {

namespace {
// 0 means not chosen yet; process_code_page() then asks the system.
int g_processCodePage = 0;
} // namespace

int system_code_page() {
  return static_cast<int>(platform::ansiCodePage());
}

int process_code_page() {
  if (g_processCodePage == 0)
    g_processCodePage = system_code_page();
  return g_processCodePage;
}

void set_process_code_page(int codePage) {
  g_processCodePage = codePage;
}

bool is_lead_byte(unsigned char byte, int codePage) {
  return platform::isLeadByte(static_cast<unsigned>(codePage), byte);
}

std::string code_page_charset(int codePage) {
  const char *name = platform::iconvName(static_cast<unsigned>(codePage));
  return name ? name : "";
}

bool is_valid_utf8(const std::string &text) {
  return platform::isValidUtf8(text);
}

bool convert_code_page(const std::string &text, int fromCodePage, int toCodePage,
                       std::string &out) {
  out.clear();
  // Equal pages copy the text unchecked, so 65001 to 65001 also accepts malformed UTF-8.
  if (fromCodePage == toCodePage || text.empty()) {
    out = text;
    return true;
  }
  auto converted = platform::convertCodePage(static_cast<unsigned>(fromCodePage),
                                             static_cast<unsigned>(toCodePage), text);
  // The result was cleared above, so a failed conversion leaves no partial text.
  if (!converted)
    return false;
  out = *converted;
  return true;
}

} // namespace LibAsm
