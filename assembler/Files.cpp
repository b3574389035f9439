/*
 * Opens, reads and writes files for the assembler through stdio streams, telling a pair of
 * process-wide hooks of each successful open and of the close that follows. A name is set first
 * and resolved to a full path; open works on that path and refuses while a stream is held. An
 * input can then be read as one block. An output gathers under a work name until close commits it,
 * while remove, or destruction with the stream still open, discards it. In both classes a non-null
 * stream_ is what marks the file as open.
 */
#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "Messages.h"
#include "Paths.h"

namespace LibAsm {

namespace {
void no_hook(FileControl *) {}
// The hooks are never null, so open and close call them without a test; passing null to the setter
// restores this empty one.
FileRegistrationHook g_onOpen = no_hook;
FileRegistrationHook g_onClose = no_hook;
// This is 2^31 - 3, so the content plus the one line end reserved for in readAll still fits a
// signed 32-bit length.
const long long kLargestReadable = 2147483645LL;
} // namespace

void set_file_registration_hooks(FileRegistrationHook onOpen, FileRegistrationHook onClose) {
  g_onOpen = onOpen ? onOpen : no_hook;
  g_onClose = onClose ? onClose : no_hook;
}

void FileName::setName(const std::string &name) {
  int kind = path_kind(name);
  fullPath_ = (kind == 0 || kind == -1) ? combine_path(start_folder(), name) : name;
  givenName_ = name;
}

void FileName::dump(std::FILE *stream, const char *prefix) const {
  std::fprintf(stream, "%sfile name:\"%s\" <%s>\n", prefix, fullPath_.c_str(), givenName_.c_str());
  std::fflush(stream);
}

// ---- InputFile ----

InputFile::~InputFile() {
  if (stream_)
    close();
}

bool InputFile::open(bool binary) {
  if (stream_ || fullPath().empty())
    return false;
  if (is_folder(fullPath()))
    return false;
  stream_ = std::fopen(fullPath().c_str(), binary ? "rb" : "r");
  if (!stream_)
    return false;
  g_onOpen(this);
  return true;
}

bool InputFile::close() {
  if (!stream_)
    return true;
  // The hook runs before fclose, while stream_ is still valid.
  g_onClose(this);
  int rc = std::fclose(stream_);
  stream_ = nullptr;
  return rc == 0;
}

bool InputFile::hasUtf8Bom() {
  if (!stream_)
    output_message().internalError(50808, 0);
  long position = std::ftell(stream_);
  unsigned char head[3] = {0, 0, 0};
  bool bom = false;
  if (std::fseek(stream_, 0, SEEK_SET) == 0 && std::fread(head, 1, 3, stream_) == 3)
    bom = head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
  // Reading a file shorter than three bytes sets the end-of-file flag; it is cleared and the
  // position put back so that the caller's next read is not disturbed.
  std::clearerr(stream_);
  std::fseek(stream_, position, SEEK_SET);
  return bom;
}

bool InputFile::readAll(std::string &content, bool skipBom) {
  if (!stream_)
    output_message().internalError(50808, 0);
  content.clear();
  struct stat st;
  if (::fstat(fileno(stream_), &st) != 0)
    return false;
  long long size = st.st_size;
  if (size > kLargestReadable)
    return false;
  long start = 0;
  // The three bytes are dropped without being looked at, so hasUtf8Bom has to be asked first. A
  // 10-byte file is then read from offset 3 with 7 bytes expected.
  if (skipBom && size >= 3) {
    start = 3;
    size -= 3;
  }
  if (std::fseek(stream_, start, SEEK_SET) != 0)
    return false;
  content.reserve(static_cast<size_t>(size) + 1); // the reader appends a line end
  content.resize(static_cast<size_t>(size));
  size_t got = size ? std::fread(&content[0], 1, content.size(), stream_) : 0;
  if (got != content.size()) {
    content.clear();
    return false;
  }
  return true;
}

void InputFile::dump(std::FILE *stream, const char *prefix) const {
  FileName::dump(stream, prefix);
  std::fprintf(stream, "%spointer:%lu\n", prefix,
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(stream_)));
}

// ---- OutputFile ----

OutputFile::~OutputFile() {
  if (stream_)
    remove();
}

bool OutputFile::open(bool binary) {
  if (stream_ || fullPath().empty() || is_folder(fullPath()))
    return false;
  // Always written under a work name so that no half-written file carries the target name;
  // the stream goes through the descriptor the work file was created with.
  auto workName = [](const std::string &target, unsigned attempt) {
    return work_file_candidate(target, 3, attempt);
  };
  if (!file_.open(fullPath(), workName))
    return false;
  // The stream gets a duplicate descriptor, so fclose ends only the copy and file_ keeps its own
  // for commit or discard.
  int fd = ::fcntl(file_.fd(), F_DUPFD_CLOEXEC, 0);
  stream_ = fd >= 0 ? ::fdopen(fd, binary ? "wb" : "w") : nullptr;
  if (!stream_) {
    if (fd >= 0)
      ::close(fd);
    file_.discard();
    return false;
  }
  workName_ = file_.temporaryPath();
  g_onOpen(this);
  return true;
}

bool OutputFile::close() {
  if (!stream_)
    return true;
  g_onClose(this);
  bool ok = std::ferror(stream_) == 0;
  // fclose writes out the last buffered bytes and can fail, on a full disk for example, so its
  // result is known before commit puts the file in place.
  if (std::fclose(stream_) != 0)
    ok = false;
  stream_ = nullptr;
  if (ok)
    ok = file_.commit();
  else
    file_.discard();
  workName_.clear();
  return ok;
}

bool OutputFile::remove() {
  if (!stream_)
    return false;
  g_onClose(this);
  bool ok = std::ferror(stream_) == 0;
  std::fclose(stream_);
  stream_ = nullptr;
  if (!file_.discard()) {
    output_message().addArgument(workName_);
    output_message().error(50701, 0);
    ok = false;
  }
  workName_.clear();
  return ok;
}

void OutputFile::dump(std::FILE *stream, const char *prefix) const {
  FileName::dump(stream, prefix);
  if (!workName_.empty())
    std::fprintf(stream, "%s work file:\"%s\"\n", prefix, workName_.c_str());
  std::fprintf(stream, "%spointer:%lu\n", prefix,
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(stream_)));
}

} // namespace LibAsm
