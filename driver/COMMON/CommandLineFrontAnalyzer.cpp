#include "COMMON/CommandLineFrontAnalyzer.h"

#include <cwctype>

#include "COMMON/DriverServices.h"
#include "COMMON/Messages.h"
#include "COMMON/OptionSink.h"
#include "COMMON/ParameterList.h"
#include "COMMON/TextConversion.h"

namespace {
const CommandLineFrontAnalyzer::InputKind QK_INPUT_KINDS[] = {
    {L"c", CommandLineItem::C_SOURCE},     {L"s", CommandLineItem::ASM_SOURCE},
    {L"asm", CommandLineItem::ASM_SOURCE}, {L"fsy", CommandLineItem::ASM_SOURCE},
    {L"o", CommandLineItem::OBJECT_FILE},  {L"obj", CommandLineItem::OBJECT_FILE},
    {L"a", CommandLineItem::LIBRARY_FILE}, {L"lib", CommandLineItem::LIBRARY_FILE},
    {nullptr, CommandLineItem::C_SOURCE}};

const CommandLineFrontAnalyzer::SplitRule QK_SPLIT_RULES[] = {
    {CommandLineItem::LINKER_ARG, false},
    {CommandLineItem::FRONTEND_ARG, true},
    {CommandLineItem::ADJUST_ARG, true},
    {CommandLineItem::BACKEND_ARG, true},
    {CommandLineItem::ASSEMBLER_ARG, true},
    {CommandLineItem::DRIVER_OPTION, true},
    {18, true}};

bool equalsIgnoringCase(const std::wstring &a, const wchar_t *b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::towlower(a[i]) != std::towlower(b[i]))
      return false;
  return i == a.size() && !b[i];
}

bool isLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}
} // namespace

CommandLineFrontAnalyzer::CommandLineFrontAnalyzer(DriverServices &services,
                                                   CommandLineTable &table,
                                                   ParameterList &parameters)
    : services_(services), table_(table), parameters_(parameters) {
  parameters_.cSourceCount.source = Source::USER;
  parameters_.otherSourceCount.source = Source::USER;
  parameters_.asmSourceCount.source = Source::USER;
  parameters_.objectCount.source = Source::USER;
  parameters_.libraryCount.source = Source::USER;
}

void CommandLineFrontAnalyzer::reportError(uint32_t number, const std::wstring &arg) {
  services_.show(number, {arg});
  error_ = true;
  result_ = -1;
}

void CommandLineFrontAnalyzer::analyze(int argc, const std::wstring *argv) {
  std::vector<std::wstring> words;
  for (int i = 1; i < argc; ++i) {
    std::wstring name;
    if (commandFileName(argv[i], name))
      readCommandFiles(name, words);
    else
      words.push_back(argv[i]);
  }
  buildTable(words);
  recordCommandLine();
}

bool CommandLineFrontAnalyzer::commandFileName(const std::wstring &, std::wstring &) {
  return false;
}

size_t CommandLineFrontAnalyzer::buildTable(const std::vector<std::wstring> &words) {
  services_.checkInterrupt();
  size_t i = 0;
  while (i < words.size()) {
    const std::wstring &word = words[i];
    if (!word.empty() && word[0] == L'-') {
      if (word.size() == 1) {
        table_.addOption(L"", L"", CommandLineItem::LONG_OPTION);
        ++i;
        continue;
      }
      int taken = classifyShortOption(i, words);
      if (taken == 0)
        taken = classifyLongOption(i, words);
      i += taken > 0 ? taken : 1;
      continue;
    }
    std::vector<std::wstring> found = services_.expandWildcards(word);
    if (found.empty())
      addInputFile(word);
    for (const std::wstring &f : found)
      addInputFile(f);
    ++i;
  }
  return i;
}

int CommandLineFrontAnalyzer::classifyShortOption(size_t index,
                                                  const std::vector<std::wstring> &words) {
  const std::wstring &word = words[index];
  if (word.size() != 2 || !isLetter(word[1]))
    return 0;
  wordList_.push_back(word);
  table_.addOption(word, L"", CommandLineItem::SHORT_OPTION);
  return 1;
}

