#include "lib/Support/ErrorHandling.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "bitcodeconv/ConverterOptions.h"
#include "host.h"
#include "lib/VMCore/PragmaDirectiveBase.h"

namespace llvm {

namespace {

int status = 0;
bool numberMapping = false;

const std::map<int32_t, int32_t> &mapping() {
  static const std::map<int32_t, int32_t> table = {
      {30001, 29000}, {30002, 29001}, {30003, 29002}, {30004, 29003}, {30005, 29004}, {30006, 29005},
      {30320, 29006}, {30321, 29007}, {30800, 29008}, {30808, 29009}, {30809, 29010}, {30810, 29011},
      {30811, 29012}, {33021, 29013}, {33330, 29014}, {33301, 29015}, {33302, 29016}, {33303, 29017},
      {33306, 29018}, {40027, 29200}, {40204, 29201}, {40300, 29202}, {40301, 29203}, {40302, 29204},
      {40303, 29205}, {40400, 29206}, {41240, 29400}, {41854, 29401}, {41004, 29402}, {44001, 29500},
      {44002, 29501}, {44003, 29502}, {44240, 29503}, {44302, 29504}, {44802, 29505}, {44854, 29506},
      {45002, 29801}, {45003, 29802}, {45004, 29803}};
  return table;
}

std::string fill(const char *text, const ErrorRecord &record) {
  std::string result;
  for (const char *c = text; *c != '\0'; ++c) {
    if (*c == '\x01')
      result += record.firstArgument;
    else if (*c == '\x02')
      result += record.secondArgument;
    else
      result += *c;
  }
  return result;
}

void checkArguments(const ErrorRecord &record) {
  const char *missing = nullptr;
  switch (record.number) {
  case 30320:
  case 30800:
  case 30810:
  case 30811:
    missing = record.firstArgument.empty() ? "No input symbol name." : nullptr;
    break;
  case 30321:
  case 41240:
  case 44240:
  case 44003:
    missing = record.firstArgument.empty() ? "No input section name." : nullptr;
    break;
  case 44001:
    missing = record.firstArgument.empty() ? "No input section name."
              : record.secondArgument.empty() ? "No input alignment." : nullptr;
    break;
  case 44002:
    missing = record.firstArgument.empty() ? "No input section name."
              : record.secondArgument.empty() ? "No input endian." : nullptr;
    break;
  case 30808:
  case 30809:
    missing = record.firstArgument.empty() ? "No input variable name." : nullptr;
    break;
  case 40027:
  case 40400:
    missing = record.firstArgument.empty() ? "No input file name." : nullptr;
    break;
  case 45002:
    missing = record.firstArgument.empty() ? "No input function name."
              : record.secondArgument.empty() ? "No input stack size." : nullptr;
    break;
  case 45004:
    missing = record.firstArgument.empty() ? "No input function name." : nullptr;
    break;
  case 45003:
    missing = record.firstArgument.empty() ? "No input const count." : nullptr;
    break;
  default:
    break;
  }
  if (missing != nullptr)
    reportInternalError(missing, __FILE__, __LINE__);
}

void updateStatus(int type) {
  if (status > type)
    reportInternalError("Should not decrease.", __FILE__, __LINE__);
  status = type;
}

// Prints the record; false when the message control suppressed it.
void printErrorRecord(const ErrorRecord &record) {
  const CatalogueEntry *entry = catalogueEntry(record.number);
  if (entry == nullptr)
    reportInternalError("Illegal error number.", __FILE__, __LINE__);
  checkArguments(record);
  int type = entry->type;
  if (type < 0 || type > 6)
    reportInternalError("Illegal error type.", __FILE__, __LINE__);
  int32_t number = numberMapping ? mapMessageNumber(record.number) : record.number;
  const ConverterOptions &options = converterOptions();
  bool update = false;
  if (record.number == 36001) {
    update = type != 0;
  } else if (type >= 2) {
    update = true;
  } else {
    if (type == 0 || messageNumberInList(options.diagInformation, number))
      type = messageNumberInList(options.diagWarning, number) ? 1 : 0;
    if (messageNumberInList(options.diagError, number)) {
      type = 2;
      update = true;
    } else if (messageNumberInList(options.suppressMessage, number)) {
      return;
    } else if (type == 1) {
      update = true;
    } else if (messageNumberInList(options.suppressInformation, number)) {
      return;
    }
  }
  if (update)
    updateStatus(type);
  const char *text = options.jpnMessage ? entry->japanese : entry->english;
  if (record.firstArgument.empty() && entry->englishWithoutFirst != nullptr)
    text = options.jpnMessage ? entry->japaneseWithoutFirst : entry->englishWithoutFirst;
  std::string line;
  if (!record.location.empty()) {
    line += record.location;
    if (record.line != 0)
      line += "(" + std::to_string(record.line) + ")";
    line += ":";
  }
  line += std::string(errorTypeLetter(type)) + "05" + std::to_string(number) + ":" + fill(text, record) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// The pragma reader's diagnostics go through this catalogue.
void reportPragmaMessage(int32_t number, const std::string &argument) {
  ErrorRecord record;
  record.number = number;
  record.firstArgument = argument;
  reportErrorRecord(record);
}
const bool pragmaReportInstalled = (setPragmaMessageReport(&reportPragmaMessage), true);

} // namespace

void reportErrorRecord(const ErrorRecord &record) {
  printErrorRecord(record);
  if (status > 1) {
    int code = status;
    if (code == 3 || code == 4)
      code = record.number == 33306 ? 4 : 3;
    else if (code == 5 || code == 6)
      code = record.number == 30001 ? 6 : 5;
    // Through the front end's exit, which deletes the outputs of a failed run.
    if (code == 3)
      exit_with_status(status_catastrophe);
    if (code == 4)
      exit_with_status(status_exit_4);
    if (code == 5)
      exit_with_status(status_exit_5);
    std::exit(code);
  }
}

void reportInternalError(const std::string &message, const char *file, unsigned line) {
  if (converterOptions().printErrorMessage)
    std::fprintf(stderr, "Internal error : %s\n\nFILE: %s\nLINE: %u\n\n", message.c_str(), file, line);
  ErrorRecord record;
  record.number = 30001;
  reportErrorRecord(record);
  std::exit(6);
}

void enableMessageNumberMapping() {
  numberMapping = true;
}

const char *errorTypeLetter(int type) {
  switch (type) {
  case 0:
    return "M";
  case 1:
    return "W";
  case 2:
    return "E";
  case 3:
  case 4:
    return "F";
  case 5:
  case 6:
    return "C";
  default:
    reportInternalError("Illegal error type.", __FILE__, __LINE__);
  }
}

bool messageNumberInList(const std::string &list, int32_t number) {
  if (list == "all")
    return true;
  if (list == "none")
    return false;
  auto read = [](const std::string &part, unsigned long &value) {
    if (part.size() > 5)
      return false;
    char *end = nullptr;
    value = std::strtoul(part.c_str(), &end, 10);
    return end != nullptr && *end == '\0';
  };
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    size_t dash = item.find('-');
    unsigned long low = 0, high = 0;
    if (dash == std::string::npos) {
      if (read(item, low) && low == static_cast<unsigned long>(number))
        return true;
    } else if (read(item.substr(0, dash), low) && read(item.substr(dash + 1), high)) {
      if (low <= static_cast<unsigned long>(number) && high >= static_cast<unsigned long>(number))
        return true;
    }
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  return false;
}

int32_t mapMessageNumber(int32_t number) {
  auto found = mapping().find(number);
  if (found == mapping().end())
    reportInternalError("Illegal error number.", __FILE__, __LINE__);
  return found->second;
}

int catalogueStatus() {
  return status;
}

} // namespace llvm
