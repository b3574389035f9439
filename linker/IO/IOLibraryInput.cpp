#include "IO/IOLibraryInput.h"
#include "IO/IOConvertIARLibrary.h"

#include "CD/CDCommandTable.h"
#include "CD/CDInputCommand.h"
#include "CD/CDLibRenameCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "LB/lb_m_mod.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Reads a whole file found directly or in a TLNK_DIR folder; false after a message.
bool readWhole(const char *path, const char *option, std::vector<uint8_t> &out,
               CMString &fullName) {
  IOFileWithErrorHandler file;
  file.io_str_command = option;
  if (!file.ioReadWholeFile(path, out) || !ioConvertForeignLibrary(out, path))
    return false;
  fullName = file.io_full_name;
  return true;
}

// The directory of a library image; false after message 2201 for one that does not hold
// together.
bool readDirectory(const std::vector<uint8_t> &image, LBDirectory &dir, const char *path) {
  switch (lbReadDirectory(image.data(), image.size(), dir)) {
  case LB_READ_OK:
  case LB_READ_NOT_LIBRARY:
    return true;
  default:
    CMMessage::putMessage(2201, path);
    return false;
  }
}

// A library whose byte order differs from the link's (once the link has one) stops it.
bool checkByteOrder(uint8_t byte, const char *path) {
  if (!obElfHeader().isSet())
    return true;
  uint8_t order = byte == 1 ? 1 : 2;
  if (obElfHeader().header().dataEncoding() == order)
    return true;
  CMMessage::putMessage(3111, order == 1 ? "Little" : "Big", path);
  return false;
}

// Whether that member of that library is a module of the link already.
bool memberLoaded(const std::string &member, const CMString &library) {
  OBModel &m = obModel();
  for (CMPosition p = m.modules.getHeadPosition(); p; p = p->next) {
    const OBModule *mod = OBModuleList::at(p);
    if (mod->md_fileType == FT_LIB && mod->libraryName().compare(library.c_str()) == 0 &&
        mod->md_name.compare(member.c_str()) == 0)
      return true;
  }
  return false;
}

} // namespace

int IOLoadObject::loadLibraryMember(const uint8_t *image, size_t size, const char *library,
                                    const char *member) {
  setImage(image, size, member);
  io_full_path = CMString(library);
  m_strLibraryName = library;
  m_bInputLibraryForLib = 1;
  io_file_type = 2;
  int result = loadImageByKind(member, 2201, library);
  m_bInputLibraryForLib = 0;
  m_bReadStatus = 0;
  return result;
}

int IOLoadObject::loadImageByKind(const char *name, int otherKindMessage,
                                  const char *messageName) {
  int kind = checkFileType(name);
  if (kind == IO_KIND_CONTAINER)
    return loadContainer(name);
  if (kind == IO_KIND_RELOCATABLE) {
    saveObjects();
    int result = loadModule();
    if (!result)
      restoreObjects();
    return result;
  }
  if (kind != IO_KIND_UNREADABLE)
    CMMessage::putMessage(otherKindMessage, messageName);
  return 0;
}

int IOLoadObject::loadObjectForLib(const uint8_t *image, size_t size, const char *library,
                                   const char *member) {
  if (!member || !library)
    CM_INTERNAL_ERROR(5056, "no member name", "IOLoadObject::loadObjectForLib()");
  startNewLink();
  m_bForLibrarian = 1;
  int result;
  if (*library) {
    result = loadLibraryMember(image, size, library, member);
  } else {
    setImage(image, size, member);
    io_full_path = IOFile::ioGetFullPath(member);
    io_file_type = 0;
    result = loadImageByKind(member, 2200, member);
    m_bReadStatus = 0;
  }
  m_bForLibrarian = 0;
  return result;
}

int IOLibraryInput::loadLibrary(const char *path, uint16_t rank) {
  auto lib = std::make_unique<LBHeader>();
  CMString full;
  if (!readWhole(path, "library", lib->image, full))
    return 0;
  char *real = realpath(full.c_str(), nullptr);
  std::string key = real ? real : full.str();
  std::free(real);
  for (const auto &other : il_libraries) {
    char *r = realpath(other->fileName.c_str(), nullptr);
    bool same = r && key == r;
    std::free(r);
    if (same) {
      if (rank == 1)
        CMMessage::putMessage(1010, "library", path);
      return 1;
    }
  }
  const std::vector<uint8_t> &image = lib->image;
  if (image.size() < LB_HEADER_SIZE || std::memcmp(image.data(), "TLIB", 4) != 0) {
    CMMessage::putMessage(2201, path);
    return 0;
  }
  lib->fileName = full.isEmpty() ? CMString(path) : full;
  lib->rank = rank;
  lib->headerWord = uint32_t(image[4]) << 24 | uint32_t(image[5]) << 16 | uint32_t(image[6]) << 8 |
                    image[7];
  lib->byteOrder = image[6] == 1 ? 1 : 2;
  if (!checkByteOrder(image[6], path))
    return 0;
  LBDirectory dir;
  if (!readDirectory(image, dir, path))
    return 0;
  for (LBDirectoryEntry &e : dir.entries) {
    checkInterrupt();
    LBModuleInfo info;
    info.entry = std::move(e);
    // The member's name-mangling kind, for the messages that name its symbols.
    LBMonoModule probe;
    probe.mm_quiet = true;
    probe.setModuleData(image.data() + info.entry.imageOffset, info.entry.imageSize);
    info.language = probe.mm_language;
    lib->members.push_back(std::move(info));
  }
  il_libraries.push_back(std::move(lib));
  return 1;
}

