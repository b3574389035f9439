// The conversion manager: one converter per output entry, created together, then run and
// destroyed one after the other, so that all files of a run see the same options.
#pragma once

#include "CV/CVConvert.h"
#include "CV/CVMerge.h"

#include <memory>
#include <string>
#include <vector>

class CMMainFrame;

class CVConvertManage {
public:
  explicit CVConvertManage(CMMainFrame &frame);

  // Writes the image files of the output entries; 1, or 0 after a message.
  int start();
  // Section-list entries: W1104 for a NOBITS section, an entry of only NOBITS sections
  // becomes a whole-image entry (and then the space option is E2006); E0562017 for the
  // other entries of a VT big-endian image. A link runs it before the code words are
  // turned, a conversion from start().
  int checkSpecOutSection();
  // The file of an entry: its name, else the first input's name with the form's extension.
  std::string outputFileName(const CDOutput &entry) const;
  // "hex", "mot" or "bin".
  static const char *extensionOf(int form);
  // The merger of a merge process (merge kind 1 S-records, 2 HEX), kept after start() for
  // the list until deleteMergeClass().
  const CVMerge *mergeResult() const { return cm_merge.get(); }
  int deleteMergeClass();
  // The CRCs of the run, for the fixed-length records of ranges and section lists.
  void setCrcResults(bool generated, std::vector<std::pair<uint32_t, uint32_t>> results) {
    cm_options.crcGenerated = generated;
    cm_options.crcResults = std::move(results);
  }

private:
  void readOptions();
  int merge_start();
  std::unique_ptr<CVMerge> cm_merge;
  CMMainFrame &cm_frame;
  CVRunOptions cm_options;
  std::vector<std::unique_ptr<CVConvert>> cm_converters;
  static bool cm_seeded;
};

