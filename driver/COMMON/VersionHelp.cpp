// -V, -v and -h: the banner, the version report of the sibling programs and the help text.
#include "COMMON/DriverServices.h"
#include "COMMON/OptionAnalyzer.h"
#include "COMMON/OutputStream.h"

const wchar_t *const OptionAnalyzer::BANNER = L"QK500 Family Compiler V2.05.00  [02 Dec 2022]";

const wchar_t *const OptionAnalyzer::NOTICE_LINES[3] = {
    L"Copyright (C) 2022 The QK500 toolchain project.",
    L"Parts of this program are licensed components, used with the permission of their holders.",
    L"All rights reserved.",
};

bool OptionAnalyzer::actVersion(OptionItem &item) {
  item.addMessage(BANNER);
  return false;
}

bool OptionAnalyzer::actVerbose(OptionItem &item) {
  parameters_.execute().verbose.set(true, Source::USER);
  item.addMessage(BANNER);
  return false;
}

bool OptionAnalyzer::actHelp(OptionItem &item) {
  item.addMessage(BANNER);
  const std::wstring &driver = parameters_.driverPath.value;
  std::wstring codePage = parameters_.execute().localeName.value;
  if (!codePage.empty() && codePage[0] == L'.')
    codePage.erase(0, 1);
  std::wstring specific = services_.combinePath(driver, L"../qkcc_h" + codePage + L".dat");
  if (services_.isFile(specific)) {
    helpPath_ = specific;
    return false;
  }
  std::wstring fallback = services_.combinePath(driver, L"../qkcc_h.dat");
  if (services_.isFile(fallback)) {
    helpPath_ = fallback;
    return false;
  }
  item.addMessage(L"");
  addMessage(item, MSG_COMPONENT_MISSING, {fallback});
  return true;
}

void OptionAnalyzer::versionReport() {
  if (!parameters_.execute().fakeExecute.value) {
    const std::wstring &driver = parameters_.driverPath.value;
    for (const wchar_t *program : {L"../qkasm", L"../qklink"})
      services_.runAndWait(services_.combinePath(driver, program), {L"-version"});
  }
  OutputStream &err = services_.errorStream();
  for (const wchar_t *line : NOTICE_LINES)
    err.putText(std::wstring(line) + L"\n");
}

void OptionAnalyzer::printHelp() {
  std::string bytes;
  if (!services_.readWholeFile(helpPath_, bytes))
    return;
  // The header of the file ends at the first empty line.
  size_t lf = bytes.find("\n\n");
  size_t crlf = bytes.find("\r\n\r\n");
  size_t start;
  if (lf == std::string::npos && crlf == std::string::npos)
    return;
  if (crlf == std::string::npos || (lf != std::string::npos && lf < crlf))
    start = lf + 2;
  else
    start = crlf + 4;
  std::string body;
  for (size_t i = start; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
      continue;
    body += bytes[i];
  }
  OutputStream &err = services_.errorStream();
  err.putBytes(body);
  err.flushPending();
}
