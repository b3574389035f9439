/*
 * Turns the argument list into filled-in options and a list of input names. parse() sends each
 * argument through processArgument(), which passes options to the option manager, reads "@" files
 * and keeps the rest as inputs. Tokens of an "@" file go back to processArgument(), so such files
 * can nest. After the last argument, argumentPass() opens the error file, applies defaults and
 * cross-checks, adds the predefined symbols and settles the output folders.
 */
#include "CommandLine.h"

#include "CodePage.h"
#include "Files.h"
#include "HelpTexts.h"
#include "Messages.h"
#include "OptionManager.h"
#include "Paths.h"

namespace LibAsm {

const char *const kProductName = "QK500 Family Assembler";
const char *const kProductVersion = "V2.05.00.04";
const char *const kProductVersionDate = "V2.05.00.04 [10 Nov 2022]";

namespace {
const char *const kCopyright = "Copyright (C) 2022 QK500 Toolchain Project";
const size_t kLargestSubcommandFile = 2147483645;
} // namespace

HvbCommandLine::HvbCommandLine(std::vector<std::string> &inputs, OutputFile &errorFile)
    : inputs_(inputs), errorFile_(errorFile) {}

HvbCommandLine::~HvbCommandLine() = default;

bool HvbCommandLine::parse(int argc, const char *const *argv) {
  defines_.reset(new DefineTable());
  options_.reset(new OptionManager(*this, *defines_));
  bool failed = argumentPass(argc, argv);
  // The option manager was given a reference to the define table, so it is destroyed first.
  options_.reset();
  defines_.reset();
  readingStack_.clear();
  return failed;
}

bool HvbCommandLine::argumentPass(int argc, const char *const *argv) {
  collected_.clear();
  // Any argument may name the error file, so messages are collected until all arguments are read
  // and then written to it in one go.
  std::string *previousBuffer = error_stream().setCopyBuffer(&collected_);
  bool failed = false;
  for (int i = 1; i < argc; ++i)
    if (processArgument(argv[i]))
      failed = true;
  error_stream().setCopyBuffer(previousBuffer);

  // A request for information wins over failed arguments: the collected text is dropped and the
  // pass reports success.
  if (run_.stopAfterInformation) {
    collected_.clear();
    return false;
  }
  // Opened even when an argument failed, so that the collected messages reach the file before the
  // pass gives up.
  if (!run_.errorFile.empty()) {
    errorFile_.setName(run_.errorFile);
    if (!errorFile_.open(false)) {
      output_message().addArgument(errorFile_.fullPath());
      output_message().error(50639, 0);
      return true;
    }
    std::fwrite(collected_.data(), 1, collected_.size(), errorFile_.stream());
    error_stream().setCopy(errorFile_.stream());
  }
  collected_.clear();
  if (failed)
    return true;
  if (run_.objectFileGiven && inputs_.size() > 1) {
    output_message().error(51501, 0);
    failed = true;
  }
  if (finishOptions())
    failed = true;
  if (failed)
    return true;
  // Without inputs the run ends as after a request for information, with success.
  if (inputs_.empty()) {
    run_.stopAfterInformation = 1;
    return false;
  }
  // checkOutputFolders() reads singleInput, so it has to be set before that call.
  if (inputs_.size() == 1)
    run_.singleInput = 1;
  addPredefinedSymbols();
  defines_->moveToOptions(*this);
  return checkOutputFolders();
}

bool HvbCommandLine::processArgument(const std::string &text) {
  // An empty argument is kept as an input name.
  if (text.empty()) {
    inputs_.push_back(text);
    return false;
  }
  if (text[0] == '-' || text[0] == '+')
    return options_->parseOption(text);
  if (text[0] == '@')
    return readSubcommandFile(text.substr(1));
  inputs_.push_back(text);
  return false;
}

bool HvbCommandLine::readSubcommandFile(const std::string &path) {
  OutputMessage &out = output_message();
  // Full paths are compared, so a loop is found whatever folder the names are relative to: a.txt
  // naming @b.txt, which names @a.txt, stops with 50629.
  std::string full = combine_path(assembly_.currentFolder, path);
  for (const std::string &reading : readingStack_) {
    if (reading == full) {
      out.addArgument(path);
      out.error(50629, 0);
      return true;
    }
  }
  readingStack_.push_back(full);

  InputFile file;
  file.setName(path);
  std::string content;
  bool utf8 = false;
  bool readable = file.open(true);
  if (readable) {
    utf8 = file.hasUtf8Bom();
    readable = file.readAll(content, utf8) && content.size() <= kLargestSubcommandFile;
    file.close();
  }
  if (!readable) {
    out.addArgument(path);
    out.error(50630, 0);
    return true;
  }
  if (content.empty())
    return false;

  // Decode into UTF-8; tokens are converted back into the run's code page.
  std::string text;
  // The split needs UTF-8, where a byte below 0x80 is never part of a longer character; in code
  // page 932 the second byte of a character can equal '^'. A file with a UTF-8 mark counts as
  // 65001 even in a 932 run.
  int sourceCodePage = utf8 ? 65001 : assembly_.codePage;
  // A UTF-8 run takes the bytes as they are, as it does on the command line: file names
  // need not be valid UTF-8.
  bool decoded = sourceCodePage == 65001
                     ? assembly_.codePage == 65001 || is_valid_utf8(content)
                     : convert_code_page(content, sourceCodePage, 65001, text);
  if (sourceCodePage == 65001 && decoded)
    text = content;
  // Recorded before its tokens run, so the text of a nested file follows that of its parent.
  recordSubcommandText(full, content, utf8);
  if (!decoded || text.empty()) {
    out.addArgument(path);
    out.error(50631, 0);
    return true;
  }
  bool failed = splitSubcommandText(path, text);
  readingStack_.pop_back();
  return failed;
}

// Runs each token as soon as it is complete, so tokens before a syntax error have already taken
// effect. A failing token is remembered, but the rest are still processed. Example: -a "b c"d e^ f
// gives three tokens, "-a", "b cd" and "e f".
bool HvbCommandLine::splitSubcommandText(const std::string &path, const std::string &text) {
  bool failed = false;
  std::string token;
  bool inQuote = false;
  bool lineStart = true;
  auto syntaxError = [&]() {
    output_message().addArgument(path);
    output_message().error(50631, 0);
    return true;
  };
  auto flush = [&]() {
    // Runs of blanks and an empty pair of quotes yield no argument.
    if (token.empty())
      return;
    std::string local;
    if (!convert_code_page(token, 65001, assembly_.codePage, local)) {
      output_message().addArgument("C");
      output_message().internalError(50901, 0);
      failed = true;
    } else if (processArgument(local)) {
      failed = true;
    }
    token.clear();
  };
  size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    char c = text[i];
    // Tested before the quote state, so ^ also escapes inside quotes, where ^" puts a quote mark
    // into the token. As the last character it has nothing to escape and is an error.
    if (c == '^') {
      if (i + 1 >= n)
        return syntaxError();
      if (text[i + 1] == '\r' && i + 2 < n && text[i + 2] == '\n') {
        token += '\n';
        i += 3;
      } else {
        token += text[i + 1];
        i += 2;
      }
      lineStart = false;
      continue;
    }
    if (inQuote) {
      if (c == '"') {
        inQuote = false;
        ++i;
      } else if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
        token += '\n';
        i += 2;
      } else {
        token += c;
        ++i;
      }
      continue;
    }
    // Only the first character of a line can start a comment; after a blank, # is ordinary text.
    // The newline is left for the next round, which sets lineStart again.
    if (c == '#' && lineStart) {
      while (i < n && text[i] != '\n')
        ++i;
      continue;
    }
    if (c == ' ' || c == '\t') {
      flush();
      lineStart = false;
      ++i;
    } else if (c == '\n') {
      flush();
      lineStart = true;
      ++i;
    } else if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
      flush();
      lineStart = true;
      i += 2;
    } else if (c == 26) {
      // Byte 26 outside quotes ends the text; the token before it is still run by the flush after
      // the loop.
      break;
    } else if (c == '"') {
      inQuote = true;
      lineStart = false;
      ++i;
    } else if (static_cast<unsigned char>(c) < 33) {
      // Other control characters, a lone CR included, are errors. The cast keeps bytes from 0x80
      // up, which are negative where char is signed, out of this branch.
      return syntaxError() || failed;
    } else {
      token += c;
      lineStart = false;
      ++i;
    }
  }
  // The token collected since the open quote is not run.
  if (inQuote)
    return syntaxError();
  flush();
  return failed;
}

