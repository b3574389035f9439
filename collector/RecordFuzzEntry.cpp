/*
 * Feeds the same bytes through mergeRecord twice with dumping off, then reads the resulting image
 * as a consumer would and aborts when the tag, the parse or the limit of five link runs does not
 * hold.
 */
#include "RecordFuzzEntry.h"

#include "UploadDataFile.h"

#include <cstdlib>
#include <cstring>
#include <string>

int fuzzRecordReader(const uint8_t *data, size_t size) {
  std::string bytes(reinterpret_cast<const char *>(data), size);
  UploadDataFile collection;
  collection.mergeRecord(bytes, "input", false);
  collection.mergeRecord(bytes, "input", false);
  std::string image = collection.fileImage();
  // The size is tested first so that memcmp never reads past a short image.
  if (image.size() < collectionFileTagSize ||
      std::memcmp(image.data(), collectionFileTag, collectionFileTagSize) != 0)
    std::abort();
  UploadData::QKUsage::QKUsageData back;
  if (!back.ParseFromString(image.substr(collectionFileTagSize)))
    std::abort();
  if (back.link_process_size() > 5)
    std::abort();
  return 0;
}
