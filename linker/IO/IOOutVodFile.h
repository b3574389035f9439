// The relocatable outputs: the container of form relocate (".vod": a header, a module
// table, link information, the shared ".strtab" and ".shstrtab", then one relocatable ELF
// image per module of the link) and the single relocatable ELF image of one library member
// that the librarian writes back after editing it. Both keep section-relative symbol
// values, zero piece addresses and the live relocations as ".rela" sections.
#pragma once

#include "CM/CMList.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CMMainFrame;

// A string table of unique names: an empty name at 0, each name once.
class IOVodNameTable {
public:
  IOVodNameTable() : nt_bytes(1, '\0') {}
  uint32_t add(const std::string &name);
  // -1 when the name is not there.
  int64_t find(const std::string &name) const;
  const std::string &bytes() const { return nt_bytes; }

private:
  std::string nt_bytes;
  std::map<std::string, uint32_t> nt_index;
};

// Container link-information entries of one module.
struct IOVodEditMark {
  uint32_t symbolIndex;
  uint8_t kind; // 1 renamed, 0 made local by the delete option
};
struct IOVodChainedSymbol {
  uint32_t symbolIndex, targetModule, targetIndex;
};

class IOOutputTarget;
class OBSectionSub;

// One module as a relocatable ELF image. The contents of its program pieces are not held:
// they are read from the link's pieces when the image is written, so a large section (or a
// hole of its input) costs no memory here.
struct IOVodModuleImage {
  CMPosition module = nullptr;
  uint32_t number = 0;
  std::string name;
  // The image in order: each part's zero bytes, its bytes, then its piece's contents.
  struct Part {
    uint64_t zeros = 0;
    std::vector<uint8_t> bytes;
    const OBSectionSub *piece = nullptr;
  };
  std::vector<Part> parts;
  uint64_t size = 0;
  std::map<CMPosition, uint32_t> symbolIndex; // model symbol -> index in the image
  std::vector<IOVodEditMark> edits;

  void padTo(uint64_t offset);
  void append(const void *data, size_t length);
  void appendPiece(const OBSectionSub *piece, uint32_t pieceSize);
  // 0 after the target's message.
  int write(IOOutputTarget &out) const;
};

// The container laid out: its header and tables, then the module images from firstModule.
struct IOVodContainer {
  std::vector<uint8_t> head;
  uint64_t firstModule = 0;
  std::vector<IOVodModuleImage> modules;
};

class IOOutVodFile {
public:
  explicit IOOutVodFile(CMMainFrame &frame) : vf_frame(frame) {}

  // The container of the link into bytes; 0 after a message. Piece addresses and symbol
  // values are what they were before, afterwards.
  int buildContainer(std::vector<uint8_t> &out);
  // The same laid out, every message given, for writeContainer.
  int layoutContainer(IOVodContainer &container);
  static int writeContainer(const IOVodContainer &container, IOOutputTarget &out);
  // The link's only module (a librarian member) as one relocatable ELF file with its own
  // string tables; 0 after a message.
  int buildMemberImage(std::vector<uint8_t> &out);
  // Form relocate: the container under the first output's name with the extension "vod".
  int writeRelocatableFile();

  // Leaves debug sections and their relocations out (the librarian's strip).
  void setStrip(bool strip) { vf_strip = strip; }
  // The file name the container goes to.
  std::string containerFileName() const;

  // Each module's pieces, symbols and relocations in list order, so that the images of
  // many modules need one walk of each list instead of one a module.
  struct ModuleParts {
    std::vector<CMPosition> pieces, debugPieces, symbols, relocations, debugRelocations;
  };

private:
  // Builds one module's image; standalone adds ".strtab" and ".shstrtab" of its own.
  // Without parts the module's are found by walks of the whole lists.
  int buildModule(IOVodModuleImage &image, IOVodNameTable &strtab, IOVodNameTable &shstrtab,
                  bool standalone, const ModuleParts *parts = nullptr);
  int prepare(std::vector<IOVodModuleImage> &modules, IOVodNameTable &strtab,
              IOVodNameTable &shstrtab, bool standalone);

  CMMainFrame &vf_frame;
  bool vf_strip = false;
};
