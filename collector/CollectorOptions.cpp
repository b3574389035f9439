/*
 * Turns the command line and its subcommand files into the fields of the single global
 * collectorOptions. parse() deals with the empty command line, lets analyze() walk the arguments
 * and then insists on an output path; analyze() passes each subcommand file to
 * readSubcommandFile(), which appends to the same input list. Errors leave through ErrorMessage
 * and do not come back, so the helpers return no error state.
 */
#include "CollectorOptions.h"

#include "ErrorMessage.h"
#include "InputFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CollectorOptions collectorOptions;

namespace {

bool startsWith(const std::string &text, const char *prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// "NAME=VALUE" with a non-empty value; the value, or message 95997 with NAME.
std::string valueAfter(const std::string &name, const char *option) {
  // For "output=a.bin" the length is 6, name[6] is '=' and the value starts at index 7. "output="
  // is refused because its size 7 is not above 6 + 1, and "outputs=x" because name[6] is 's'.
  size_t length = std::strlen(option);
  if (name.size() <= length + 1 || name[length] != '=')
    ErrorMessage::printMessageAndExit(ErrorMessage::MissingParameter, option);
  return name.substr(length + 1);
}

} // namespace

void CollectorOptions::parse(int argc, char **argv) {
  if (argc <= 1)
    std::exit(0);
  std::vector<std::string> args(argv + 1, argv + argc);
  analyze(args);
  if (output.empty())
    ErrorMessage::printMessageAndExit(ErrorMessage::OptionRequired, "output");
}

void CollectorOptions::analyze(const std::vector<std::string> &args) {
  // A pass of its own, because -v must already count when the second pass reports a bad option
  // that stands before it.
  for (const std::string &arg : args)
    if (arg == "-v")
      messages = true;
  ErrorMessage::setMessagesEnabled(messages);

  for (const std::string &arg : args) {
    if (arg.empty() || arg[0] != '-') {
      inputs.push_back(arg);
      continue;
    }
    std::string name = arg.substr(1);
    if (name == "dump") {
      dump = true;
    } else if (startsWith(name, "output")) {
      // A repeated -output= replaces the earlier path, so the last one wins.
      output = valueAfter(name, "output");
    } else if (startsWith(name, "subcommand")) {
      readSubcommandFile(valueAfter(name, "subcommand"));
    } else if (name == "V") {
      printVersion();
      std::exit(0);
    } else if (name == "v") {
      // already taken into account
    } else {
      ErrorMessage::printMessageAndExit(ErrorMessage::UnrecognizedOption, name);
    }
  }
}

void CollectorOptions::readSubcommandFile(const std::string &path) {
  std::string text;
  if (!readWholeFile(path, text))
    ErrorMessage::printMessageAndExit(ErrorMessage::FileNotFound, path);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without a line end runs to the end of the text; pos then becomes size + 1, which
    // ends the loop.
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty())
      continue;
    // One pair of enclosing quotes is removed, so "a b" in quotes becomes a b, while a line of
    // just two quotes stays as it is.
    if (line.size() >= 3 && line.front() == '"' && line.back() == '"')
      line = line.substr(1, line.size() - 2);
    // Lines are taken as inputs without a look at options: a line "-dump" would be a path here.
    inputs.push_back(line);
  }
}

void printVersion() {
  std::fputs("Qkusage V1.04.00.02 [10 Nov 2022]\n", stdout);
  std::fputs("   Usage-data collector of the QK500 toolchain\n", stdout);
  std::fflush(stdout);
}
