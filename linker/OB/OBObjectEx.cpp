/*
 * Defers loading of section contents: while ox_pending is set, an object holds only a file
 * position and a size. The overridden accessors first call replaceOriginalObj, which loads the
 * bytes into the OBObject base, and then hand over to the base method. The exceptions are getSize,
 * getAt on large pending contents and write on pending contents, which leave the object pending.
 * Reads go through one static file and buffer, so openFile must run before readFile, and the next
 * readFile overwrites the bytes of the last.
 */
#include "OB/OBObjectEx.h"

#include "CD/CDCommandTree.h"
#include "CD/CDEnumCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOFile.h"
#include "IO/IOOutputTarget.h"
#include "OB/OBModule.h"

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {
// One reading file and buffer serve every pending object of the run.
std::unique_ptr<IOFileWithErrorHandler> s_file;
// Path that s_file is open on; openFile compares it with the wanted path to decide whether the
// open file can be reused.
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
  // If stat fails here, ox_fileSize keeps its -1, which no real file size equals, so the check in
  // openFile ends the run with 3303 instead of reading unverified bytes.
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

// Opens the module's file as the shared reading file; a file changed since the module was
// loaded ends the run with 3303.
const char *OBObjectEx::openFile() const {
  const char *path = modulePath(ox_module);
  if (!s_file)
    s_file = std::make_unique<IOFileWithErrorHandler>();
  s_file->io_str_command = "input";
  if (!s_file->isOpen() || s_openName.compare(path) != 0) {
    if (s_file->isOpen())
      s_file->ioClose();
    // Cleared before the open, so that a failed open can't leave the old name standing for a file
    // that is already closed.
    s_openName = CMString();
    if (!s_file->ioOpen(path, "rb"))
      CMMessage::putMessage(3300, path);
    s_openName = path;
  }
  struct stat st;
  if (::stat(path, &st) != 0 || st.st_size != ox_fileSize || st.st_mtime != ox_fileTime)
    CMMessage::putMessage(3303, path); // changed since it was loaded
  return path;
}

void OBObjectEx::readFile(const char *path, uint32_t offset, uint32_t count) const {
  s_buffer.resize(count);
  // The offset counts from the start of the contents, hence the added ox_fileOffset. A short read
  // is treated like a changed file.
  if (s_file->ioSeek(static_cast<long>(ox_fileOffset) + offset, SEEK_SET) < 0 ||
      s_file->ioRead2(s_buffer.data(), count) != count)
    CMMessage::putMessage(3303, path);
}

int OBObjectEx::replaceOriginalObj() const {
  if (!ox_pending)
    return 0;
  readFile(openFile(), 0, ox_size);
  auto *self = const_cast<OBObjectEx *>(this);
  // The base methods are named explicitly because ox_pending is still set: the overriding setAt
  // would call replaceOriginalObj again and never end. The flag is cleared only after the bytes
  // are in place.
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
  // Large contents not yet read are read where asked, never held whole (an image writer
  // goes through them a window at a time).
  if (ox_pending && ox_size >= largeContents) {
    // Testing the offset first keeps ox_size - o from wrapping. With 0x1400000 bytes of contents,
    // a request for 16 bytes at 0x13FFFFC is cut to 4, and the caller gets 4 back.
    if (o >= ox_size)
      return 0;
    c = std::min(c, ox_size - o);
    readFile(openFile(), o, c);
    std::copy(s_buffer.begin(), s_buffer.begin() + c, static_cast<uint8_t *>(d));
    return c;
  }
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
// Answers from the remembered size, so asking for the size never causes a read.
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
  if (ox_pending) {
    // Copied from the file a piece at a time; a piece of zeros may become a hole.
    const uint32_t step = 1u << 16;
    // The file is checked once, before the first piece. Contents of 150000 bytes go out as 65536,
    // 65536 and 18928 bytes, and empty contents succeed without writing anything. The object stays
    // pending throughout.
    const char *path = openFile();
    for (uint32_t done = 0; done < ox_size;) {
      checkInterrupt();
      uint32_t n = std::min(ox_size - done, step);
      readFile(path, done, n);
      bool zero = std::all_of(s_buffer.begin(), s_buffer.end(), [](uint8_t b) { return !b; });
      if (!(zero ? output.writeZeros(n) : output.write(s_buffer.data(), n)))
        return 0;
      done += n;
    }
    return 1;
  }
  int result = OBObject::write(output);
  // Without a current frame the option can't be looked up, and the contents stay in memory.
  CMMainFrame *frame = CMMainFrame::current();
  if (frame && frame->commands().memory().getValue() == 1) {
    ox_size = OBObject::getSize();
    OBObject::removeAll();
    ox_pending = 1;
  }
  return result;
}
