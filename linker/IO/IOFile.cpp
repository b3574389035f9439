#include "IO/IOFile.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "IO/IOBuffer.h"
#include "IO/IOOutputStage.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <glob.h>
#include <sys/mman.h>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {
struct OpenOutput {
  IOFile *owner; // its stream is dropped when the registry closes it
  std::FILE *stream;
  CMString name;
  int cleanup; // handle in the signal handlers' registry
};
// Files opened for writing and not yet closed.
CMList<OpenOutput> &openOutputs() {
  static CMList<OpenOutput> registry;
  return registry;
}

CMPosition findOutput(std::FILE *stream) {
  for (CMPosition p = openOutputs().getHeadPosition(); p; p = p->next)
    if (CMList<OpenOutput>::getAt(p)->stream == stream)
      return p;
  return nullptr;
}
} // namespace

void removeTemporaryFiles() {
  CMList<OpenOutput> &registry = openOutputs();
  for (CMPosition p = registry.getHeadPosition(); p; p = p->next) {
    OpenOutput *o = CMList<OpenOutput>::getAt(p);
    if (o->owner->io_File == o->stream)
      o->owner->io_File = nullptr;
    if (std::fclose(o->stream) == 0)
      std::remove(o->name.c_str());
    cmForgetCleanupPath(o->cleanup);
    delete o;
  }
  registry.removeAll();
  ioDiscardStagedOutputs();
}

uint32_t registeredOutputCount() {
  return openOutputs().getCount();
}

IOFile::IOFile() : io_buffer(new char[bufferSize]) {}

IOFile::IOFile(const char *name) : IOFile() {
  io_full_name = name;
}

IOFile::IOFile(const char *name, const char *mode) : IOFile() {
  IOFile::ioOpen(name, mode);
}

IOFile::~IOFile() {
  if (io_File)
    IOFile::ioClose();
}

void IOFile::ioInitialize() {
  io_File = nullptr;
  io_full_name.empty();
  io_path_name.empty();
  io_file_name.empty();
  io_ext_name.empty();
  io_module_name.empty();
}

int IOFile::ioSplitName() {
  if (io_full_name.isEmpty())
    return 1;
  CMString dir = io_path_name, base, ext;
  // splitPath leaves the directory and extension as they were when absent.
  dir.empty();
  splitPath(io_full_name.c_str(), dir, base, ext);
  io_file_name = base.concat(ext.c_str());
  io_ext_name = ext.mid(1);
  io_module_name = base;
  io_path_name = dir.left(dir.length() - 1);
  return 1;
}

int IOFile::ioMakeFullPath() {
  return makeFullPath(io_full_name.c_str(), io_full_path);
}

void IOFile::ioDump() const {
  std::printf("IOFile class object dump\n");
  std::printf("  io_File = %p\n", static_cast<void *>(io_File));
  std::printf("  io_error = 0x%08x\n", io_error);
  std::printf("  io_full_name = %s\n", io_full_name.c_str());
  std::printf("  io_full_path = %s\n", io_full_path.c_str());
  std::printf("  io_file_name = %s\n", io_file_name.c_str());
  std::printf("  io_path_name = %s\n", io_path_name.c_str());
  std::printf("  io_module_name = %s\n", io_module_name.c_str());
  std::printf("  io_ext_name = %s\n", io_ext_name.c_str());
  std::printf("  current opened files ----------\n");
  for (CMPosition p = openOutputs().getHeadPosition(); p; p = p->next)
    std::printf("    %s\n", CMList<OpenOutput>::getAt(p)->name.c_str());
  std::printf("  -------------------------------\n");
  std::printf("  read files --------------------\n");
  for (const std::string *name : io_readFiles)
    std::printf("    %s\n", name->c_str());
  std::printf("  -------------------------------\n");
}

