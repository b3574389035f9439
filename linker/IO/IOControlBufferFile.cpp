#include "IO/IOControlBufferFile.h"

#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"

#include <cstring>
#include <vector>

int IOControlBufferFile::switchToFile(const char *temporaryName) {
  if (!ioOpen(temporaryName, "w+b"))
    return 0;
  cb_temporaryName = temporaryName;
  cb_fileMode = 1;
  cb_unsaved = 1;
  cb_lengthInFile = 0;
  return 1;
}

int IOControlBufferFile::seekTo(uint32_t offset) {
  if (ioSeek(static_cast<long>(offset), SEEK_SET) < 0) {
    CMMessage::putMessage(3303, io_full_name.c_str());
    return 0;
  }
  return 1;
}

int IOControlBufferFile::getN(uint32_t offset, uint32_t width, uint32_t *value) {
  *value = 0;
  if (cb_lengthInFile < width || offset > cb_lengthInFile - width)
    CM_INTERNAL_ERROR(5068, "offset out of range", "IOControlBufferFile::get()");
  if (!seekTo(offset))
    return 0;
  uint8_t bytes[4] = {};
  if (!ioRead(bytes, width)) {
    if (io_error)
      CMMessage::putMessage(3303, io_full_name.c_str());
    return 0;
  }
  *value = width == 1 ? bytes[0] : width == 2 ? cm_get2(bytes) : cm_get4(bytes);
  return 1;
}

uint32_t IOControlBufferFile::get1(uint32_t offset) {
  if (!cb_fileMode)
    return cb_memory.get1(offset);
  uint32_t v;
  getN(offset, 1, &v);
  return v;
}

uint32_t IOControlBufferFile::get2(uint32_t offset) {
  if (!cb_fileMode)
    return cb_memory.get2(offset);
  uint32_t v;
  getN(offset, 2, &v);
  return v;
}

uint32_t IOControlBufferFile::get4(uint32_t offset) {
  if (!cb_fileMode)
    return cb_memory.get4(offset);
  uint32_t v;
  getN(offset, 4, &v);
  return v;
}

int IOControlBufferFile::set1(uint32_t offset, uint32_t value) {
  if (!cb_fileMode)
    return cb_memory.set1(offset, value);
  if (offset >= cb_lengthInFile)
    CM_INTERNAL_ERROR(5068, "offset out of range", "IOControlBufferFile::set1()");
  uint8_t b = static_cast<uint8_t>(value);
  return seekTo(offset) && ioWrite(&b, 1) && ioFlush();
}

int IOControlBufferFile::set4(uint32_t offset, uint32_t value) {
  if (!cb_fileMode)
    return cb_memory.set4(offset, value);
  if (cb_lengthInFile < 4 || offset > cb_lengthInFile - 4)
    CM_INTERNAL_ERROR(5068, "offset out of range", "IOControlBufferFile::set4()");
  uint8_t b[4];
  cm_set4(b, value);
  return seekTo(offset) && ioWrite(b, 4) && ioFlush();
}

int IOControlBufferFile::setData(const void *data, uint32_t length) {
  if (!data)
    CM_INTERNAL_ERROR(5000, "data is null", "IOControlBufferFile::setData()");
  if (!cb_fileMode)
    return cb_memory.setData(data, length);
  if (!seekTo(0) || !ioWrite(data, length) || !ioFlush())
    return 0;
  cb_lengthInFile = length;
  return 1;
}

int IOControlBufferFile::addData(const void *data, uint32_t length) {
  if (!data)
    CM_INTERNAL_ERROR(5000, "data is null", "IOControlBufferFile::addData()");
  if (!cb_fileMode)
    return cb_memory.addData(data, length);
  if (uint64_t(cb_lengthInFile) + length > 0xFFFFFFFFu) {
    CMMessage::putMessage(3320);
    return 0;
  }
  if (!seekTo(cb_lengthInFile) || !ioWrite(data, length) || !ioFlush())
    return 0;
  cb_lengthInFile += length;
  return 1;
}

int IOControlBufferFile::readData(uint32_t offset, uint32_t length, void *destination) {
  if (cb_fileMode) {
    if (offset >= 0x80000000u)
      CM_INTERNAL_ERROR(5068, "offset out of range", "IOControlBufferFile::readData()");
    if (seekTo(offset) && ioRead(destination, length))
      return 1;
    CMMessage::putMessage(3303, io_full_name.c_str());
    return 0;
  }
  if (uint64_t(offset) + length > cb_memory.size())
    CM_INTERNAL_ERROR(5068, "range out of buffer", "IOControlBufferFile::readData()");
  if (length)
    std::memcpy(destination, cb_memory.data() + offset, length);
  return 1;
}

int IOControlBufferFile::writeData(uint32_t offset, uint32_t length, const void *source) {
  uint64_t end = uint64_t(offset) + length;
  if (cb_fileMode) {
    if (end > 0xFFFFFFFFu) {
      CMMessage::putMessage(3320);
      return 0;
    }
    if (!seekTo(offset) || (length && !ioWrite(source, length)) || !ioFlush())
      return 0;
    if (end > cb_lengthInFile)
      cb_lengthInFile = static_cast<uint32_t>(end);
    return 1;
  }
  if (end > cb_memory.size())
    cb_memory.resize(static_cast<uint32_t>(end));
  if (length)
    std::memcpy(cb_memory.data() + offset, source, length);
  return 1;
}

int IOControlBufferFile::copyFrom(uint32_t destinationOffset, uint32_t sourceOffset,
                                  uint32_t length, IOControlBufferFile &source) {
  if (cb_fileMode) {
    uint64_t end = uint64_t(destinationOffset) + length;
    if (end > 0xFFFFFFFFu) {
      CMMessage::putMessage(3320);
      return 0;
    }
    if (end > cb_lengthInFile)
      cb_lengthInFile = static_cast<uint32_t>(end);
  }
  if (cb_fileMode && source.cb_fileMode) {
    uint8_t chunk[512];
    for (uint32_t done = 0; done < length;) {
      checkInterrupt();
      uint32_t n = length - done < sizeof chunk ? length - done : sizeof chunk;
      if (!source.readData(sourceOffset + done, n, chunk) ||
          !writeData(destinationOffset + done, n, chunk))
        return 0;
      done += n;
    }
    return 1;
  }
  std::vector<uint8_t> block(length);
  return source.readData(sourceOffset, length, block.data()) &&
         writeData(destinationOffset, length, block.data());
}

int IOControlBufferFile::saveAs(const char *name) {
  if (ioRename(cb_temporaryName.c_str(), name)) {
    cb_unsaved = 0;
    return 1;
  }
  CMMessage::putMessage(3302, name);
  return 0;
}

int IOControlBufferFile::checkTemporaryFile() {
  if (!cb_fileMode)
    return 0;
  if (!ioOpen(cb_temporaryName.c_str(), "r"))
    return 0;
  IOFile::ioClose();
  return 1;
}
