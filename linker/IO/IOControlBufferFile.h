// A byte buffer that lives in memory or, once its owner switches it, in a temporary file.
#pragma once

#include "IO/IOBuffer.h"
#include "IO/IOFile.h"

class IOControlBufferFile : public IOFileWithErrorHandler {
public:
  IOControlBufferFile() = default;

  uint32_t get1(uint32_t offset);
  uint32_t get2(uint32_t offset);
  uint32_t get4(uint32_t offset);
  int set1(uint32_t offset, uint32_t value);
  int set4(uint32_t offset, uint32_t value);
  int setData(const void *data, uint32_t length);
  int addData(const void *data, uint32_t length);
  int readData(uint32_t offset, uint32_t length, void *destination);
  int writeData(uint32_t offset, uint32_t length, const void *source);
  int copyFrom(uint32_t destinationOffset, uint32_t sourceOffset, uint32_t length,
               IOControlBufferFile &source);
  int saveAs(const char *name);
  int checkTemporaryFile();

  // Switches to a temporary file opened "w+b" (the librarian's step); 1 on success.
  int switchToFile(const char *temporaryName);

  IOBuffer cb_memory;
  uint16_t cb_fileMode = 0;
  CMString cb_temporaryName;
  uint32_t cb_lengthInFile = 0;
  int32_t cb_unsaved = 0;

private:
  int getN(uint32_t offset, uint32_t width, uint32_t *value);
  int seekTo(uint32_t offset);
};
