#include "COMMON/MacroDB.h"

MacroDB::Entry *MacroDB::find(const std::wstring &name) {
  auto found = positions_.find(name);
  return found == positions_.end() ? nullptr : &entries_[found->second];
}

const MacroDB::Entry *MacroDB::find(const std::wstring &name) const {
  auto found = positions_.find(name);
  return found == positions_.end() ? nullptr : &entries_[found->second];
}

MacroDB::Entry &MacroDB::append(Entry entry) {
  positions_.emplace(entry.name, entries_.size());
  entries_.push_back(std::move(entry));
  return entries_.back();
}

MacroDB::Entry &MacroDB::findOrAppend(const std::wstring &name, int &previous) {
  if (Entry *e = find(name)) {
    previous = e->state;
    return *e;
  }
  previous = CREATED;
  return append(Entry{0, false, name, L""});
}

int MacroDB::define(const std::wstring &name, const std::wstring &value, bool hasValue,
                    bool asmOnly) {
  int previous;
  Entry &e = findOrAppend(name, previous);
  e.value = hasValue ? value : L"";
  e.hasValue = hasValue;
  e.state = asmOnly ? DEFINED_ASM : DEFINED;
  return previous;
}

int MacroDB::addDefault(const std::wstring &name, const std::wstring *value) {
  if (Entry *e = find(name))
    return e->state;
  append(Entry{PREDEFINED, value != nullptr, name, value ? *value : L""});
  return CREATED;
}

int MacroDB::addDefaultUndefine(const std::wstring &name) {
  if (Entry *e = find(name)) {
    int previous = e->state;
    if (e->state == DEFINED)
      e->state = PREDEF_USER_VALUE;
    else if (e->state == UNDEFINED)
      e->state = PREDEF_USER_UNDEF;
    return previous;
  }
  append(Entry{PREDEFINED, false, name, L""});
  return CREATED;
}

int MacroDB::undefine(const std::wstring &name, bool asmOnly) {
  int previous;
  Entry &e = findOrAppend(name, previous);
  e.value.clear();
  e.hasValue = false;
  e.state = asmOnly ? UNDEFINED_ASM : UNDEFINED;
  return previous;
}
