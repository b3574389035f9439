#pragma once
// The source text reader: the whole current text in memory with a reading position, a
// stack of saved ranges, the loaded texts of the current source file and the include chain.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace LibAsm {

class SourceReader {
public:
  struct Range {
    const char *start;
    const char *position;
    const char *end;
  };

  // The byte at the position (0-255), or -1 at or past the end; the position always moves.
  int getChar() {
    const char *p = position_++;
    return p < end_ && p >= start_ ? static_cast<unsigned char>(*p) : -1;
  }
  void ungetChar() { --position_; }
  int peekChar() const {
    return position_ < end_ && position_ >= start_ ? static_cast<unsigned char>(*position_) : -1;
  }
  const char *position() const { return position_; }
  const char *start() const { return start_; }
  const char *end() const { return end_; }
  void setPosition(const char *p) { position_ = p; }
  // Back one byte, then to just after the next LF (one past the end at the end).
  void skipLine();
  void markStatement() { statementMark_ = position_; }
  void backToStatement() { position_ = statementMark_; }
  void markLine() { lineMark_ = position_; }
  const char *lineMark() const { return lineMark_; }

  Range saveState() const { return {start_, position_, end_}; }
  void restoreState(const Range &r) {
    start_ = r.start;
    position_ = r.position;
    end_ = r.end;
  }
  void pushSource(const char *start, const char *end);
  void savePreviousSrc();

  // Loads a file as the current text; fatal 50503/50540 when it cannot be read.
  void loadFile(const std::string &name);
  // Loads text held in memory (the text stays owned by the reader).
  void loadText(std::string text);
  // Maps a large regular file (from byte `skip` on) as the current text instead of copying
  // it; false, with nothing loaded, for a small or special file or when it cannot be mapped.
  bool loadMapped(int fd, size_t skip);
  // Gives back the pages of a mapped main text that the reader has passed (they are read
  // from the file again if a macro body there is replayed). Only while the main text is read.
  void releasePassedText();
  void releaseLoadedTexts();
  // True when `p` lies inside one of the loaded texts.
  bool isLoaded(const char *p) const;

private:
  const char *start_ = nullptr;
  const char *end_ = nullptr;
  const char *position_ = nullptr;
  const char *statementMark_ = nullptr;
  const char *lineMark_ = nullptr;
  // A loaded text: a copy of the file, or its mapping with a line end written behind it.
  struct Loaded {
    std::string copy;
    const char *data = nullptr;
    size_t size = 0;
    void *map = nullptr;
    size_t mapSize = 0;
    uintptr_t released = 0; // the mapping's pages below this were given back
    ~Loaded();
  };
  std::vector<Range> saved_;
  std::vector<std::unique_ptr<Loaded>> loaded_;
};

// The reader of the file being assembled, reached inline from the lexer.
extern SourceReader g_sourceReader;
inline SourceReader &source_reader() {
  return g_sourceReader;
}

// Skips the rest of the current line and marks the statement's term list complete.
void skip_rest_of_line();
// The same for callers that leave the line end to be read again.
void skip_rest_of_line_keep_end();

// Include files.
struct IncludeName {
  std::string path;      // path to open
  std::string asWritten; // for messages, listings and dependencies
};
std::string get_fullpath_filename(const char *name, bool keepName);
IncludeName find_include_file(const std::string &name, int line);
int include_depth();
const char *innermost_include_name();
// The name of the innermost open include file as written, null outside included files.
const char *included_name_as_written();
// True when the file is open in the include chain, however its path is spelled.
bool is_in_include_chain(const std::string &path);
void push_include(const std::string &path);
void pop_include();
void clear_include_chain();
const int kMaxIncludeDepth = 200;

// Current file name and folder as written, kept while an include is processed.
struct CurrentFile {
  std::string name; // the path it was opened under
  std::string folderAsWritten;
  std::string nameAsWritten; // an included file's name as written, for messages
};
CurrentFile &current_file();

void write_dependency_line(const std::string &fileName, bool phony);

} // namespace LibAsm