// Joins the subcommand texts in the run's code page with one blank between them: "-a\r\n" followed
// by "-b\n" gives "-a -b\n". Only the path of the first file is kept.
void HvbCommandLine::recordSubcommandText(const std::string &fullPath, const std::string &bytes,
                                          bool utf8) {
  std::string text;
  if (!convert_code_page(bytes, utf8 ? 65001 : assembly_.codePage, assembly_.codePage, text)) {
    output_message().addArgument(fullPath);
    output_message().error(50631, 0);
    return;
  }
  std::string combined;
  if (assembly_.subcommandTextRecorded) {
    combined = assembly_.subcommandText;
    while (!combined.empty() && (combined.back() == '\r' || combined.back() == '\n'))
      combined.pop_back();
    combined += ' ';
    combined += text;
  } else {
    assembly_.firstSubcommandFile = fullPath;
    combined = text;
  }
  if (combined.empty()) {
    output_message().internalError(50600, 0);
    return;
  }
  assembly_.subcommandText = combined;
  assembly_.subcommandTextRecorded = true;
}

bool HvbCommandLine::finishOptions() {
  // A family code still 0 after the options gets the default series.
  if (assembly_.familyCode == 0) {
    assembly_.seriesText = "tq40e3v5";
    assembly_.familyCode = kFamilyQK500;
  }
  OutputMessage &out = output_message();
  // -pic and -pirod are accepted only together; the message names the given option first and the
  // missing one second.
  if (assembly_.pic && !assembly_.pirod) {
    out.addArgument("-pic");
    out.addArgument("-pirod");
    out.error(50652, 0);
    return true;
  }
  if (assembly_.pirod && !assembly_.pic) {
    out.addArgument("-pirod");
    out.addArgument("-pic");
    out.error(50652, 0);
    return true;
  }
  return false;
}