int IOFile::ioOpen(const char *name, const char *mode) {
  if (!name)
    CM_INTERNAL_ERROR(5006, "name is null", "IOFile::ioOpen()");
  if (!mode)
    CM_INTERNAL_ERROR(5007, "mode is null", "IOFile::ioOpen()");
  io_error = 1;
  if (io_File && !IOFile::ioClose())
    return 0;
  io_error = 1;
  CMString copy(name); // name may point into io_full_name
  io_full_name = copy;
  ioSplitName();
  // A name without a base name (".abs") is refused; hidden files with a base name are not.
  if (!ioMakeFullPath() || io_module_name.isEmpty())
    return 0;
  std::string stdioMode;
  for (const char *m = mode; *m; ++m)
    if (*m != 't') // text mode means nothing here
      stdioMode.push_back(*m);
  io_File = std::fopen(copy.c_str(), stdioMode.c_str());
  if (!io_File)
    return 0;
  std::setvbuf(io_File, io_buffer.get(), _IOFBF, bufferSize);
  bool write = false, readOrUpdate = false;
  for (const char *m = mode; *m; ++m) {
    if (*m == 'r' || *m == '+')
      readOrUpdate = true;
    else if (*m == 'w')
      write = true;
  }
  if (write && !readOrUpdate)
    openOutputs().addTail(new OpenOutput{this, io_File, copy, cmAddCleanupPath(copy.str())});
  io_error = 0;
  return 1;
}

int IOFile::ioOpenWithMode(const char *mode) {
  CMString name = io_full_name;
  return ioOpen(name.c_str(), mode);
}

namespace {
// The name itself, then the name in each folder of TLNK_DIR (';'-separated).
std::vector<std::string> inputCandidates(const char *name) {
  std::vector<std::string> out{name};
  const char *env = std::getenv("TLNK_DIR");
  std::string rest = env ? env : "";
  while (!rest.empty()) {
    size_t semi = rest.find(';');
    std::string part = rest.substr(0, semi);
    rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
    if (part.empty())
      continue;
    if (part.back() != '/' && part.back() != '\\')
      part.push_back('/');
    out.push_back(part + name);
  }
  return out;
}

// The descriptor of the file, or -1; a name without a base name is refused as by ioOpen.
int openInput(IOFile &file, const char *path) {
  file.io_full_name = path;
  file.ioSplitName();
  if (file.io_module_name.isEmpty())
    return -1;
  return ::open(path, O_RDONLY | O_CLOEXEC);
}
} // namespace

int IOFile::ioOpenWithSearch(const char *name, const char *mode) {
  for (const std::string &path : inputCandidates(name))
    if (openPlain(path.c_str(), mode))
      return 1;
  CMMessage::putMessage(3300, name);
  return 0;
}

template <class T> T *IOImageAllocator<T>::allocate(size_t n) {
  size_t bytes = n * sizeof(T);
  if (bytes < IOFile::ioHoleSize)
    return static_cast<T *>(::operator new(bytes));
  void *p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED)
    throw std::bad_alloc();
  return static_cast<T *>(p);
}

template <class T> void IOImageAllocator<T>::deallocate(T *p, size_t n) {
  size_t bytes = n * sizeof(T);
  if (bytes < IOFile::ioHoleSize)
    ::operator delete(p);
  else
    ::munmap(p, bytes);
}

template struct IOImageAllocator<uint8_t>;

namespace {
// The holes of at least IOFile::ioHoleSize bytes in the first `size` bytes of the file.
std::vector<IOFileHole> bigHoles(int fd, uint64_t size) {
  std::vector<IOFileHole> holes;
  off_t at = 0;
  while (uint64_t(at) < size) {
    off_t hole = ::lseek(fd, at, SEEK_HOLE);
    if (hole < 0 || uint64_t(hole) >= size)
      break;
    off_t data = ::lseek(fd, hole, SEEK_DATA);
    if (data < 0 || uint64_t(data) > size)
      data = static_cast<off_t>(size); // no data after the hole
    if (uint64_t(data - hole) >= IOFile::ioHoleSize)
      holes.push_back({uint64_t(hole), uint64_t(data - hole)});
    if (data <= hole)
      break;
    at = data;
  }
  return holes;
}

// The union of two lists of stretches, in file order.
std::vector<IOFileHole> unionOf(std::vector<IOFileHole> a, const std::vector<IOFileHole> &b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end(),
            [](const IOFileHole &x, const IOFileHole &y) { return x.offset < y.offset; });
  std::vector<IOFileHole> out;
  for (const IOFileHole &h : a) {
    if (h.length == 0)
      continue;
    if (!out.empty() && h.offset <= out.back().offset + out.back().length)
      out.back().length =
          std::max(out.back().offset + out.back().length, h.offset + h.length) - out.back().offset;
    else
      out.push_back(h);
  }
  return out;
}

// Reads the bytes from..to-1 of the file to the same place of `out`; 0 when it ended early.
int readStretch(int fd, uint8_t *out, uint64_t from, uint64_t to) {
  return from >= to || ioReadAt(fd, out + from, from, static_cast<size_t>(to - from));
}
} // namespace

