#include "IO/IOVersionSectionManage.h"

#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "IO/IOOutputTarget.h"
#include "OB/OBModule.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {
const char tempName[] = "section_data.tmp";
}

int IOVersionSectionManage::setSectionData(const uint8_t *bytes, uint32_t size, int32_t *node) {
  if ((!bytes && size) || !node)
    CM_INTERNAL_ERROR(251, "null contents", "IOVersionSectionManage::setSectionData()");
  if (vs_path.isEmpty()) {
    CMString folder;
    if (!createTemporaryDirectory("VERTMP_", folder))
      return -1;
    vs_folderCleanup = cmAddCleanupPath(folder.str(), true);
    folder.append(tempName);
    vs_fileCleanup = cmAddCleanupPath(folder.str());
    vs_file.io_str_command = "input";
    if (!vs_file.ioOpen(folder.c_str(), "wb+")) {
      ::rmdir(folder.left(folder.length() - int(sizeof tempName - 1)).c_str());
      forgetCleanupPaths();
      return -1;
    }
    vs_path = folder;
    vs_atTotal = false;
  }
  // Stored contents end at the total: a forgotten tail is written over. Right after a write
  // at the total the stream is there already; a seek would make the stream read its buffer
  // again for every object.
  if (!vs_atTotal && vs_file.ioSeek(static_cast<long>(vs_total), SEEK_SET) < 0)
    return -1;
  vs_atTotal = true;
  vs_state = 1;
  *node = static_cast<int32_t>(vs_positions.size());
  vs_positions.push_back(vs_total);
  if (size == 0)
    return 0;
  if (uint64_t(vs_total) + size > 0xFFFFFFFFu || !vs_file.ioWrite(bytes, size)) {
    vs_atTotal = false;
    vs_positions.pop_back();
    return -1;
  }
  vs_total += size;
  return 0;
}

uint32_t IOVersionSectionManage::getSectionSize(int32_t node) const {
  if (node < 0 || uint32_t(node) >= vs_positions.size())
    CM_INTERNAL_ERROR(250, "no such node", "IOVersionSectionManage::getSectionSize()");
  uint32_t end = uint32_t(node) + 1 < vs_positions.size() ? vs_positions[node + 1] : vs_total;
  return end - vs_positions[node];
}

int IOVersionSectionManage::getSectionData(int32_t node, std::vector<uint8_t> &buffer) {
  if (node < 0 || uint32_t(node) >= vs_positions.size())
    CM_INTERNAL_ERROR(255, "no such node", "IOVersionSectionManage::getSectionData()");
  uint32_t size = getSectionSize(node);
  buffer.resize(size);
  if (size == 0)
    return 0;
  vs_atTotal = false;
  if (vs_file.ioSeek(static_cast<long>(vs_positions[node]), SEEK_SET) < 0 ||
      vs_file.ioRead2(buffer.data(), size) != size) {
    CMMessage::putMessage(3303, vs_path.c_str());
    return -1;
  }
  return 0;
}

int IOVersionSectionManage::writeSectionData(IOOutputTarget &target) {
  // The stored contents lie one after another: one seek and one pass over them.
  if (vs_positions.empty() || vs_total == vs_positions.front())
    return 1;
  vs_atTotal = false;
  if (vs_file.ioSeek(static_cast<long>(vs_positions.front()), SEEK_SET) < 0) {
    CMMessage::putMessage(3303, vs_path.c_str());
    return 0;
  }
  std::vector<uint8_t> buffer(std::min<uint32_t>(vs_total - vs_positions.front(), 1u << 16));
  for (uint32_t left = vs_total - vs_positions.front(); left;) {
    uint32_t size = std::min<uint32_t>(left, static_cast<uint32_t>(buffer.size()));
    if (vs_file.ioRead2(buffer.data(), size) != size) {
      CMMessage::putMessage(3303, vs_path.c_str());
      return 0;
    }
    if (!target.write(buffer.data(), size))
      return 0;
    left -= size;
  }
  return 1;
}

int IOVersionSectionManage::writeSectionDataForVod(IOOutputTarget &target,
                                                   const OBModule *module) {
  if (!module)
    CM_INTERNAL_ERROR(253, "module is null", "IOVersionSectionManage::writeSectionDataForVod()");
  if (module->md_versionNode < 0)
    return 1;
  std::vector<uint8_t> buffer;
  if (getSectionData(module->md_versionNode, buffer) < 0)
    return 0;
  return buffer.empty() || target.write(buffer.data(), static_cast<uint32_t>(buffer.size()));
}

int IOVersionSectionManage::removeTemporaryFile() {
  if (vs_path.isEmpty())
    return 0;
  ::unlink(vs_path.c_str());
  CMString folder = vs_path.left(vs_path.length() - int(sizeof tempName - 1));
  vs_path = CMString();
  int removed = ::rmdir(folder.c_str());
  forgetCleanupPaths();
  if (removed != 0) {
    CMMessage::putMessage(3314);
    return -1;
  }
  return 0;
}

void IOVersionSectionManage::forgetCleanupPaths() {
  cmForgetCleanupPath(vs_fileCleanup);
  cmForgetCleanupPath(vs_folderCleanup);
  vs_fileCleanup = vs_folderCleanup = -1;
}

void IOVersionSectionManage::truncate(uint32_t count) {
  if (count >= vs_positions.size())
    return;
  vs_total = vs_positions[count];
  vs_positions.resize(count);
  vs_atTotal = false;
}

void IOVersionSectionManage::reset() {
  if (vs_file.isOpen() && !vs_file.ioClose())
    CMMessage::putMessage(3301, vs_path.c_str());
  removeTemporaryFile();
  vs_state = 0;
  vs_total = 0;
  vs_atTotal = false;
  vs_positions.clear();
}

IOVersionSectionManage &ioVersionSections() {
  static IOVersionSectionManage keeper;
  return keeper;
}
