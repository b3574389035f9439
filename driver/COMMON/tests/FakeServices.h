#pragma once
// A stand-alone DriverServices for the option model's tests: the option messages
// with their texts, streams captured in memory, plain path utilities.
#include <glob.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "COMMON/CommandLineFrontAnalyzer.h"
#include "COMMON/DriverServices.h"
#include "COMMON/OptionAnalyzer.h"
#include "COMMON/OptionSink.h"
#include "COMMON/OutputStream.h"
#include "COMMON/ParameterList.h"
#include "COMMON/TextConversion.h"

namespace testing_support {

inline std::string narrow(const std::wstring &w) {
  return toMultiByte(w, L"utf8");
}
inline std::wstring widen(const std::string &s) {
  return *toWide(s, L".65001");
}

// An in-memory FILE* whose text can be read back.
class CapturedFile {
public:
  CapturedFile() { file_ = open_memstream(&buffer_, &size_); }
  ~CapturedFile() {
    std::fclose(file_);
    std::free(buffer_);
  }
  std::FILE *file() { return file_; }
  std::string text() {
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

private:
  char *buffer_ = nullptr;
  size_t size_ = 0;
  std::FILE *file_;
};

class FakeServices : public DriverServices {
public:
  FakeServices() : err_(errFile_.file()), out_(outFile_.file()) {}

  std::wstring makeMessage(uint32_t number, const std::vector<std::wstring> &args) override {
    static const std::map<uint32_t, std::pair<char, const wchar_t *>> texts = {
        {11101,
         {'E', L"\"%2%\" specified by the \"%1%\" option is a folder. Specify an input file."}},
        {11102, {'E', L"The file \"%2%\" specified by the \"%1%\" option is not found."}},
        {11103,
         {'E', L"\"%2%\" specified by the \"%1%\" option is a folder. Specify an output file."}},
        {11104, {'E', L"The output folder \"%2%\" specified by the \"%1%\" option is not found."}},
        {11105, {'W', L"\"%2%\" specified by the \"%1%\" option is a file. Specify a folder."}},
        {11106, {'W', L"The folder \"%2%\" specified by the \"%1%\" option is not found."}},
        {11107, {'E', L"\"%2%\" specified by the \"%1%\" option is not found."}},
        {11108, {'E', L"The \"%1%\" option is not recognized."}},
        {11109, {'E', L"The \"%1%\" option can not have an argument."}},
        {11110, {'E', L"The \"%1%\" option requires an argument."}},
        {11113, {'E', L"Invalid argument for the \"%1%\" option."}},
        {11114, {'E', L"Invalid argument for the \"-O%1%\" option."}},
        {11115, {'E', L"The \"-O%1%\" option is invalid."}},
        {11116, {'E', L"The \"-O%1%\" option is not recognized."}},
        {11117, {'E', L"Invalid parameter for the \"%1%\" option."}},
        {11121,
         {'E', L"Multiple source files are not allowed when both the \"-o\" option and the \"%1%\" "
               L"option are specified."}},
        {11123,
         {'W',
          L"The \"%2%\" option is ignored when the \"%1%\" option is specified at the same time."}},
        {11129, {'E', L"Command file \"%1%\" is read more than once."}},
        {11130, {'E', L"Command file \"%1%\" can not be read."}},
        {11131, {'E', L"Syntax error in command file \"%1%\"."}},
        {11133,
         {'E', L"The parameter for the \"%1%\" option must be a folder when multiple source files "
               L"are specified."}},
        {11134, {'E', L"Input file \"%1%\" is not found."}},
        {11135, {'E', L"\"%1%\" specified as an input file is a folder."}},
        {11143,
         {'W', L"The \"-Xfloat\" option is ignored because specified device does not have FPU."}},
        {11145, {'E', L"\"%2%\" specified in the \"%1%\" option is not available."}},
        {11146,
         {'W', L"\"%2%\" specified in the \"%1%\" option is not allowed for a preprocessor macro. "
               L"Recognized only as an assembler symbol."}},
        {11147, {'W', L"The \"%1%\" option is specified more than once. The latter is valid."}},
        {11149,
         {'W', L"The \"%2%\" option is ignored when the \"%1%\" option and the \"%2%\" option are "
               L"inconsistent."}},
        {11150, {'E', L"The \"%1%\" option and the \"%2%\" option are inconsistent."}},
        {11151, {'W', L"The \"%2%\" option is ignored when the \"%1%\" option is not specified."}},
        {11152, {'E', L"The \"%1%\" option needs the \"%2%\" option."}},
        {11153,
         {'W', L"Optimization item options were cleared when \"%1%\" option is specified. "
               L"Optimization item options need to specify after \"%1%\" option."}},
        {11154, {'E', L"Component file \"%1%\" for the CC-QK is not found. Reinstall the CC-QK."}},
        {11164, {'W', L"Dupulicate file name. \"%1%\"."}},
        {11184, {'W', L"The \"%2%\" option is effective because the \"%1%\" option is specified."}},
    };
    auto it = texts.find(number);
    if (it == texts.end())
      return L"?" + std::to_wstring(number);
    std::wstring text = it->second.second;
    for (size_t i = 0; i < args.size() && i < 9; ++i) {
      std::wstring key = L"%" + std::to_wstring(i + 1) + L"%";
      for (size_t pos = text.find(key); pos != std::wstring::npos;
           pos = text.find(key, pos + args[i].size()))
        text.replace(pos, key.size(), args[i]);
    }
    return std::wstring(1, it->second.first) + L"05" + std::to_wstring(number) + L":" + text;
  }
  bool show(uint32_t number, const std::vector<std::wstring> &args) override {
    std::wstring text = makeMessage(number, args);
    err_.putText(text + L"\n");
    return text[0] == L'E';
  }
  int classify(std::wstring &text) override {
    size_t i = text.find_first_not_of(L'\n');
    return i != std::wstring::npos && text[i] == L'E' ? 2 : 1;
  }
  OutputStream &errorStream() override { return err_; }
  OutputStream &outputStream() override { return out_; }
  void checkInterrupt() override {}
  [[noreturn]] void internalError(uint32_t number) override {
    throw InternalError{nullptr, number};
  }
  [[noreturn]] void sourceInternalError(const std::wstring &, uint32_t number) override {
    throw InternalError{nullptr, number};
  }