int ioReadAt(int fd, void *out, uint64_t offset, size_t count) {
  auto *to = static_cast<uint8_t *>(out);
  while (count > 0) {
    ssize_t n = ::pread(fd, to, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return 0;
    to += n, offset += static_cast<uint64_t>(n), count -= static_cast<size_t>(n);
  }
  return 1;
}

template <class Bytes>
int IOFile::ioReadWholeFile(const char *name, Bytes &out, uint64_t limit,
                            const IOLeaveInFile &leave) {
  if (!name)
    CM_INTERNAL_ERROR(5006, "name is null", "IOFile::ioReadWholeFile()");
  if (io_File && !IOFile::ioClose())
    return 0;
  io_holes.clear();
  int fd = openInput(*this, name);
  if (fd < 0) {
    std::vector<std::string> candidates = inputCandidates(name);
    for (size_t i = 1; fd < 0 && i < candidates.size(); ++i)
      fd = openInput(*this, candidates[i].c_str());
  }
  if (fd < 0) {
    checkInterrupt(); // an open of a pipe that the signal ended
    CMMessage::putMessage(3300, name);
    return 0;
  }
  // A file that fits the room the buffer already has ends at the first short read: it
  // needs no fstat. Holes are listed only in larger files.
  if constexpr (std::is_same<Bytes, IOImageBytes>::value) {
    size_t room = std::min<size_t>(out.capacity(), ioHoleSize);
    if (room > 1) {
      out.resize(room);
      ssize_t n;
      do
        n = ::pread(fd, out.data(), room, 0);
      while (n < 0 && errno == EINTR);
      if (n > 0 && size_t(n) < room && uint64_t(n) <= limit) {
        out.resize(static_cast<size_t>(n));
        ::close(fd);
        io_error = 0;
        return 1;
      }
    }
  }
  struct stat st;
  int message = 0;
  uint64_t size = 0;
  if (::fstat(fd, &st) != 0 || st.st_size <= 0 || uint64_t(st.st_size) > limit) {
    message = 3303;
  } else {
    size = uint64_t(st.st_size);
    if (S_ISREG(st.st_mode) && size >= ioHoleSize) { // a smaller file has no hole to list
      io_holes = bigHoles(fd, size);
      if (leave)
        io_holes = unionOf(std::move(io_holes), leave(fd, size));
    }
    try {
      if (!io_holes.empty())
        Bytes().swap(out); // fresh storage: the holes stay untouched zero pages
      out.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc &) {
      message = 3320;
    }
  }
  uint64_t at = 0;
  for (size_t i = 0; !message && i <= io_holes.size(); ++i) {
    uint64_t end = i < io_holes.size() ? io_holes[i].offset : size;
    if (!readStretch(fd, out.data(), at, end))
      message = 3303; // shortened or unreadable meanwhile
    if (i < io_holes.size())
      at = io_holes[i].offset + io_holes[i].length;
  }
  ::close(fd);
  if (message) {
    io_holes.clear();
    checkInterrupt();
    if (message == 3320)
      CMMessage::putMessage(3320);
    else
      CMMessage::putMessage(message, name);
    return 0;
  }
  io_error = 0;
  return 1;
}

template int IOFile::ioReadWholeFile(const char *, std::vector<uint8_t> &, uint64_t,
                                     const IOLeaveInFile &);
template int IOFile::ioReadWholeFile(const char *, IOImageBytes &, uint64_t, const IOLeaveInFile &);

bool IOFile::ioHasHole(uint64_t offset, uint64_t length) const {
  for (const IOFileHole &h : io_holes)
    if (h.offset < offset + length && offset < h.offset + h.length)
      return true;
  return false;
}

int IOFile::ioClose() {
  io_error = 1;
  if (!io_File) {
    io_error = 0;
    return 1;
  }
  std::FILE *stream = io_File;
  io_File = nullptr;
  CMPosition entry = findOutput(stream);
  int rc = std::fclose(stream);
  if (entry) {
    OpenOutput *o = CMList<OpenOutput>::getAt(entry);
    // A failed close may have lost buffered bytes: the output must not stay behind.
    if (rc != 0)
      std::remove(o->name.c_str());
    cmForgetCleanupPath(o->cleanup);
    delete o;
    openOutputs().removeAt(entry);
  }
  if (rc != 0)
    return 0;
  io_error = 0;
  return 1;
}

int IOFile::ioWrite(const void *data, uint32_t length) {
  if (!data)
    CM_INTERNAL_ERROR(5012, "data is null", "IOFile::ioWrite()");
  if (!io_File)
    CM_INTERNAL_ERROR(5013, "file is not open", "IOFile::ioWrite()");
  io_error = 1;
  if (length == 0 || std::fwrite(data, length, 1, io_File) != 1)
    return 0;
  io_error = 0;
  return 1;
}

int IOFile::ioWriteString(const char *text) {
  if (!text)
    CM_INTERNAL_ERROR(5014, "text is null", "IOFile::ioWriteString()");
  if (!io_File)
    CM_INTERNAL_ERROR(5015, "file is not open", "IOFile::ioWriteString()");
  return ioWrite(text, static_cast<uint32_t>(std::strlen(text)));
}

int IOFile::ioRead(void *buffer, uint32_t length) {
  if (!buffer)
    CM_INTERNAL_ERROR(5008, "buffer is null", "IOFile::ioRead()");
  if (!io_File)
    CM_INTERNAL_ERROR(5009, "file is not open", "IOFile::ioRead()");
  io_error = 1;
  size_t n = length ? std::fread(buffer, length, 1, io_File) : 1;
  io_error = std::ferror(io_File) ? 1 : 0;
  return n == 1 ? 1 : 0;
}

uint32_t IOFile::ioRead2(void *buffer, uint32_t length) {
  if (!buffer)
    CM_INTERNAL_ERROR(5008, "buffer is null", "IOFile::ioRead2()");
  if (!io_File)
    CM_INTERNAL_ERROR(5009, "file is not open", "IOFile::ioRead2()");
  io_error = 1;
  size_t n = std::fread(buffer, 1, length, io_File);
  io_error = std::ferror(io_File) ? 1 : 0;
  return static_cast<uint32_t>(n);
}

char *IOFile::ioReadString(char *buffer, uint32_t maxLength) {
  if (!buffer)
    CM_INTERNAL_ERROR(5010, "buffer is null", "IOFile::ioReadString()");
  if (!io_File)
    CM_INTERNAL_ERROR(5011, "file is not open", "IOFile::ioReadString()");
  io_error = 0;
  if (maxLength == 0) {
    buffer[0] = 0;
    return buffer;
  }
  if (!std::fgets(buffer, static_cast<int>(maxLength + 1), io_File)) {
    io_error = std::ferror(io_File) ? 1 : 0;
    return nullptr;
  }
  size_t n = std::strlen(buffer);
  if (n && buffer[n - 1] == '\n') {
    buffer[--n] = 0;
    if (n && buffer[n - 1] == '\r')
      buffer[--n] = 0;
  }
  return buffer;
}

long IOFile::ioSeek(long offset, int origin) {
  if (!io_File)
    CM_INTERNAL_ERROR(5016, "file is not open", "IOFile::ioSeek()");
  io_error = 1;
  if (std::fseek(io_File, offset, origin) != 0)
    return -1;
  io_error = 0;
  return std::ftell(io_File);
}

long IOFile::ioGetPosition() {
  if (!io_File)
    CM_INTERNAL_ERROR(5058, "file is not open", "IOFile::ioGetPosition()");
  return std::ftell(io_File);
}

long IOFile::ioGetFileSize() {
  long here = ioGetPosition();
  if (here < 0)
    return -1;
  long end = ioSeekEnd();
  if (end < 0 || ioSeek(here, SEEK_SET) < 0)
    return -1;
  return end;
}

int IOFile::ioFlush() {
  if (!io_File)
    CM_INTERNAL_ERROR(5059, "file is not open", "IOFile::ioFlush()");
  return std::fflush(io_File) == 0 ? 1 : 0;
}

int IOFile::ioRemove(const char *name) {
  int closed = IOFile::ioClose();
  return (std::remove(name) == 0 && closed) ? 1 : 0;
}

int IOFile::ioRename(const char *oldName, const char *newName) {
  int closed = IOFile::ioClose();
  return (std::rename(oldName, newName) == 0 && closed) ? 1 : 0;
}

int IOFile::ioBackup(const char *name, const char *backupName) {
  if (!name) {
    CM_INTERNAL_ERROR(5089, "name is null", "IOFile::ioBackup()");
    return 3;
  }
  if (!backupName) {
    CM_INTERNAL_ERROR(5090, "backup name is null", "IOFile::ioBackup()");
    return 3;
  }
  if (!openPlain(name, "r"))
    return 0;
  if (ioRename(name, backupName))
    return 1;
  ioRemove(backupName);
  return ioRename(name, backupName) ? 1 : 2;
}

int IOFile::ioGetStatus(struct stat *record) {
  if (!record)
    CM_INTERNAL_ERROR(5017, "record is null", "IOFile::ioGetStatus()");
  if (io_full_name.isEmpty())
    CM_INTERNAL_ERROR(5071, "Specified path is empty", "IOFile::ioGetStatus()");
  return stat(io_full_name.c_str(), record) == 0 ? 1 : 0;
}

CMString IOFile::ioGetFullPath(const char *name) {
  if (!name) {
    CM_INTERNAL_ERROR(5092, "name is null", "IOFile::ioGetFullPath()");
    return CMString();
  }
  const char *env = std::getenv("TLNK_DIR");
  CMString found;
  if (env && *env && findMatchingFiles(name, found, '|') != 0) {
    std::string rest = env;
    while (!rest.empty()) {
      size_t semi = rest.find(';');
      std::string part = rest.substr(0, semi);
      rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
      if (part.empty())
        continue;
      if (part.back() != '/' && part.back() != '\\')
        part.push_back('/');
      part += name;
      CMString matches;
      if (findMatchingFiles(part.c_str(), matches, '|') == 0) {
        stripQuotes(matches, '"');
        return matches;
      }
    }
    return CMString();
  }
  CMString full;
  makeFullPath(name, full);
  return full;
}

CMString IOFile::ioMakeFileName(const char *name, const char *extension) {
  if (!name)
    CM_INTERNAL_ERROR(5018, "name is null", "IOFile::ioMakeFileName()");
  CMString result(name);
  if (!extension) {
    CM_INTERNAL_ERROR(5019, "extension is null", "IOFile::ioMakeFileName()");
    return result;
  }
  int dot = result.reverseFind('.');
  if (dot >= 0)
    result = result.left(dot);
  result.append(extension);
  return result;
}

CMString IOFile::ioGetTempFileName(const char *directory, const char *prefix) {
  CMString pattern(directory ? directory : ".");
  if (pattern.getAt(pattern.length() - 1) != '/')
    pattern.append('/');
  pattern.append(prefix ? prefix : "");
  pattern.append("XXXXXX");
  std::string buffer = pattern.str();
  int fd = mkstemp(&buffer[0]);
  if (fd < 0)
    return CMString();
  close(fd);
  return CMString(buffer);
}

int IOFile::ioAddReadFile() {
  auto added = io_readFileSet.insert(io_full_path.str());
  if (!added.second)
    return 0;
  io_readFiles.push_back(&*added.first);
  return 1;
}

int IOFileWithErrorHandler::ioOpen(const char *name, const char *mode) {
  if (IOFile::ioOpen(name, mode))
    return 1;
  checkInterrupt(); // an open of a pipe that the signal ended
  CMMessage::putMessage(3300, name);
  return 0;
}

int IOFileWithErrorHandler::ioWrite(const void *data, uint32_t length) {
  if (IOFile::ioWrite(data, length))
    return 1;
  CMMessage::putMessage(3302, io_full_name.c_str());
  return 0;
}

int IOFileWithErrorHandler::ioClose() {
  if (IOFile::ioClose())
    return 1;
  CMMessage::putMessage(3301, io_full_name.c_str());
  return 0;
}

int IOFileWithErrorHandler::ioSaveImage(const IOBuffer &image, const char *name) {
  if (!name)
    CM_INTERNAL_ERROR(5080, "name is null", "IOFileWithErrorHandler::ioSaveImage()");
  if (!ioOpen(name, "wb"))
    return 0;
  int written = ioWrite(image.data(), image.getUsed());
  int closed = ioClose();
  return written && closed;
}

namespace {
// The current folder, asked for once: the linker never changes it, and a link names
// thousands of relative inputs.
const std::string *currentFolder() {
  static const std::string folder = [] {
    std::vector<char> cwd(4096);
    return getcwd(cwd.data(), cwd.size()) ? std::string(cwd.data()) : std::string();
  }();
  return folder.empty() ? nullptr : &folder;
}
} // namespace

// Absolute path formed lexically from the current folder; '\' counts as '/'.
int makeFullPath(const char *name, CMString &out) {
  if (!name)
    return 0;
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path[0] != '/') {
    const std::string *cwd = currentFolder();
    if (!cwd)
      return 0;
    path = *cwd + "/" + path;
  }
  // The parts are copied into the result one after another; ".." takes the last one back.
  std::string result;
  result.reserve(path.size() + 1);
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos)
      j = path.size();
    const char *part = path.data() + i;
    size_t n = j - i;
    if (n == 2 && part[0] == '.' && part[1] == '.') {
      size_t cut = result.rfind('/');
      if (cut != std::string::npos)
        result.resize(cut);
    } else if (n > 0 && !(n == 1 && part[0] == '.')) {
      result.push_back('/');
      result.append(part, n);
    }
    i = j + 1;
  }
  if (result.empty())
    result = "/";
  if (path.size() > 1 && path.back() == '/' && result != "/")
    result.push_back('/');
  out = result;
  return 1;
}