int CommandLineFrontAnalyzer::classifyLongOption(size_t index,
                                                 const std::vector<std::wstring> &words) {
  const std::wstring &word = words[index];
  wordList_.push_back(word);
  size_t equals = word.size() > 2 ? word.find(L'=', 2) : std::wstring::npos;
  if (equals == std::wstring::npos)
    table_.addOption(word, L"", CommandLineItem::LONG_OPTION);
  else
    passThrough(word.substr(0, equals), word.substr(equals + 1));
  return 1;
}

void CommandLineFrontAnalyzer::passThrough(const std::wstring &name, const std::wstring &value) {
  if (value.empty()) {
    table_.addOption(name, value, CommandLineItem::LONG_OPTION);
    return;
  }
  static const struct {
    const wchar_t *name;
    int kind;
  } names[] = {
      {L"-feopt", CommandLineItem::FRONTEND_ARG}, {L"-adjopt", CommandLineItem::ADJUST_ARG},
      {L"-beopt", CommandLineItem::BACKEND_ARG},  {L"-asmopt", CommandLineItem::ASSEMBLER_ARG},
      {L"-lnkopt", CommandLineItem::LINKER_ARG},  {L"-drvopt", CommandLineItem::DRIVER_OPTION}};
  for (const auto &n : names) {
    if (name == n.name) {
      splitPassThrough(n.kind, value);
      return;
    }
  }
  table_.addOption(name, value, CommandLineItem::LONG_OPTION);
}

