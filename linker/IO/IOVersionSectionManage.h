// The ".version" contents of the loaded objects, kept in load order in a temporary file
// and written out unchanged as the output's ".version" section.
#pragma once

#include "CM/CMString.h"
#include "IO/IOFile.h"

#include <cstdint>
#include <vector>

class IOOutputTarget;
class OBModule;

class IOVersionSectionManage {
public:
  IOVersionSectionManage() = default;
  ~IOVersionSectionManage() { reset(); }
  IOVersionSectionManage(const IOVersionSectionManage &) = delete;
  IOVersionSectionManage &operator=(const IOVersionSectionManage &) = delete;

  // Stores one input section's contents; node receives its handle. 0, or -1 on failure.
  int setSectionData(const uint8_t *bytes, uint32_t size, int32_t *node);
  uint32_t getSectionSize(int32_t node) const;
  // 0 with the contents of the node in buffer, -1 after message 3303.
  int getSectionData(int32_t node, std::vector<uint8_t> &buffer);
  // All contents in storing order; 1, or 0 when writing fails.
  int writeSectionData(IOOutputTarget &target);
  // The contents stored for the module's input object (none: 1).
  int writeSectionDataForVod(IOOutputTarget &target, const OBModule *module);
  // Deletes the temporary file and its folder; -1 after message 3314.
  int removeTemporaryFile();
  uint32_t getTotalSize() const { return vs_total; }
  // Contents were stored (possibly empty ones): the output has a ".version" section.
  bool hasData() const { return vs_state != 0; }
  uint32_t nodeCount() const { return static_cast<uint32_t>(vs_positions.size()); }
  // Forgets the nodes from the given count on (their module failed to load).
  void truncate(uint32_t count);
  // Between links: closes and removes the temporary file, forgets every node.
  void reset();

private:
  void forgetCleanupPaths();

  uint16_t vs_state = 0;
  uint32_t vs_total = 0;
  bool vs_atTotal = false; // the stream stands at the total after a write or seek there
  std::vector<uint32_t> vs_positions;
  CMString vs_path;
  // Handles of the folder and the file in the signal handlers' registry.
  int vs_folderCleanup = -1;
  int vs_fileCleanup = -1;
  IOFileWithErrorHandler vs_file;
};

// The keeper of the running link.
IOVersionSectionManage &ioVersionSections();
