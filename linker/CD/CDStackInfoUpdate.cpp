// The stack-information file carries the time of the load module it describes, so that a
// tool can match the two: the link rewrites the stamp once its outputs are in place.
#include "CD/CDOutputCommand.h"
#include "CM/CMByteOrder.h"
#include "CM/CMMessage.h"
#include "IO/IOFile.h"
#include "IO/IOOutputStage.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

namespace {
constexpr int stampLength = 14;

// The stack-information file's numbers are little-endian whatever the target's order.
uint32_t get2(const uint8_t *p) {
  return cm_get2(p, 1);
}
uint32_t get4(const uint8_t *p) {
  return cm_get4(p, 1);
}

// The output is in place: its time is the stamp.
void stampStackInfoFile(const std::string &output) {
  const char *outputName = output.c_str();
  struct stat st;
  if (stat(outputName, &st) != 0) {
    CMMessage::putMessage(3300, outputName);
    return;
  }
  struct tm local;
  time_t when = st.st_mtime;
  localtime_r(&when, &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", (local.tm_year + 1900) % 10000,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);

  CMString name(outputName);
  changeExtension(name, "sni");
  std::FILE *f = std::fopen(name.c_str(), "rb+");
  if (!f)
    return;
  auto fail = [&](int id) {
    std::fclose(f);
    CMMessage::putMessage(id, name.c_str());
  };
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0)
    size = std::ftell(f);
  uint8_t header[16];
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0 || std::fread(header, 1, 16, f) != 16)
    return fail(3303);
  uint32_t entrySize = get2(header + 6), directory = get4(header + 8), count = get4(header + 12);
  // An entry holds at least the marker, the id and the block offset.
  if (entrySize < 8)
    return fail(3303);
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t at = uint64_t(directory) + uint64_t(i) * entrySize;
    uint8_t entry[8];
    if (at + 8 > uint64_t(size) || std::fseek(f, static_cast<long>(at), SEEK_SET) != 0 ||
        std::fread(entry, 1, 8, f) != 8)
      return fail(3303);
    if (entry[0] != 0xFF || entry[1] != 0x00)
      continue;
    uint32_t block = get4(entry + 4);
    // The stamp is rewritten in place; it never grows the file.
    if (uint64_t(block) + stampLength > uint64_t(size) ||
        std::fseek(f, static_cast<long>(block), SEEK_SET) != 0)
      return fail(3303);
    if (std::fwrite(stamp, 1, stampLength, f) != stampLength || std::fflush(f) != 0)
      return fail(3302);
    break;
  }
  if (std::fclose(f) != 0)
    CMMessage::putMessage(3301, name.c_str());
}
} // namespace

void CDOutputCommand::updateStackInfoFile(bool stackGiven, const char *outputName) {
  if (!stackGiven || !outputName || !*outputName)
    return;
  ioAfterCommit([output = std::string(outputName)] { stampStackInfoFile(output); });
}
