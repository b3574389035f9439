/*
 * Holds the text being assembled as a start, an end and a moving position, and finds and tracks
 * include files. Loading a text, by copy or by mapping, points these at memory kept in loaded_,
 * with a line feed written just behind the end. pushSource sets the range aside for another text
 * and savePreviousSrc brings it back, last in, first out. The include search resolves names
 * against g_currentFile, while g_includeChain records which files are open, so callers must keep
 * the two in step.
 */
#include "SourceReader.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "Files.h"
#include "Messages.h"
#include "Pass1.h"
#include "PassControl.h"
#include "Paths.h"
#include "TokenContainer.h"

namespace LibAsm {

namespace {

struct IncludeEntry {
  std::string path;
  std::string identity; // the file's real path, so that any spelling of it is recognised
};
std::vector<IncludeEntry> g_includeChain;
// Files from this size on are mapped rather than copied; the pages passed are given back in
// steps of this size.
const long long kSmallestMappedText = 1 << 20;
const uintptr_t kReleasedTextStep = 1 << 20;
CurrentFile g_currentFile;

// realpath fails for a file that does not exist; the normalised path from the start folder then
// serves as identity.
std::string file_identity(const std::string &path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved))
    return resolved;
  return normalized_copy(combine_path(start_folder(), path));
}

bool has_drive_letter(const std::string &name) {
  return name.size() >= 2 &&
         ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) &&
         name[1] == ':';
}

bool is_absolute_name(const std::string &name) {
  return !name.empty() && (name[0] == '/' || name[0] == '\\' || has_drive_letter(name));
}

} // namespace

SourceReader g_sourceReader;

void SourceReader::skipLine() {
  // The step back finds a line feed that was just consumed. In "ab\ncd" with the position at 3,
  // the search restarts at 2 and ends at 3 again; without it the line "cd" would be lost.
  --position_;
  if (position_ < start_)
    position_ = start_;
  while (position_ < end_) {
    if (*position_++ == '\n')
      return;
  }
  position_ = end_ + 1;
}

void SourceReader::pushSource(const char *start, const char *end) {
  saved_.push_back({start_, position_, end_});
  start_ = start;
  position_ = start;
  // A null end keeps the present end, so only the start and position move.
  if (end)
    end_ = end;
}

void SourceReader::savePreviousSrc() {
  if (saved_.empty())
    put_message_arg(50808, 0, "savePreviousSrc() strage");
  Range r = saved_.back();
  saved_.pop_back();
  restoreState(r);
}

void SourceReader::loadFile(const std::string &name) {
  InputFile file;
  file.setName(name);
  if (!file.open(true)) {
    put_message_arg(50503, current_source_line(), name.c_str());
    throw_status(1);
  }
  int charset = assembly_settings().characterSetType;
  // A byte order mark is dropped only under character set types 1 and 4; under others it stays in
  // the text.
  bool skipBom = (charset == 4 || charset == 1) && file.hasUtf8Bom();
  std::string text;
  if (!file.readAll(text, skipBom)) {
    file.close();
    put_message_arg(50540, current_source_line(), name.c_str());
    throw_status(1);
  }
  file.close();
  loadText(std::move(text));
}

SourceReader::Loaded::~Loaded() {
  if (map)
    ::munmap(map, mapSize);
}

void SourceReader::loadText(std::string text) {
  size_t size = text.size();
  text.push_back('\n');
  // Each text has its own allocation, so growth of loaded_ never moves it and pointers into
  // earlier texts stay valid.
  loaded_.emplace_back(new Loaded);
  Loaded &stored = *loaded_.back();
  stored.copy = std::move(text);
  // Taken only after the move, because a short string keeps its characters inside the object
  // itself.
  stored.data = stored.copy.data();
  stored.size = size;
  start_ = stored.data;
  position_ = start_;
  end_ = start_ + size;
  statementMark_ = lineMark_ = start_;
}

bool SourceReader::loadMapped(int fd, size_t skip) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  long long bytes = st.st_size;
  long page = ::sysconf(_SC_PAGESIZE);
  // The line end behind the text is written into the last page: the file must end inside it.
  if (bytes < kSmallestMappedText || bytes > 2147483645LL || page <= 0 || bytes % page == 0 ||
      static_cast<size_t>(bytes) < skip)
    return false;
  size_t mapSize = static_cast<size_t>(bytes) + 1;
  // The private mapping keeps the line feed written below in this process; the file is not
  // changed.
  void *map = ::mmap(nullptr, mapSize, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED)
    return false;
  ::madvise(map, mapSize, MADV_SEQUENTIAL);
  char *text = static_cast<char *>(map);
  text[bytes] = '\n';
  loaded_.emplace_back(new Loaded);
  Loaded &stored = *loaded_.back();
  stored.map = map;
  stored.mapSize = mapSize;
  stored.released = reinterpret_cast<uintptr_t>(map);
  // The text starts behind the skipped bytes, while map keeps the page-aligned address that munmap
  // and the page release need.
  stored.data = text + skip;
  stored.size = static_cast<size_t>(bytes) - skip;
  start_ = stored.data;
  position_ = start_;
  end_ = start_ + stored.size;
  statementMark_ = lineMark_ = start_;
  return true;
}

