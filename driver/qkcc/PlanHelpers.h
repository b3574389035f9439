#pragma once
// Small naming helpers shared by the planner's files.
#include "COMMON/ParameterList.h"
#include "qkcc/PathUtil.h"

#include <string>

namespace plan {

inline std::wstring derived(const std::wstring &path, const wchar_t *extension) {
  std::wstring out = path;
  deriveName(out, extension);
  return out;
}

// The path a file or folder option names: its full path, or the text when unchecked.
inline std::wstring pathOf(const FilePath &path) {
  return path.fullPath.empty() ? path.text : path.fullPath;
}

inline bool given(const Parameter<FilePath> &p) {
  return !pathOf(p.value).empty();
}

} // namespace plan
