// Section contents that stay in the input file until first used (the "memory" option
// "low"): the object remembers the file, offset and size, and reads the bytes at the first
// access. Contents that were written out are dropped and read again when needed; contents
// not yet read are written straight from the file.
#pragma once

#include "OB/OBObject.h"

#include "CM/CMList.h"

#include <ctime>
#include <sys/types.h>

class OBObjectEx : public OBObject {
public:
  OBObjectEx(CMPosition module, uint32_t fileOffset, uint32_t size);
  ~OBObjectEx() override = default;

  // 0 when nothing was pending, else 1 after the bytes were read (a failed read ends the
  // run with 3300 or 3303).
  int replaceOriginalObj() const;
  bool isPending() const { return ox_pending != 0; }

  uint32_t setAt(uint32_t offset, uint32_t count, const void *bytes) override;
  uint32_t getAt(uint32_t offset, uint32_t count, void *destination) const override;
  uint32_t get1(uint32_t offset) const override;
  int set1(uint32_t offset, uint32_t value) override;
  uint32_t get2(uint32_t offset) const override;
  int set2(uint32_t offset, uint32_t value) override;
  uint32_t get3(uint32_t offset) const override;
  int set3(uint32_t offset, uint32_t value) override;
  uint32_t get4(uint32_t offset) const override;
  int set4(uint32_t offset, uint32_t value) override;
  uint32_t getSize() const override;
  uint32_t insert(uint32_t offset, uint32_t count, const void *bytes, uint8_t order) override;
  int setPosition(Cursor &cursor, uint32_t offset) const override;
  const uint8_t *getBlockPointer(uint32_t offset, uint32_t *length) const override;
  int write(IOOutputTarget &output) override;

  // Closes the shared reading file (end of a run, tests).
  static void closeSharedFile();

private:
  static constexpr uint32_t largeContents = 16u << 20;
  const char *openFile() const;
  // The bytes offset..offset+count-1 of the contents into the shared buffer.
  void readFile(const char *path, uint32_t offset, uint32_t count) const;

  CMPosition ox_module;
  uint32_t ox_fileOffset;
  uint32_t ox_size;
  mutable uint16_t ox_pending = 1;
  // The input file as it was when the module was loaded: a file changed since is refused.
  off_t ox_fileSize = -1;
  time_t ox_fileTime = 0;
};
