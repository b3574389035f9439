#pragma once
#include <string>

// The folder in which work folders are made and relative work-file names are
// placed. While the phases run it names the work folder.
extern std::wstring g_baseWorkFolder;

// The base folder of the run: TEMP, else TMP, else TMPDIR, else "/tmp", the first
// that names an existing folder, else the current folder.
std::wstring findTempFolder(const std::wstring &currentFolder);

// Creates "$qkcc" (or "$qkcc000".."$qkcc999") under the base, privately (0700).
// An existing folder is never reused. Returns the path, or an empty string.
std::wstring createWorkFolder(const std::wstring &base);

// Creates, exclusively, an empty file at the wanted path or at the first free
// variant (a.000.c .. a.999.c, $000 .. $999, then $ # ~ _ !). Returns its path,
// or an empty string.
std::wstring makeUniqueFile(const std::wstring &wanted);

// Deletes the files of a folder (names starting with "." are skipped), then the
// folder. Fails, leaving what remains, when the folder holds a subfolder.
bool removeFolder(const std::wstring &path);

// The name of one work file: as the planner gave it, and its unique full path.
struct FileName {
  std::wstring name;
  std::wstring fullPath;
  bool nameSet = false;
  bool workFile = false;
  // Reserves the unique path: an absolute name as given, any other inside the
  // base work folder.
  void setWorkName(const std::wstring &wanted);
};
