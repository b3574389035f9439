/*
 * Collects bytes and wide text in two separate buffers and passes on everything up to the last
 * line feed. Both paths end in write, which serves the target first and then the copy. A failing
 * copy is only recorded in flags, so console output goes on.
 */
#include "COMMON/OutputStream.h"

#include "COMMON/TextConversion.h"

OutputStream::OutputStream(std::FILE *target) : target_(target) {
  if (!target)
    throw 235u;
}

// An exception that left the destructor would end the program, so a failed conversion here loses
// the pending text instead.
OutputStream::~OutputStream() {
  try {
    flushPending();
  } catch (...) {
  }
  if (hasCopy_)
    copy_.close();
}

void OutputStream::openCopy(const std::string &path) {
  if (hasCopy_ || copyFailed_)
    return;
  copyPath_ = path;
  copy_.open(path, std::ios::binary | std::ios::trunc);
  if (copy_)
    hasCopy_ = true;
  else
    copyFailed_ = true;
}

void OutputStream::write(const std::string &bytes) {
  if (bytes.empty())
    return;
  std::fwrite(bytes.data(), 1, bytes.size(), target_);
  std::fflush(target_);
  if (hasCopy_) {
    copy_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    copy_.flush();
    if (!copy_) {
      copyWriteFailed_ = true;
      hasCopy_ = false;
    }
  }
}

unsigned OutputStream::closeCopy() {
  if (hasCopy_) {
    hasCopy_ = false;
    copy_.close();
    if (!copy_)
      copyWriteFailed_ = true;
  }
  return copyFailed_ ? 11139u : copyWriteFailed_ ? 11141u : 0u;
}

void OutputStream::putBytes(const std::string &bytes) {
  pendingBytes_ += bytes;
  // After "ab\ncd" the line "ab\n" is written and "cd" waits.
  size_t last = pendingBytes_.rfind('\n');
  if (last == std::string::npos)
    return;
  std::string line = pendingBytes_.substr(0, last + 1);
  pendingBytes_.erase(0, last + 1);
  write(line);
}

void OutputStream::putText(const std::wstring &text) {
  pendingText_ += text;
  size_t last = pendingText_.rfind(L'\n');
  if (last == std::wstring::npos)
    return;
  std::wstring line = pendingText_.substr(0, last + 1);
  pendingText_.erase(0, last + 1);
  // Text is cut at the first zero character, and the line feed behind it goes too.
  size_t zero = line.find(L'\0');
  if (zero != std::wstring::npos)
    line.resize(zero);
  if (!line.empty())
    write(toMultiByte(line, localeName_));
}

void OutputStream::flushPending() {
  if (!pendingBytes_.empty()) {
    // Pending bytes leave before pending text, whatever order they arrived in.
    std::string bytes;
    bytes.swap(pendingBytes_);
    write(bytes);
  }
  if (!pendingText_.empty()) {
    std::wstring text;
    text.swap(pendingText_);
    size_t zero = text.find(L'\0');
    if (zero != std::wstring::npos)
      text.resize(zero);
    write(toMultiByte(text, localeName_));
  }
}
