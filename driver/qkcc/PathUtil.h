#pragma once
#include <string>
#include <vector>

// Path text operations of the driver. Paths are split and joined as text,
// without asking the file system. "\" and "/" both separate components on input;
// paths are written with "/". A leading separator makes the root component "/",
// a final one the trailing component "/". Comparisons are case-sensitive.

using PathComponents = std::vector<std::wstring>;

PathComponents splitPath(const std::wstring &path);
std::wstring joinPath(const PathComponents &components);
// Removes "." and resolves ".." in place.
void normalizeComponents(PathComponents &components);
std::wstring normalizePath(const std::wstring &path);
// Combines a folder with a path; a rooted path replaces the base. The base is
// taken as a folder even when it names a file ("../x" beside a program).
std::wstring combinePath(const std::wstring &base, const std::wstring &path);
bool samePath(const std::wstring &a, const std::wstring &b);
std::wstring folderPart(const std::wstring &path);
std::wstring fileNamePart(const std::wstring &path);
std::wstring extensionPart(const std::wstring &path);
// Wildcards "*" and "?" are accepted in the file-name part only; the matching
// files (not folders) are listed sorted by name.
void expandWildcards(const std::wstring &path, std::vector<std::wstring> &list);
// 0 empty text, 1 no "=", 2 "=" last (value unchanged), 3 name and value.
int splitNameValue(const std::wstring &text, std::wstring &name, std::wstring &value);
// Splits at commas; an item may be quoted; empty items are skipped.
void splitCommaList(const std::wstring &text, std::vector<std::wstring> &list);

// Replaces the extension of the last component of a path (cut at its last dot
// unless that dot is the first character); a null extension only cuts.
void deriveName(std::wstring &path, const wchar_t *extension);