// Works only while the first loaded text is current: a pushed range or another loaded text makes
// it return at once.
void SourceReader::releasePassedText() {
  if (loaded_.empty() || !saved_.empty())
    return;
  Loaded &main = *loaded_.front();
  if (!main.map || start_ != main.data || position_ <= start_)
    return;
  // Nothing to give back before a step's worth was passed (asked before the page size: the
  // question costs a library call, and this runs every line).
  const char *passed = position_ < end_ ? position_ : end_;
  // With 4096-byte pages and nothing released yet, 1050000 bytes passed exceed the step of
  // 1048576; rounding down to a page gives back exactly 1048576 bytes.
  if (reinterpret_cast<uintptr_t>(passed) < main.released + kReleasedTextStep)
    return;
  // Whole pages before the one being read; the last page, which holds the written line end,
  // is never among them.
  uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Rounding down spares the last page: once dropped, it would be read from the file again without
  // the written line feed.
  uintptr_t upTo = reinterpret_cast<uintptr_t>(passed) & ~(page - 1);
  if (upTo < main.released + kReleasedTextStep)
    return;
  ::madvise(reinterpret_cast<void *>(main.released), upTo - main.released, MADV_DONTNEED);
  main.released = upTo;
}

void SourceReader::releaseLoadedTexts() {
  loaded_.clear();
  // Saved ranges may point into the texts just freed, so they go too.
  saved_.clear();
  start_ = end_ = position_ = statementMark_ = lineMark_ = nullptr;
}

bool SourceReader::isLoaded(const char *p) const {
  for (const auto &text : loaded_)
    if (p >= text->data && p <= text->data + text->size + 1)
      return true;
  return false;
}

void skip_rest_of_line() {
  source_reader().skipLine();
  token_container().markComplete();
  pass1_state().lineSkipped = true;
}

void skip_rest_of_line_keep_end() {
  skip_rest_of_line();
}

// ---- include files ----

CurrentFile &current_file() {
  return g_currentFile;
}

std::string get_fullpath_filename(const char *name, bool keepName) {
  std::string text = name ? name : g_currentFile.name;
  std::string full;
  if (is_absolute_name(text))
    full = text;
  else
    full = combine_path(start_folder(), text);
  if (keepName)
    return full;
  return get_folder_name(full);
}

// Relative names are tried in the include folders in order, then in the current file's folder,
// then in the current path; the first existing file wins. When none is found, the error is
// reported and both returned names are empty.
IncludeName find_include_file(const std::string &name, int line) {
  if (is_absolute_name(name)) {
    if (file_exists(name))
      return {name, name};
  } else {
    const AssemblySettings &s = assembly_settings();
    if (s.includeFolders) {
      for (size_t i = 0; i < s.includeFolders->size(); ++i) {
        std::string candidate = combine_path((*s.includeFolders)[i], name);
        if (file_exists(candidate)) {
          // The two folder lists run parallel by index; a missing written form falls back to the
          // search folder itself.
          std::string written = s.includeFoldersAsWritten && i < s.includeFoldersAsWritten->size()
                                    ? (*s.includeFoldersAsWritten)[i]
                                    : (*s.includeFolders)[i];
          return {candidate, combine_path(written, name)};
        }
      }
    }
    std::string candidate = combine_path(get_fullpath_filename(nullptr, false), name);
    if (file_exists(candidate))
      return {candidate, g_currentFile.folderAsWritten.empty()
                             ? name
                             : combine_path(g_currentFile.folderAsWritten, name)};
    candidate = combine_path(get_currentpath(), name);
    if (file_exists(candidate))
      return {candidate, name};
  }
  put_message_arg(50503, line, name.c_str());
  return {};
}

const char *included_name_as_written() {
  // The chain only tells whether an include is open; the name comes from g_currentFile, which must
  // already describe that file.
  return g_includeChain.empty() ? nullptr : g_currentFile.nameAsWritten.c_str();
}

int include_depth() {
  return static_cast<int>(g_includeChain.size());
}

const char *innermost_include_name() {
  return g_includeChain.empty() ? nullptr : g_includeChain.back().path.c_str();
}

bool is_in_include_chain(const std::string &path) {
  std::string identity = file_identity(path);
  // The identity catches another spelling of an open file, such as "inc/../a.h" for "a.h".
  for (const IncludeEntry &entry : g_includeChain)
    if (entry.path == path || entry.identity == identity)
      return true;
  return false;
}

void push_include(const std::string &path) {
  g_includeChain.push_back({path, file_identity(path)});
}

void pop_include() {
  if (!g_includeChain.empty())
    g_includeChain.pop_back();
}

void clear_include_chain() {
  g_includeChain.clear();
}

void write_dependency_line(const std::string &fileName, bool phony) {
  std::FILE *stream = assembly_settings().dependencyStream;
  if (!stream) {
    put_message_arg(50808, 0, "");
    return;
  }
  std::string escaped = make_dependency_name(fileName);
  std::fprintf(stream, "%s: %s\n", assembly_settings().dependencyTarget.c_str(), escaped.c_str());
  // A rule without prerequisites keeps make from stopping when the included file has since been
  // deleted.
  if (phony)
    std::fprintf(stream, "%s:\n", escaped.c_str());
}

} // namespace LibAsm
