// The merge of Intel HEX or S-record files into one file of the same format: every input
// is read line by line, consecutive data records become blocks (only their line ranges
// and file positions are kept), the blocks are sorted by address, overlapping blocks
// (E0562420) and conflicting entry addresses (W0561305) are reported, and the data lines
// are copied block by block into the output with new address, start and end records.
#pragma once

#include "CM/CMString.h"
#include "CV/CVCmnFunc.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CVMerge {
public:
  // A run of consecutive data records of one input file.
  struct Block {
    CMString file;
    uint32_t start = 0, end = 0, length = 0;
    uint32_t firstRecord = 0, lastRecord = 0; // line numbers from 1
    uint64_t position = 0;                    // of the first record in the file
  };
  // The common range of two blocks: the earlier-entered block's file first.
  struct Overlap {
    uint32_t start = 0, end = 0, size = 0;
    CMString first, second;
  };

  // The inputs in the order given and the output file; s9 adds "S9030000FC" after an S7 or
  // S8 termination record.
  CVMerge(std::vector<CMString> inputs, std::string output, bool s9);
  virtual ~CVMerge();

  // Reads every input, reports a stored overlap, writes the output: 1, or 0 after a
  // message (messages of 3000 and above, and errors in the stop-at-error mode, end the run).
  int mergeFiles();

  uint32_t entryAddress() const { return mg_entry; }
  // The blocks in address order and the overlaps in the order of their start.
  std::vector<const Block *> blocks() const;
  std::vector<const Overlap *> overlaps() const;

protected:
  // What one input line is to the merge.
  struct Line {
    enum Kind { DATA, CLOSE, ENTRY, UPPER, SKIP } kind = SKIP;
    uint64_t address = 0; // DATA: first byte; ENTRY: start address; UPPER: upper address
    uint32_t length = 0;  // DATA: number of data bytes
  };
  // Splits one line (the file's upper address applies to HEX data records): CV_PARSE_OK,
  // or the parser's refusal, after which the caller reports the line.
  virtual int classify(const std::string &text, Line &line) = 0;
  // A new input file starts (the HEX upper address is 0 again).
  virtual void startFile() {}
  virtual int outputMergeData() = 0;

  // Reads every input into the block list: 0, or -1 after a message.
  int createMergeInfo();
  void setRecordInfo(const CMString &file, uint32_t start, uint32_t length, uint32_t first,
                     uint32_t last, uint64_t position);
  void setEntryAddress(uint32_t address, const CMString &file);
  // F0563003 for the file's line (with "[S<type>]" for a refused S-record type).
  void reportIllegalLine(const CMString &file, int result, const std::string &text);
  // The lines of a block again, each with its data byte count (0 for a line that is not
  // copied): calls the visitor per line; 0, or -1 after a message.
  template <class Visit> int readBlock(const Block &block, Visit visit);

  std::vector<CMString> mg_inputs;
  std::string mg_output;
  bool mg_s9;
  CVCmnFunc mg_io;

private:
  // Blocks by start; an equal start goes before the blocks entered earlier.
  std::multimap<uint32_t, std::unique_ptr<Block>> mg_blocks;
  std::vector<const Block *> mg_entered; // in the order entered
  // The addresses covered by the blocks so far (start -> end, disjoint), for a quick
  // answer when a new block overlaps none.
  std::map<uint32_t, uint32_t> mg_covered;
  std::multimap<uint32_t, std::unique_ptr<Overlap>> mg_overlaps;
  uint32_t mg_entry = 0;
  CMString mg_entryFile;
  bool mg_entryConflict = false;
  // The first overlap, reported after all inputs were read when 2420 stops the run.
  bool mg_overlapStored = false;
  std::string mg_stored[3];
};

class CVMergeHex : public CVMerge {
public:
  using CVMerge::CVMerge;

protected:
  int classify(const std::string &text, Line &line) override;
  void startFile() override { hx_upper = 0; }
  int outputMergeData() override;

private:
  uint32_t hx_upper = 0;
};

class CVMergeStype : public CVMerge {
public:
  using CVMerge::CVMerge;

protected:
  int classify(const std::string &text, Line &line) override;
  int outputMergeData() override;
};

// The merger of the running merge process (its list follows the run, also when the run
// stops); null outside one.
CVMerge *cvCurrentMerge();
void cvSetCurrentMerge(CVMerge *merge);