void HvbCommandLine::addPredefinedSymbols() {
  for (const char *name : {"__CORVANE__", "__QKASM__", "__QKASM", "__QK500__", "__QK500"})
    defines_->lookup(name);
  if (assembly_.pic)
    defines_->lookup("__PIC");
  if (assembly_.pirod)
    defines_->lookup("__PIROD");
  if (assembly_.pid)
    defines_->lookup("__PID");
}

// A null value records an undefinition, while an empty string is still a definition.
void HvbCommandLine::addDefinition(const std::string &name, const std::string *value) {
  if (value)
    assembly_.defines.emplace_back(name, *value);
  else
    assembly_.undefines.push_back(name);
}

// A path that names a file fits a single input only, since several inputs would share that file. A
// path that is not a file is taken as a folder. An error in the object path does not stop the
// check of the listing path, so both can be reported.
bool HvbCommandLine::checkOutputFolders() {
  bool failed = false;
  OutputMessage &out = output_message();
  if (!run_.objPathGiven) {
    run_.objectFolder = assembly_.currentFolder;
  } else if (!is_file(run_.objPath)) {
    run_.objectFolder = run_.objPath;
  } else if (run_.singleInput) {
    run_.objectFolder = assembly_.currentFolder;
    run_.objPathFile = run_.objPath;
  } else {
    out.addArgument("-obj_path");
    out.error(50633, 0);
    failed = true;
  }
  if (run_.prnPath.empty())
    return failed;
  if (is_file(run_.prnPath)) {
    if (!run_.singleInput) {
      out.addArgument("-prn_path");
      out.error(50633, 0);
      return true;
    }
    run_.listingFolder = assembly_.currentFolder;
    run_.listingFile = run_.prnPath;
    return failed;
  }
  run_.listingFolder = run_.prnPath;
  return failed;
}

// ---- version and help ----

void print_version() {
  error_stream().write(std::string(kProductName) + " " + kProductVersionDate + "\n");
}

void print_banner() {
  print_version();
  error_stream().write(std::string("   ") + kCopyright + "\n");
}

namespace {
void write_help(const char *english, const char *japanese) {
  MessageDB &db = message_db();
  // Language 932 takes the Japanese text through the message database; any other language gets the
  // English text as it stands.
  error_stream().write(db.languageCode() == 932 ? db.localText(japanese) : std::string(english));
}
} // namespace

void print_help() {
  print_banner();
  write_help(helpTextEnglish1, helpTextJapanese1);
}

void print_full_help() {
  print_banner();
  write_help(helpTextEnglish1, helpTextJapanese1);
  write_help(helpTextEnglish2, helpTextJapanese2);
}

} // namespace LibAsm
