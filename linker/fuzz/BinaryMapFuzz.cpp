// libFuzzer target: one input as a binary map (".bls") through the map reader, and as the
// Map-File blocks of a "$iop" section of either byte order (first byte: 0 map, 1 and 2
// the section in little- and big-endian order).
#include "OB/ob_b_map.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  if (data[0] == 0) {
    OBMapManageBinary::Loaded loaded;
    OBMapManageBinary::parse(std::string(reinterpret_cast<const char *>(data + 1), size - 1),
                             loaded);
  } else {
    obMapUnits().clear();
    obCollectMapUnits(data + 1, static_cast<uint32_t>(size - 1), data[0] == 1 ? 1 : 2, "f.o");
  }
  return 0;
}
