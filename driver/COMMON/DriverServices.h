#pragma once
// What the option model needs of the driver's run frame: message texts and the
// printer, the console streams, the interrupt check, internal errors, the path
// utilities and starting a sibling program. The run frame implements it over its
// message database and path operations.
#include <cstdint>
#include <string>
#include <vector>

class OutputStream;

class DriverServices {
public:
  virtual ~DriverServices() = default;

  // Message text such as "E0511113:Invalid argument for the \"-Xcpu\" option." with
  // the arguments put in for %1% to %9% (no line feed).
  virtual std::wstring makeMessage(uint32_t number, const std::vector<std::wstring> &args) = 0;
  // Prints a message at once; true when the printer counts it as an error.
  virtual bool show(uint32_t number, const std::vector<std::wstring> &args) = 0;
  // Class of a finished message text: 0 not printed, 1 printed, 2 printed and an error.
  // The letter of the text's first code is rewritten to the class the message options give.
  virtual int classify(std::wstring &text) = 0;

  virtual OutputStream &errorStream() = 0;
  virtual OutputStream &outputStream() = 0;

  // Ends the run with exit code 224 when the interrupt flag is set.
  virtual void checkInterrupt() = 0;
  // C0511200 with the number, then the run ends with exit code 226.
  [[noreturn]] virtual void internalError(uint32_t number) = 0;
  // Internal error with a source file text and check number.
  [[noreturn]] virtual void sourceInternalError(const std::wstring &file, uint32_t number) = 0;

  // Path utilities of the run frame.
  virtual std::wstring combinePath(const std::wstring &base, const std::wstring &path) = 0;
  virtual std::vector<std::wstring> expandWildcards(const std::wstring &pattern) = 0;
  virtual std::wstring fileNamePart(const std::wstring &path) = 0;
  virtual std::wstring extensionPart(const std::wstring &path) = 0;
  virtual bool samePath(const std::wstring &a, const std::wstring &b) = 0;
  virtual bool isFile(const std::wstring &path) = 0;
  virtual bool isFolder(const std::wstring &path) = 0;
  // Reads a whole file as bytes; false when it cannot be read.
  virtual bool readWholeFile(const std::wstring &path, std::string &bytes) = 0;

  // Starts a program with the given arguments in its own process group and waits
  // for it; a program that cannot start is skipped silently (version report).
  virtual void runAndWait(const std::wstring &program, const std::vector<std::wstring> &args) = 0;
};
