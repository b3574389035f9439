// Libraries of ZM16 objects in the ar format of another tool chain: the archive is turned
// into an image of the linker's own library format, so that every later step reads an
// ordinary library. Any other file passes unchanged.
#pragma once

#include "CM/CMString.h"

#include <string>

#include <cstddef>
#include <cstdint>
#include <vector>

class IOConvertIARLibrary {
public:
  // 0 when out holds the image to use (the input, or the converted library); -1 after a
  // message (3006 with -memory=low, 3115 for a member of another family, 2201 for an
  // archive that does not hold together, 3320), out then holding the input.
  int convertLibrary(const uint8_t *data, size_t size, const char *libraryName,
                     std::vector<uint8_t> &out);

  struct Member {
    char rawName[17] = {};
    CMString moduleName;
    uint32_t date = 0;
    uint32_t size = 0; // rounded up to even
    std::vector<uint8_t> data;
    std::vector<uint8_t> symbolInformation;
    uint32_t stringOffset = 0;
    uint32_t imageOffset = 0;
  };

  int expandAllBlockData(const uint8_t *data, size_t size);
  int expandOneBlockData(const uint8_t *data, size_t size, size_t offset, Member &record);
  int setModuleName();
  int editGlobalSymbolInfo(const char *libraryName);
  int makeLibraryImage(std::vector<uint8_t> &out);

  Member ic_first;
  Member ic_longNames;
  uint16_t ic_hasLongNames = 0;
  std::vector<Member> ic_members;

private:
  int broken();
  const char *ic_libraryName = "";
};

// The bytes of a file as the loader reads them: an archive of ZM16 objects becomes a
// library image in place. false after a message.
template <class Bytes> bool ioConvertForeignLibrary(Bytes &bytes, const char *fileName) {
  if (bytes.size() < 8 || std::string(bytes.begin(), bytes.begin() + 8) != "!<arch>\n")
    return true;
  std::vector<uint8_t> image;
  IOConvertIARLibrary converter;
  if (converter.convertLibrary(bytes.data(), bytes.size(), fileName, image) != 0)
    return false;
  bytes.assign(image.begin(), image.end());
  return true;
}
