#pragma once
// File objects through which the assembler opens every input, subcommand file and output.
// An output is written under a work name next to its target and put in place only when it
// is closed without error (platform::AtomicOutputFile: links are followed, devices written
// directly, an existing file's mode kept).
#include <cstdio>
#include <memory>
#include <string>

#include "platform/AtomicOutputFile.h"

namespace LibAsm {

class FileName {
public:
  virtual ~FileName() = default;
  virtual void dump(std::FILE *stream, const char *prefix) const;

  // A relative name is resolved against the start folder.
  void setName(const std::string &name);
  const std::string &fullPath() const { return fullPath_; }
  const std::string &givenName() const { return givenName_; }

private:
  std::string fullPath_;
  std::string givenName_;
};

class FileControl : public virtual FileName {
public:
  virtual bool open(bool binary) = 0;
  virtual bool close() = 0;
  virtual bool abort() = 0;
};

// Hooks called when a file is opened and when it is closed or aborted.
using FileRegistrationHook = void (*)(FileControl *);
void set_file_registration_hooks(FileRegistrationHook onOpen, FileRegistrationHook onClose);

class InputFile : public FileControl {
public:
  ~InputFile() override;
  bool open(bool binary) override;
  bool close() override;
  bool abort() override { return close(); }
  void dump(std::FILE *stream, const char *prefix) const override;

  bool isOpen() const { return stream_ != nullptr; }
  bool hasUtf8Bom();
  // Whole file (without the BOM when asked); false when it cannot be read completely or
  // is larger than 2147483645 bytes.
  bool readAll(std::string &content, bool skipBom);
  std::FILE *stream() const { return stream_; }

private:
  std::FILE *stream_ = nullptr;
};

class OutputFile : public FileControl {
public:
  ~OutputFile() override;
  bool open(bool binary) override;
  bool close() override;
  bool abort() override { return remove(); }
  bool remove();
  void dump(std::FILE *stream, const char *prefix) const override;

  bool isOpen() const { return stream_ != nullptr; }
  std::FILE *stream() const { return stream_; }
  const std::string &workName() const { return workName_; }

private:
  std::FILE *stream_ = nullptr;
  platform::AtomicOutputFile file_;
  std::string workName_; // empty when the target is written directly (a device)
};

} // namespace LibAsm
