#include "OB/OBObjectEx.h"

#include "CD/CDCommandTree.h"
#include "CD/CDEnumCommand.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOFile.h"
#include "OB/OBModule.h"

#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {
// One reading file and buffer serve every pending object of the run.
std::unique_ptr<IOFileWithErrorHandler> s_file;
CMString s_openName;
std::vector<uint8_t> s_buffer;

const char *modulePath(CMPosition module) {
  OBModule *m = OBModuleList::at(module);
  return m && m->getFileName() ? m->getFileName() : "";
}
} // namespace

OBObjectEx::OBObjectEx(CMPosition module, uint32_t fileOffset, uint32_t size)
    : OBObject(0u, 0), ox_module(module), ox_fileOffset(fileOffset), ox_size(size) {
  struct stat st;
  if (::stat(modulePath(module), &st) == 0) {
    ox_fileSize = st.st_size;
    ox_fileTime = st.st_mtime;
  }
}

void OBObjectEx::closeSharedFile() {
  if (s_file && s_file->isOpen())
    s_file->ioClose();
  s_file.reset();
  s_openName = CMString();
}

int OBObjectEx::replaceOriginalObj() const {
  if (!ox_pending)
    return 0;
  const char *path = modulePath(ox_module);
  if (!s_file)
    s_file = std::make_unique<IOFileWithErrorHandler>();
  s_file->io_str_command = "input";
  if (!s_file->isOpen() || s_openName.compare(path) != 0) {
    if (s_file->isOpen())
      s_file->ioClose();
    s_openName = CMString();
    if (!s_file->ioOpen(path, "rb"))
      CMMessage::putMessage(3300, path);
    s_openName = path;
  }
  struct stat st;
  if (::stat(path, &st) != 0 || st.st_size != ox_fileSize || st.st_mtime != ox_fileTime)
    CMMessage::putMessage(3303, path); // changed since it was loaded
  s_buffer.resize(ox_size);
  if (s_file->ioSeek(static_cast<long>(ox_fileOffset), SEEK_SET) < 0 ||
      s_file->ioRead2(s_buffer.data(), ox_size) != ox_size)
    CMMessage::putMessage(3303, path);
  auto *self = const_cast<OBObjectEx *>(this);
  self->OBObject::removeAll();
  self->OBObject::setAt(0, ox_size, s_buffer.data());
  ox_pending = 0;
  return 1;
}

uint32_t OBObjectEx::setAt(uint32_t o, uint32_t c, const void *b) {
  replaceOriginalObj();
  return OBObject::setAt(o, c, b);
}
uint32_t OBObjectEx::getAt(uint32_t o, uint32_t c, void *d) const {
  replaceOriginalObj();
  return OBObject::getAt(o, c, d);
}
uint32_t OBObjectEx::get1(uint32_t o) const {
  replaceOriginalObj();
  return OBObject::get1(o);
}
int OBObjectEx::set1(uint32_t o, uint32_t v) {
  replaceOriginalObj();
  return OBObject::set1(o, v);
}
uint32_t OBObjectEx::get2(uint32_t o) const {
  replaceOriginalObj();
  return OBObject::get2(o);
}
int OBObjectEx::set2(uint32_t o, uint32_t v) {
  replaceOriginalObj();
  return OBObject::set2(o, v);
}
uint32_t OBObjectEx::get3(uint32_t o) const {
  replaceOriginalObj();
  return OBObject::get3(o);
}
int OBObjectEx::set3(uint32_t o, uint32_t v) {
  replaceOriginalObj();
  return OBObject::set3(o, v);
}
uint32_t OBObjectEx::get4(uint32_t o) const {
  replaceOriginalObj();
  return OBObject::get4(o);
}
int OBObjectEx::set4(uint32_t o, uint32_t v) {
  replaceOriginalObj();
  return OBObject::set4(o, v);
}
uint32_t OBObjectEx::getSize() const {
  return ox_pending ? ox_size : OBObject::getSize();
}
uint32_t OBObjectEx::insert(uint32_t o, uint32_t c, const void *b, uint8_t order) {
  replaceOriginalObj();
  return OBObject::insert(o, c, b, order);
}
int OBObjectEx::setPosition(Cursor &cursor, uint32_t o) const {
  replaceOriginalObj();
  return OBObject::setPosition(cursor, o);
}
const uint8_t *OBObjectEx::getBlockPointer(uint32_t o, uint32_t *length) const {
  replaceOriginalObj();
  return OBObject::getBlockPointer(o, length);
}

int OBObjectEx::write(IOOutputTarget &output) {
  replaceOriginalObj();
  int result = OBObject::write(output);
  CMMainFrame *frame = CMMainFrame::current();
  if (frame && frame->commands().memory().getValue() == 1) {
    ox_size = OBObject::getSize();
    OBObject::removeAll();
    ox_pending = 1;
  }
  return result;
}