int IOLibraryInput::createLibraryHeaderList() {
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame)
    CM_INTERNAL_ERROR(5021, "no library option", "IOInputManage::loadLibraryFile");
  int ok = 1;
  for (const CMString &name : frame->commands()[CD_LIBRARY].values()) {
    checkInterrupt();
    if (!loadLibrary(name.c_str(), 1))
      ok = 0;
  }
  static const char *const variables[] = {"TLNK_LIBRARY1", "TLNK_LIBRARY2", "TLNK_LIBRARY3"};
  for (uint16_t i = 0; i < 3; ++i)
    if (const char *value = std::getenv(variables[i]))
      if (*value && !loadLibrary(value, static_cast<uint16_t>(i + 2)))
        ok = 0;
  if (!ok)
    return 0;
  uint32_t number = 0;
  for (const auto &lib : il_libraries) {
    for (LBModuleInfo &m : lib->members)
      m.moduleNumber = ++number;
    il_order.push_back(lib.get());
  }
  for (LBHeader *lib : il_order) {
    std::vector<std::string> members;
    for (const LBModuleInfo &m : lib->members)
      members.push_back(m.entry.name);
    cdLibRename().noteLibrary(lib->fileName.c_str(), members);
  }
  // The index finds a member's symbol under the name the lib_rename option gives it.
  il_index.build(il_order, [](const LBHeader &lib, const LBModuleInfo &member,
                              const std::string &symbol) {
    return cdLibRename().findRename(lib.fileName.c_str(), member.entry.name.c_str(),
                                    symbol.c_str());
  });
  return 1;
}

bool IOLibraryInput::selectMemberFor(const char *name) {
  LBLibrarySymbolIndex::Hit hit;
  if (!name || !il_index.lookup(name, hit) || hit.member->state != 0)
    return false;
  hit.member->state = 1;
  return true;
}

int IOLibraryInput::loadNeededLibraryModules() {
  checkInterrupt();
  il_loader.io_str_command = "library";
  for (LBHeader *lib : il_order) {
    bool wanted = false;
    for (const LBModuleInfo &m : lib->members)
      wanted = wanted || m.state == 1;
    if (!wanted)
      continue;
    if (!checkByteOrder(lib->image[6], lib->fileName.c_str()))
      return 0;
    for (LBModuleInfo &m : lib->members) {
      checkInterrupt();
      if (m.state != 1)
        continue;
      m.state = 2;
      if (memberLoaded(m.entry.name, lib->fileName)) {
        CMMessage::putMessage(2141, m.entry.name.c_str(), "library");
        continue;
      }
      il_loader.m_nModuleNumber = m.moduleNumber;
      CMPosition before = obModel().modules.getTailPosition();
      if (!il_loader.loadLibraryMember(lib->image.data() + m.entry.imageOffset, m.entry.imageSize,
                                       lib->fileName.c_str(), m.entry.name.c_str()) ||
          !cdLibRename().applyToModules(lib->fileName.c_str(), m.entry.name.c_str(), before))
        return 0;
    }
  }
  // A member's absolute piece makes its section absolute, as an input's does.
  return il_loader.checkAbsoluteSectionOrNot();
}

int IOLibraryInput::loadInputMembers(IOLoadObject &loader, const CDInputFile &entry) {
  const char *path = entry.fileName.c_str();
  std::vector<uint8_t> image;
  CMString full;
  if (!readWhole(path, "input", image, full))
    return 0;
  if (image.size() < LB_HEADER_SIZE || std::memcmp(image.data(), "TLIB", 4) != 0) {
    bool elf = image.size() >= 52 && std::memcmp(image.data(), "\x7F" "ELF", 4) == 0;
    unsigned type = elf ? (image[5] == 2 ? (image[16] << 8 | image[17]) : (image[17] << 8 | image[16])) : 0;
    bool container = image.size() >= 20 && std::memcmp(image.data(), "\x7F" "REL", 4) == 0;
    CMMessage::putMessage(2121, path,
                          (elf && type == 1) || container ? "Relocate"
                          : elf                           ? "Absolute"
                                                          : "Binary");
    return 0;
  }
  if (!checkByteOrder(image[6], path))
    return 0;
  LBDirectory dir;
  if (!readDirectory(image, dir, path))
    return 0;
  CMString library = full.isEmpty() ? CMString(path) : full;
  std::vector<std::string> names;
  for (const LBDirectoryEntry &e : dir.entries)
    names.push_back(e.name);
  cdLibRename().noteLibrary(library.c_str(), names);
  int result = 1;
  for (const CMString &wanted : entry.detail().members) {
    checkInterrupt();
    const LBDirectoryEntry *found = nullptr;
    for (const LBDirectoryEntry &e : dir.entries)
      if (e.name == wanted.str()) {
        found = &e;
        break;
      }
    if (!found) {
      CMString item(path);
      item.append('(').append(wanted).append(')');
      CMMessage::putMessage(2131, "input", item.c_str());
      result = 0;
      continue;
    }
    if (memberLoaded(found->name, library)) {
      CMMessage::putMessage(2141, found->name.c_str(), "input");
      result = 0;
      continue;
    }
    // A member named here keeps its names: lib_rename renames the members the search
    // pulls in.
    if (!loader.loadLibraryMember(image.data() + found->imageOffset, found->imageSize,
                                  library.c_str(), found->name.c_str()))
      result = 0;
  }
  return result;
}
