#include "COMMON/CommandLineTable.h"

#include "COMMON/OptionSink.h"

namespace {
std::wstring fileNameOf(const std::wstring &path) {
  size_t slash = path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

void CommandLineTable::addOption(const std::wstring &name, const std::wstring &value, int kind) {
  if (kind < CommandLineItem::LONG_OPTION)
    throw InternalError{nullptr, 500};
  auto item = std::make_unique<CommandLineItem>();
  item->kind = kind;
  item->name = name;
  item->value = value;
  items_.push_back(std::move(item));
}

void CommandLineTable::addFile(const std::wstring &fileText, const std::wstring &fullPath, int kind,
                               bool duplicate) {
  if (kind < 0 || kind > 6)
    throw InternalError{nullptr, 501};
  auto item = std::make_unique<CommandLineItem>();
  item->kind = kind;
  item->fileText = fileText;
  item->fullPath = fullPath;
  item->duplicate = duplicate;
  items_.push_back(std::move(item));
}

bool CommandLineTable::isNewSourceName(const std::wstring &fullPath, int kind) const {
  if (kind != CommandLineItem::C_SOURCE && kind != CommandLineItem::ASM_SOURCE)
    return true;
  std::wstring name = fileNameOf(fullPath);
  for (const auto &item : items_)
    if (item->kind == kind && fileNameOf(item->fullPath) == name)
      return false;
  return true;
}

void CommandLineTable::openCommandFile(const std::wstring &path) {
  commandFiles_.push_back(std::make_unique<CommandFileItem>(path, open_));
  open_ = commandFiles_.back().get();
}

bool CommandLineTable::isCommandFileOpen(
    const std::wstring &path,
    const std::function<bool(const std::wstring &, const std::wstring &)> &same) const {
  for (const CommandFileItem *f = open_; f; f = f->next)
    if (same(f->path, path))
      return true;
  return false;
}

void CommandLineTable::closeCommandFile() {
  if (!open_)
    throw InternalError{nullptr, 502};
  open_ = open_->next;
}
