#pragma once
// The classified command line: option items and input files in command-line order,
// and the subcommand files that were read.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CommandFileItem {
public:
  CommandFileItem(std::wstring p, CommandFileItem *n) : path(std::move(p)), next(n) {}
  virtual ~CommandFileItem() = default;
  std::wstring path;
  CommandFileItem *next; // the file that was being read when this one was opened
};

class CommandLineItem {
public:
  // Kinds 0-6 are files, 7 and above options.
  enum Kind {
    C_SOURCE = 0,
    ASM_SOURCE = 2,
    OBJECT_FILE = 3,
    LIBRARY_FILE = 4,
    LONG_OPTION = 7,
    SHORT_OPTION = 8,
    DRIVER_OPTION = 9,
    FRONTEND_ARG = 10,
    CLANG_ARG = 11,
    ADJUST_ARG = 12,
    MERGE_ARG = 13,
    BACKEND_ARG = 14,
    ASSEMBLER_ARG = 15,
    LINKER_ARG = 16
  };
  virtual ~CommandLineItem() = default;

  bool isFile() const { return kind <= 6; }

  int kind = 0;
  CommandFileItem *origin = nullptr;
  std::wstring name;      // option name (the argument text of a pass-through item)
  std::wstring value;     // text after "=" or after the option letter
  std::wstring fileText;  // file as written
  std::wstring fullPath;  // file joined to the current folder
  bool duplicate = false; // an earlier source of this kind has the same file name
};

class CommandLineTable {
public:
  // Internal errors 500 and 501 (wrong item class) are thrown as these codes.
  void addOption(const std::wstring &name, const std::wstring &value, int kind);
  void addFile(const std::wstring &fileText, const std::wstring &fullPath, int kind,
               bool duplicate);
  bool isNewSourceName(const std::wstring &fullPath, int kind) const;

  void openCommandFile(const std::wstring &path);
  // True when `same` holds for the path and a file on the stack of open files.
  bool isCommandFileOpen(
      const std::wstring &path,
      const std::function<bool(const std::wstring &, const std::wstring &)> &same) const;
  void closeCommandFile(); // internal error 502 when none is open

  const std::vector<std::unique_ptr<CommandLineItem>> &items() const { return items_; }
  const std::vector<std::unique_ptr<CommandFileItem>> &commandFiles() const {
    return commandFiles_;
  }
  const CommandFileItem *openFile() const { return open_; }

private:
  std::vector<std::unique_ptr<CommandFileItem>> commandFiles_;
  std::vector<std::unique_ptr<CommandLineItem>> items_;
  CommandFileItem *open_ = nullptr;
};