int fileExists(const char *name) {
  struct stat st;
  if (stat(name, &st) != 0 && errno == ENOENT)
    return 0;
  return 1;
}

void normalizeSeparators(CMString &path) {
  std::string s = path.str();
  std::replace(s.begin(), s.end(), '\\', '/');
  path = s;
}

void stripQuotes(CMString &text, char quote) {
  std::string s = text.str();
  if (!s.empty() && s.front() == quote)
    s.erase(0, 1);
  if (!s.empty() && s.back() == quote)
    s.pop_back();
  text = s;
}

int splitPath(const char *path, CMString &directory, CMString &baseName, CMString &extension) {
  CMString copy(path);
  normalizeSeparators(copy);
  int slash = copy.reverseFind('/');
  CMString base = copy;
  if (slash >= 0) {
    directory = copy.left(slash + 1);
    base = copy.mid(slash + 1);
  }
  int dot = base.reverseFind('.');
  if (dot >= 0) {
    extension = base.mid(dot);
    base = base.left(dot);
  }
  baseName = base;
  return 0;
}

static int lastSeparator(const CMString &name) {
  int a = name.reverseFind('/'), b = name.reverseFind('\\');
  return a > b ? a : b;
}

void addDefaultExtension(CMString &name, const char *extension) {
  stripQuotes(name, '"');
  addExtensionIfMissing(name, extension);
}