void CommandLineFrontAnalyzer::splitPassThrough(int kind, const std::wstring &value) {
  bool split = true;
  for (const SplitRule *r = splitRules_; r && r->kind != 18; ++r) {
    if (r->kind == kind) {
      split = r->splitAtCommas;
      break;
    }
  }
  if (!split) {
    table_.addOption(value, L"", kind);
    return;
  }
  if (value.empty())
    return;
  std::vector<std::wstring> pieces;
  size_t start = 0;
  while (start < value.size()) {
    size_t comma = value.find(L',', start);
    if (comma == std::wstring::npos) {
      pieces.push_back(value.substr(start));
      break;
    }
    pieces.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
  for (const std::wstring &piece : pieces) {
    if (kind != CommandLineItem::DRIVER_OPTION) {
      table_.addOption(piece, L"", kind);
    } else if (!piece.empty() && piece[0] == L'@') {
      std::vector<std::wstring> keys;
      readCommandFiles(piece.substr(1), keys);
      for (const std::wstring &k : keys)
        addDriverOption(k);
    } else {
      addDriverOption(piece);
    }
  }
}

void CommandLineFrontAnalyzer::addDriverOption(const std::wstring &text) {
  size_t equals = text.find(L'=');
  if (equals == std::wstring::npos)
    table_.addOption(text, L"", CommandLineItem::DRIVER_OPTION);
  else
    table_.addOption(text.substr(0, equals), text.substr(equals + 1),
                     CommandLineItem::DRIVER_OPTION);
}

void CommandLineFrontAnalyzer::addInputFile(const std::wstring &fileText) {
  parameters_.inputFileCount.set(parameters_.inputFileCount.value + 1, Source::USER);
  wordList_.push_back(fileText);
  std::wstring fullPath = services_.combinePath(parameters_.currentFolder.value, fileText);
  int kind = CommandLineItem::C_SOURCE;
  std::wstring ext = services_.extensionPart(fileText);
  if (!ext.empty()) {
    for (const InputKind *k = inputKinds_; k && k->extension; ++k) {
      if (equalsIgnoringCase(ext, k->extension)) {
        kind = k->kind;
        break;
      }
    }
  }
  switch (kind) {
  case CommandLineItem::C_SOURCE:
    ++parameters_.cSourceCount.value;
    break;
  case CommandLineItem::ASM_SOURCE:
    ++parameters_.asmSourceCount.value;
    break;
  case CommandLineItem::OBJECT_FILE:
    ++parameters_.objectCount.value;
    break;
  case CommandLineItem::LIBRARY_FILE:
    ++parameters_.libraryCount.value;
    break;
  default:
    services_.internalError(561);
  }
  bool duplicate = !table_.isNewSourceName(fullPath, kind);
  table_.addFile(fileText, fullPath, kind, duplicate);
}

void CommandLineFrontAnalyzer::recordCommandLine() {
  std::wstring text;
  for (const std::wstring &word : wordList_) {
    if (!text.empty())
      text += L' ';
    bool hasSpace = false;
    for (wchar_t c : word)
      hasSpace = hasSpace || std::iswspace(c);
    if (!hasSpace) {
      text += word;
      continue;
    }
    std::wstring w = word;
    for (wchar_t &c : w)
      if (std::iswspace(c))
        c = L' ';
    text += L'"' + w + L'"';
  }
  parameters_.commandLineText.set(text, Source::USER);
  parameters_.commandLineWords.set(wordList_, Source::USER);
}

bool CommandLineFrontAnalyzer::checkCommandFile(const std::wstring &path) {
  if (!services_.isFile(path)) {
    reportError(MSG_COMMAND_FILE_UNREADABLE, path);
    return false;
  }
  auto same = [this](const std::wstring &a, const std::wstring &b) {
    return services_.samePath(a, b);
  };
  if (table_.isCommandFileOpen(path, same)) {
    reportError(MSG_COMMAND_FILE_TWICE, path);
    return false;
  }
  return true;
}

void CommandLineFrontAnalyzer::readCommandFiles(const std::wstring &name,
                                                std::vector<std::wstring> &words) {
  std::wstring combined = services_.combinePath(parameters_.currentFolder.value, name);
  std::vector<std::wstring> paths = services_.expandWildcards(combined);
  if (paths.empty())
    paths.push_back(combined);
  for (const std::wstring &path : paths) {
    if (!checkCommandFile(path))
      continue;
    readOneCommandFile(path, words);
  }
}

namespace {
constexpr size_t MAX_COMMAND_FILE_SIZE = 2147483645;

// Cuts subcommand-file text into words. False on a syntax error; the words
// completed before it are kept.
class WordCutter {
public:
  explicit WordCutter(const std::wstring &text) : text_(text) {}

  // Next non-empty word; false at the end (check failed() for a syntax error).
  bool next(std::wstring &word) {
    while (!done_) {
      word.clear();
      if (!cutOne(word))
        return false;
      if (!word.empty())
        return true;
    }
    return false;
  }
  bool failed() const { return failed_; }

private:
  bool fail() {
    failed_ = true;
    done_ = true;
    return false;
  }
  bool end() {
    done_ = true;
    return false;
  }

  // One word (possibly empty); false at the end of the text or on failure.
  bool cutOne(std::wstring &word) {
    if (pos_ >= text_.size())
      return end();
    if (text_[pos_] == L'#' && lineStart_) {
      while (pos_ < text_.size() && text_[pos_] != L'\n') {
        if (text_[pos_] == 0x1A)
          return end();
        ++pos_;
      }
      if (pos_ >= text_.size())
        return end();
      ++pos_; // the line feed ends the comment
      lineStart_ = true;
      return true;
    }
    lineStart_ = false;
    while (pos_ < text_.size()) {
      wchar_t c = text_[pos_];
      if (c == L'^') {
        if (pos_ + 1 >= text_.size())
          return fail();
        if (text_[pos_ + 1] == L'\r' && pos_ + 2 < text_.size() && text_[pos_ + 2] == L'\n') {
          word += L'\n';
          pos_ += 3;
        } else {
          word += text_[pos_ + 1];
          pos_ += 2;
        }
        continue;
      }
      if (c == L'"') {
        quoted_ = !quoted_;
        ++pos_;
        continue;
      }
      if (quoted_) {
        if (c == L'\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == L'\n') {
          word += L'\n';
          pos_ += 2;
        } else {
          word += c;
          ++pos_;
        }
        continue;
      }
      if (c == L' ' || c == L'\t') {
        ++pos_;
        return true;
      }
      if (c == L'\n') {
        ++pos_;
        lineStart_ = true;
        return true;
      }
      if (c == L'\r') {
        if (pos_ + 1 >= text_.size() || text_[pos_ + 1] != L'\n')
          return fail();
        pos_ += 2;
        lineStart_ = true;
        return true;
      }
      if (c == 0x1A) { // ends the word and the text
        pos_ = text_.size();
        return true;
      }
      if (c < 0x20)
        return fail();
      word += c;
      ++pos_;
    }
    if (quoted_)
      return fail();
    return true;
  }

  const std::wstring &text_;
  size_t pos_ = 0;
  bool quoted_ = false;
  bool lineStart_ = true;
  bool done_ = false;
  bool failed_ = false;
};
} // namespace

bool CommandLineFrontAnalyzer::readOneCommandFile(const std::wstring &path,
                                                  std::vector<std::wstring> &words) {
  std::string bytes;
  if (!services_.readWholeFile(path, bytes) || bytes.size() > MAX_COMMAND_FILE_SIZE) {
    reportError(MSG_COMMAND_FILE_UNREADABLE, path);
    return false;
  }
  if (bytes.empty())
    return true;
  size_t zero = bytes.find('\0');
  if (zero != std::string::npos)
    bytes.resize(zero);
  std::optional<std::wstring> text = toWide(bytes, parameters_.execute().localeName.value);
  if (!text) {
    reportError(MSG_COMMAND_FILE_SYNTAX, path);
    return false;
  }
  table_.openCommandFile(path);
  services_.checkInterrupt();
  WordCutter cutter(*text);
  std::wstring word;
  while (cutter.next(word)) {
    std::wstring name;
    if (commandFileName(word, name))
      readCommandFiles(name, words);
    else
      words.push_back(word);
  }
  if (cutter.failed())
    reportError(MSG_COMMAND_FILE_SYNTAX, path);
  services_.checkInterrupt();
  table_.closeCommandFile();
  return !cutter.failed();
}

QKCommandLineFrontAnalyzer::QKCommandLineFrontAnalyzer(DriverServices &services,
                                                       CommandLineTable &table,
                                                       ParameterList &parameters)
    : CommandLineFrontAnalyzer(services, table, parameters) {
  inputKinds_ = QK_INPUT_KINDS;
  splitRules_ = QK_SPLIT_RULES;
}

bool QKCommandLineFrontAnalyzer::commandFileName(const std::wstring &word, std::wstring &name) {
  if (word.empty() || word[0] != L'@')
    return false;
  if (word.size() == 1) {
    reportError(MSG_COMMAND_FILE_UNREADABLE, L"(NULL)");
    return false;
  }
  name = word.substr(1);
  return true;
}

int QKCommandLineFrontAnalyzer::classifyShortOption(size_t index,
                                                    const std::vector<std::wstring> &words) {
  const std::wstring &word = words[index];
  if (word.size() < 2 || !isLetter(word[1]))
    return 0;
  wchar_t letter = word[1];
  if (word.size() > 2 && letter != L'o' && letter != L'D' && letter != L'U' && letter != L'I' &&
      letter != L'O')
    return 0;
  wordList_.push_back(word);
  table_.addOption(std::wstring(L"-") + letter, word.substr(2), CommandLineItem::SHORT_OPTION);
  return 1;
}

void QKCommandLineFrontAnalyzer::passThrough(const std::wstring &name, const std::wstring &value) {
  static const struct {
    const wchar_t *name;
    int kind;
  } names[] = {{L"-Xfe_option", CommandLineItem::FRONTEND_ARG},
               {L"-Xbe_option", CommandLineItem::BACKEND_ARG},
               {L"-Xasm_option", CommandLineItem::ASSEMBLER_ARG},
               {L"-Xlk_option", CommandLineItem::LINKER_ARG},
               {L"-Xdriver_option", CommandLineItem::DRIVER_OPTION}};
  for (const auto &n : names) {
    if (name == n.name) {
      splitPassThrough(n.kind, value);
      return;
    }
  }
  CommandLineFrontAnalyzer::passThrough(name, value);
}
