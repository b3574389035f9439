#pragma once
// Line-buffered console writer: whole lines leave in one piece, converted to the
// console's encoding, with an optional copy into a file.
#include <cstdio>
#include <fstream>
#include <string>

class OutputStream {
public:
  // Throws the unsigned number 235 without a target.
  explicit OutputStream(std::FILE *target);
  virtual ~OutputStream(); // writes what is still pending, then closes the copy

  OutputStream(const OutputStream &) = delete;
  OutputStream &operator=(const OutputStream &) = delete;

  void setLocaleName(const std::wstring &name) { localeName_ = name; }
  const std::wstring &localeName() const { return localeName_; }

  // Every byte written to the target from now on also goes to this file.
  void openCopy(const std::string &path);
  bool copyFailed() const { return copyFailed_ || copyWriteFailed_; }
  const std::string &copyPath() const { return copyPath_; }
  // Closes the copy: 0, or the message number of its failure (11139 the file could not be
  // opened, 11141 a write or the close failed). The copy receives nothing afterwards.
  unsigned closeCopy();

  void putBytes(const std::string &bytes);
  void putText(const std::wstring &text);
  // Writes pending text and bytes that never received their line feed
  // (called when a child's output is fully drained and on destruction).
  void flushPending();

private:
  void write(const std::string &bytes);

  std::FILE *target_;
  std::ofstream copy_;
  bool hasCopy_ = false;
  bool copyFailed_ = false;      // could not be opened
  bool copyWriteFailed_ = false; // a write failed; the copy receives nothing more
  std::string copyPath_;
  std::wstring localeName_;
  std::wstring pendingText_;
  std::string pendingBytes_;
};