void addExtensionIfMissing(CMString &name, const char *extension) {
  if (name.isEmpty() || !extension || !*extension)
    return;
  if (name.mid(lastSeparator(name) + 1).find('.') < 0)
    name.append('.').append(extension);
}

void changeExtension(CMString &name, const char *extension) {
  if (name.isEmpty() || !extension)
    return;
  int sep = lastSeparator(name);
  CMString dir = name.left(sep + 1), file = name.mid(sep + 1);
  int dot = file.reverseFind('.');
  if (dot >= 0)
    file = file.left(dot);
  name = dir.concat(file.c_str());
  name.append('.').append(extension);
}

int findMatchingFiles(const char *pattern, CMString &out, char separator) {
  out.empty();
  CMString p(pattern ? pattern : "");
  stripQuotes(p, '"');
  if (p.isEmpty())
    return -1;
  CMString dir, base, ext;
  splitPath(p.c_str(), dir, base, ext);
  CMString rebuilt = dir.concat(base.c_str()).concat(ext.c_str());
  glob_t g;
  if (glob(rebuilt.c_str(), GLOB_NOSORT | GLOB_MARK, nullptr, &g) != 0)
    return -1;
  std::vector<std::string> names;
  for (size_t i = 0; i < g.gl_pathc; ++i) {
    checkInterrupt();
    std::string n = g.gl_pathv[i];
    if (!n.empty() && n.back() != '/') // GLOB_MARK marks folders
      names.push_back(n);
  }
  globfree(&g);
  if (names.empty())
    return -1;
  std::sort(names.begin(), names.end());
  for (const std::string &n : names) {
    out.append('"').append(n.c_str()).append('"').append(separator);
  }
  while (out.length() && out.getAt(out.length() - 1) == separator)
    out = out.left(out.length() - 1);
  out.trimRight();
  return 0;
}

const char *findTableText(const IOTableText *table, int32_t number) {
  for (; table && table->text && *table->text; ++table)
    if (table->number == number)
      return table->text;
  return nullptr;
}
