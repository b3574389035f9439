// Relocation tables that stay in the input files (the "memory" option "low"). Loading
// remembers where each table lies; a relocation is decoded from the table when it is
// visited, the table read again when the visit moves into another one. A position is the
// byte position of a chain's first entry in the concatenation of all tables, plus one; 0
// is none. A decoded header and its items stay valid until the next decode of the list.
#pragma once

#include "CM/CMList.h"
#include "CM/CMOffsetTree.h"
#include "OB/OBRelocationList.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class IOFileWithErrorHandler;

class OBRelocationListEx {
public:
  // One input table.
  struct ReloadInfo {
    CMPosition module;
    CMPosition piece;
    uint32_t size;      // bytes of the entries that form chains
    uint32_t entrySize; // 12 with addends, else 8
    uint32_t fileOffset;
    uint32_t start; // the table's first byte position
    // The table's addends when its entries carry none (read, and the fields cleared, at load
    // time: the fields hold other values later); index into the list's addend tables, or -1.
    int32_t addends;
    // The table's bytes kept in memory (index into the kept tables), or -1: in the file.
    int32_t kept;
    // The input file as it was loaded: a file changed since is refused.
    off_t fileSize;
    time_t fileTime;
  };

  // The list whose tables these are (its form, its item count).
  explicit OBRelocationListEx(OBRelocationList &owner);
  ~OBRelocationListEx();
  OBRelocationListEx(const OBRelocationListEx &) = delete;
  OBRelocationListEx &operator=(const OBRelocationListEx &) = delete;

  bool isEmpty() const { return rx_tree.size() == 0; }
  uint32_t tableCount() const { return rx_tree.size(); }
  // 1 with the first table loaded, 0 for an empty list or a failed reload.
  uint32_t getHeadPosition();
  // The relocation at the position; the position moves to the next chain (0 past the last).
  // Null leaves the position as it was.
  OBRelocation *getNext(uint32_t &position);
  OBRelocation *getAt(uint32_t position);
  void removeAll();

  // Checks the table as the ordinary list would load it (the same results: 0, 2200, 3112,
  // 3320), then remembers it. fileOffset: where the entries start in the module's file;
  // -1 for a module that is no file of its own, whose table is kept as it is.
  int makeRelocationTable(CMPosition module, CMPosition piece, uint32_t pieceSize,
                          uint32_t entrySize, uint32_t count, int kind, const uint8_t *buffer,
                          uint64_t bufferSize, uint64_t offset, uint32_t symbolCount,
                          int64_t fileOffset);

  // The chain at the position, and its length in bytes; null (length 0) when it cannot be had.
  OBRelocation *getRelocation(uint32_t position, uint32_t *length);
  // 1 when the table holding the byte offset is current and loaded.
  int selectReloadInfo(uint32_t offset);
  // 1 when the current table was read into the table buffer.
  int reloadVodInfo();

  // A library member that may be refused: markEnd before it, rollbackToMark to drop it.
  void markEnd();
  void rollbackToMark();
  // The tables of the piece are forgotten; the later ones move up.
  void removePiece(CMPosition piece);

  // Every table decoded into the ordinary list, in order. 1 when done, 0 on failure.
  int replaceOriginalVodList(OBRelocationList &list);

  // Times an input file was opened (tests).
  uint32_t openCount() const { return rx_opens; }

private:
  ReloadInfo *info(CMOffsetTree::Position p) {
    return reinterpret_cast<ReloadInfo *>(rx_tree.payload(p));
  }
  // Reads the table of the record into the buffer; 3300 or 3303 end the run on a failure.
  void readTable(const ReloadInfo &record, std::vector<uint8_t> &buffer);
  // The record's entries from e (a byte offset in its table) decoded into the items.
  int decode(const ReloadInfo &record, const uint8_t *table, uint32_t e, uint32_t count,
             OBRelocationItem *items);

  OBRelocationList &rx_owner;
  CMOffsetTree rx_tree;
  CMOffsetTree::Position rx_current = nullptr;
  uint32_t rx_mark = 0; // tables at the mark
  OBRelocation rx_header;
  CMPosition rx_module = nullptr;
  std::unique_ptr<IOFileWithErrorHandler> rx_file;
  std::string rx_openName;
  std::vector<uint8_t> rx_table;
  std::vector<OBRelocationItem> rx_items;
  std::vector<std::vector<int32_t>> rx_addends;
  std::vector<std::vector<uint8_t>> rx_kept;
  uint32_t rx_opens = 0;
};
