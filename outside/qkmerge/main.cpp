// Stand-in for the outside bitcode merger: reads its words (usually one "@bc.cmd" response
// file), and packs the input files into one container at -o=FILE.
#include "outside/common/StandIn.h"
#include "outside/qkmerge/Container.h"

#include <string>
#include <vector>

namespace {

constexpr const char *kProgram = "qkmerge";

// Splits a response file at blanks (space, tab, CR, LF) outside double quotes; quotes are
// removed, so -o="a b/$.bc" gives -o=a b/$.bc.
bool splitResponseFile(const std::string &text, std::vector<std::string> &words) {
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (inWord)
        words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord)
    words.push_back(word);
  return !quoted;
}

int run(int argc, char **argv) {
  std::vector<std::string> words;
  std::string error;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word.size() > 1 && word[0] == '@') {
      std::string text;
      if (!outside::readWholeFile(word.substr(1), text, error))
        return outside::fail(kProgram, error);
      if (!splitResponseFile(text, words))
        return outside::fail(kProgram, "unbalanced double quote in '" + word.substr(1) + "'");
    } else {
      words.push_back(word);
    }
  }

  std::string output;
  std::vector<std::string> inputs;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string &word = words[i];
    if (word.rfind("-o=", 0) == 0) {
      output = word.substr(3);
    } else if (word == "-o") {
      if (i + 1 == words.size())
        return outside::fail(kProgram, "option '-o' requires a file name");
      output = words[++i];
    } else if (word.empty()) {
      return outside::fail(kProgram, "empty argument");
    } else if (word[0] != '-') {
      inputs.push_back(word);
    }
  }
  if (inputs.empty())
    return outside::fail(kProgram, "no input files");
  if (output.empty())
    return outside::fail(kProgram, "no output file (-o=FILE)");

  std::vector<qkmerge::Member> members;
  for (const auto &input : inputs) {
    qkmerge::Member m{input, {}};
    if (!outside::readWholeFile(input, m.data, error))
      return outside::fail(kProgram, error);
    members.push_back(std::move(m));
  }
  if (!outside::writeWholeFile(output, qkmerge::writeContainer(members), error))
    return outside::fail(kProgram, error);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  outside::TestHooks hooks;
  std::string error;
  if (!outside::readTestHooks("QKMERGE", hooks, error))
    return outside::fail(kProgram, error);
  outside::runTestHooks(hooks);
  return outside::finalExitCode(hooks, run(argc, argv));
}
