// The librarian: reads libraries and objects into one member list, applies the edit
// options (extract, delete, replace), writes the library (keeping the old one as ".lbk")
// or the extracted members, and the library list file.
#pragma once

#include "CM/CMString.h"
#include "LB/lb_head.h"
#include "LB/lb_m_mod.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CMMainFrame;

class LBEditLibrary {
public:
  explicit LBEditLibrary(CMMainFrame &frame);
  ~LBEditLibrary();
  // One librarian run; true when every step succeeded (the messages tell what failed).
  bool editLibrary();
  // The member list on standard output (investigate LB=1).
  void dumpModules() const;

  static const char *getCpuName(uint8_t cpuKind) { return lbCpuName(cpuKind); }
  static bool isValidCpuKind(uint8_t cpuKind) { return cpuKind >= 13 && cpuKind <= 15; }

private:
  using Member = std::unique_ptr<LBMonoModule>;

  bool handleLibrary();
  bool handleInput();
  bool handleEditCommands();
  bool handleExtract();
  bool handleDelete();
  bool handleReplace();
  bool handleRename();
  bool handleHide();
  bool handleStrip();
  bool loadMember(const LBMonoModule &m);
  bool reemitMember(LBMonoModule &m, bool strip, bool touch);
  bool replaceLibraryModules(const std::string &library, const std::vector<std::string> &names);
  bool makeLibraryImage();
  bool checkDuplicates();
  bool writeLibraryFile();
  bool prepareExtraction();
  bool saveImages();
  bool handleShow();

  bool readInputFile(const std::string &name, bool duplicateCheck, std::vector<uint8_t> &out);
  bool checkCpuKind(uint8_t kind, const std::string &file);
  bool checkByteOrder(uint8_t order, const std::string &file);
  bool readLibrary(const std::string &name, const char *option, std::vector<uint8_t> &image,
                   LBDirectory &dir, bool remember);
  // Makes one member of an image; null after a message.
  Member loadObject(const uint8_t *data, size_t size, const std::string &memberName,
                    const std::string &source, bool fromLibrary, uint32_t updateTime);
  // The same for an image handed over whole (an input file's bytes, not copied).
  Member loadObject(std::vector<uint8_t> &&image, const std::string &memberName,
                    const std::string &source, bool fromLibrary, uint32_t updateTime);
  bool fileTime(const std::string &name, uint32_t &time);
  void insertOrReplace(Member member);
  std::string makeLbpBody() const;

  CMMainFrame &el_frame;
  std::vector<Member> el_members;
  std::string el_option; // option name of the messages
  std::string el_outputName;
  bool el_changed = false;
  bool el_outputGiven = false;
  bool el_stripped = false;
  uint8_t el_attribute = LB_ATTRIBUTE_USER, el_firstAttribute = 0;
  uint8_t el_cpuKind = 0, el_byteOrder = 0;
  int el_librariesRead = 0, el_inputsTaken = 0;
  std::set<std::string> el_readFiles; // full paths of the -input files read
  std::string el_sourcePath;          // the path of the file read last, as found
  std::string el_head; // the library's header, directory and names; the images follow
  // -memory=low: each member's image in a file of the "LIBTMP_" folder while unused.
  bool el_lowMemory = false;
  CMString el_tempFolder;
  std::vector<std::string> el_tempFiles;
  bool moveMemberToFile(LBMonoModule &m);
};