  std::wstring combinePath(const std::wstring &base, const std::wstring &path) override {
    std::wstring joinedPath = !path.empty() && path[0] == L'/' ? path : base + L"/" + path;
    std::vector<std::wstring> parts;
    std::wstringstream in(joinedPath);
    std::wstring part;
    while (std::getline(in, part, L'/')) {
      if (part.empty() || part == L".")
        continue;
      if (part == L"..") {
        if (!parts.empty())
          parts.pop_back();
        continue;
      }
      parts.push_back(part);
    }
    std::wstring out;
    for (const std::wstring &p : parts)
      out += L"/" + p;
    return out.empty() ? L"/" : out;
  }
  std::vector<std::wstring> expandWildcards(const std::wstring &pattern) override {
    if (pattern.find_first_of(L"*?") == std::wstring::npos)
      return {};
    glob_t g;
    std::vector<std::wstring> found;
    if (glob(narrow(pattern).c_str(), 0, nullptr, &g) == 0)
      for (size_t i = 0; i < g.gl_pathc; ++i)
        found.push_back(widen(g.gl_pathv[i]));
    globfree(&g);
    return found;
  }
  std::wstring fileNamePart(const std::wstring &path) override {
    size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
  }
  std::wstring extensionPart(const std::wstring &path) override {
    std::wstring name = fileNamePart(path);
    size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? L"" : name.substr(dot + 1);
  }
  bool samePath(const std::wstring &a, const std::wstring &b) override { return a == b; }
  bool isFile(const std::wstring &path) override {
    return std::filesystem::is_regular_file(narrow(path));
  }
  bool isFolder(const std::wstring &path) override {
    return std::filesystem::is_directory(narrow(path));
  }
  bool readWholeFile(const std::wstring &path, std::string &bytes) override {
    std::ifstream in(narrow(path), std::ios::binary);
    if (!in)
      return false;
    std::stringstream ss;
    ss << in.rdbuf();
    bytes = ss.str();
    return true;
  }
  void runAndWait(const std::wstring &program, const std::vector<std::wstring> &args) override {
    started.push_back(program);
  }

  std::string errText() { return errFile_.text(); }
  std::vector<std::wstring> started;

private:
  CapturedFile errFile_;
  CapturedFile outFile_;
  OutputStream err_;
  OutputStream out_;
};

// A scratch folder with an installation (inst/bin/qkcc, inst/inc/builtin.h) and a
// working folder with a.c and b.c; removed at the end.
class Sandbox {
public:
  Sandbox() {
    char tmpl[] = "/tmp/qkoptXXXXXX";
    root = mkdtemp(tmpl);
    std::filesystem::create_directories(root + "/inst/bin");
    std::filesystem::create_directories(root + "/inst/inc");
    std::filesystem::create_directories(root + "/work");
    write("inst/inc/builtin.h", "");
    write("work/a.c", "int a;\n");
    write("work/b.c", "int b;\n");
  }
  ~Sandbox() { std::filesystem::remove_all(root); }
  void write(const std::string &rel, const std::string &bytes) {
    std::filesystem::create_directories(std::filesystem::path(root + "/" + rel).parent_path());
    std::ofstream(root + "/" + rel, std::ios::binary) << bytes;
  }
  std::string work() const { return root + "/work"; }
  std::string root;
};

// One driver run up to the end of the option analysis.
struct DriverRun {
  explicit DriverRun(const Sandbox &box, std::vector<std::string> args, int codePage = 65001)
      : parameters(&execute) {
    execute.PRM_code_page.set(codePage, Source::DEFAULT);
    execute.localeName.set(L"." + std::to_wstring(codePage), Source::DEFAULT);
    execute.startTimeText.set(L"Sun Dec 13 10:00:00 2026", Source::DEFAULT);
    parameters.driverPath.set(widen(box.root + "/inst/bin/qkcc"), Source::DEFAULT);
    parameters.currentFolder.set(widen(box.work()), Source::DEFAULT);
    parameters.installFolder.set(widen(box.root + "/inst"), Source::DEFAULT);
    if (codePage == 932)
      parameters.PRM_QK_character_set.set(Param::CHARSET_SJIS, Source::DEFAULT);
    std::vector<std::wstring> argv{L"qkcc"};
    for (const std::string &a : args)
      argv.push_back(widen(a));
    QKCommandLineFrontAnalyzer front(services, table, parameters);
    front.analyze(argv);
    frontResult = front.result();
    if (front.error()) {
      stopped = true;
      result = frontResult;
      return;
    }
    OptionAnalyzer analyzer(services, table, parameters);
    analyzer.analyze();
    stopped = analyzer.stop();
    result = analyzer.result();
  }

  std::string err() { return services.errText(); }
  ArgumentLists translate() {
    ArgumentLists lists;
    translateOptions(parameters, table, lists);
    return lists;
  }

  FakeServices services;
  ExecuteParameter execute;
  ParameterList parameters;
  CommandLineTable table;
  int frontResult = 0;
  bool stopped = false;
  int result = 0;
};

} // namespace testing_support
