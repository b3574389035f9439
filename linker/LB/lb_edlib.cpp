/*
 * Runs a library edit from start to finish: it collects object images from library and input files
 * into an ordered list of members, applies the edit commands to that list, and writes the result
 * as one library or as separate object files, with a listing on request. editLibrary drives these
 * stages in order, and a member enters the list only after loadObject has checked it against the
 * byte order and CPU kind shared by the run. Edits that touch symbols load one member at a time
 * into the global object model and write it back from there. el_changed gathers whether anything
 * differs from the library read, and without it no library or object file is written. In
 * low-memory mode the images lie in work files, so restoreImage has to come before a member's
 * bytes are used.
 */
#include "LB/lb_edlib.h"

#include "CD/CDSymbolEditCommand.h"

#include "CD/CDCommandExecutor.h"
#include "CD/CDCommandTable.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDInputCommand.h"
#include "CD/CDOutputCommand.h"
#include "CD/CDShowCommand.h"
#include "CM/CMErrorList.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "IO/IOConvertIARLibrary.h"
#include "IO/IOFile.h"
#include "IO/IOLoadObject.h"
#include "IO/IOOutVodFile.h"
#include "IO/IOVersionSectionManage.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"
#include "OT/in_cainf.h"
#include "OB/OBSymbolList.h"
#include "OB/ob_map.h"
#include "IO/IOOutputStage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Indices into the command tree, as in commands()[CD_DELETE], so the values must agree with the
// tree's own numbering.
enum { CD_RENAME = 3, CD_DELETE = 4, CD_REPLACE = 6, CD_HIDE = 8, CD_ALLOW_DUPLICATE = 84 };
// Values of the form command. The same numbers index the table in formName, where 1 is "relocate",
// 2 is "object" and 3 is "library".
enum { FORM_RELOCATE = 1, FORM_OBJECT = 2, FORM_LIBRARY = 3 };

// Items of an option value split at commas outside parentheses: "a.lib(m1,m2),b.o".
std::vector<std::string> splitItems(const std::vector<CMString> &values) {
  std::vector<std::string> items;
  for (const CMString &v : values) {
    std::string item;
    // The depth starts again at 0 for each value, so an unclosed '(' joins the rest of its own
    // value into one item but does not affect the next value.
    int depth = 0;
    for (char c : v.str()) {
      if (c == ',' && depth == 0) {
        // Empty items are dropped: "a,,b" gives "a" and "b".
        if (!item.empty())
          items.push_back(item);
        item.clear();
        continue;
      }
      // The depth never falls below 0, so a stray ')' is kept as an ordinary character and the
      // commas after it still split.
      depth += c == '(' ? 1 : c == ')' && depth > 0 ? -1 : 0;
      item.push_back(c);
    }
    if (!item.empty())
      items.push_back(item);
  }
  return items;
}

// "lib(m1,m2)" gives the library and its member names; false for a plain file name.
bool splitLibraryItem(const std::string &item, std::string &library,
                      std::vector<std::string> &members) {
  // back() is reached only when a '(' was found, so the item is not empty there. On false, library
  // and members are left as they were.
  size_t open = item.find('(');
  if (open == std::string::npos || item.back() != ')')
    return false;
  library = item.substr(0, open);
  // For "a.lib(m1,m2)" open is 5 and the size 12, so 12 - 5 - 2 = 5 characters are taken, giving
  // "m1,m2" without the parentheses.
  std::string inner = item.substr(open + 1, item.size() - open - 2);
  members.clear();
  size_t at = 0;
  // The last name ends at inner.size(), which puts at one past the size and ends the loop. "lib()"
  // makes one pass that adds nothing, so the result is true with an empty member list.
  while (at <= inner.size()) {
    size_t end = inner.find(',', at);
    if (end == std::string::npos)
      end = inner.size();
    if (end > at)
      members.push_back(inner.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

// The file part of a name ('/' and '\' separate folders).
std::string fileBase(const std::string &name) {
  // The last separator of either sort counts. A name that ends in one gives an empty string, which
  // saveImages has to refuse.
  size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The member name of an object file: its file name without folder and extension.
std::string memberNameOf(const std::string &file) {
  std::string base = fileBase(file);
  size_t dot = base.rfind('.');
  // Only the last extension goes, so "dir/a.b.obj" gives "a.b". A name whose only dot comes first,
  // such as ".obj", is kept whole.
  return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

enum ImageKind { KIND_RELOCATE = 0, KIND_ABSOLUTE = 1, KIND_LIBRARY = 2, KIND_UNKNOWN = 3, KIND_CONTAINER = 4 };

// Decides from the leading bytes alone what an image is, whatever the file's name says. The size
// tests come first so that no byte beyond the image is read, and the minimum of 20 for a library
// lets callers read its header bytes 4 to 6 without a test of their own.
ImageKind classifyImage(const uint8_t *b, size_t size) {
  if (size >= 52 && std::memcmp(b, "\x7F" "ELF", 4) == 0) {
    // Byte 5 of an ELF header tells the byte order in which the two type bytes are read: 00 01 is
    // type 1 when it is 2, and 01 00 is type 1 otherwise. Type 1 is a relocatable object; other
    // ELF types count as absolute.
    unsigned type = b[5] == 2 ? (b[16] << 8 | b[17]) : (b[17] << 8 | b[16]);
    return type == 1 ? KIND_RELOCATE : KIND_ABSOLUTE;
  }
  if (size >= 20 && std::memcmp(b, "TLIB", 4) == 0)
    return KIND_LIBRARY;
  if (size <= 35)
    return KIND_UNKNOWN;
  if (std::memcmp(b, "\x7F" "REL", 4) == 0)
    return KIND_CONTAINER;
  return KIND_UNKNOWN;
}

// Gives the word for messages: a container is called "Relocate" like a relocatable object, and an
// image of unknown kind "Binary".
const char *kindName(ImageKind kind) {
  return kind == KIND_RELOCATE || kind == KIND_CONTAINER ? "Relocate"
         : kind == KIND_ABSOLUTE                         ? "Absolute"
         : kind == KIND_LIBRARY                          ? "Library"
                                                         : "Binary";
}

const char *formName(int form) {
  // The position in the table is the form number; numbers outside 0 to 7 read as "absolute".
  static const char *const names[] = {"absolute", "relocate", "object", "library",
                                      "hexadecimal", "stype", "binary", "abs_update"};
  return form >= 0 && form < 8 ? names[form] : "absolute";
}

// Formats in the local time zone. False means that the time could not be converted or that the
// text with its terminator did not fit into size bytes.
bool formatTime(uint32_t time, char *out, size_t size) {
  std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  return localtime_r(&t, &local) && std::strftime(out, size, "%d-%b-%Y %H:%M:%S", &local);
}

} // namespace

LBEditLibrary::LBEditLibrary(CMMainFrame &frame) : el_frame(frame) {}

// Cleans up only when editLibrary made a work folder. The files go before the folder because rmdir
// removes an empty folder only.
LBEditLibrary::~LBEditLibrary() {
  if (!el_lowMemory)
    return;
  bool removed = true;
  el_members.clear();
  // A file that is already gone counts as removed. The call stands left of "&& removed", so one
  // failure does not keep the remaining files from being tried.
  for (const std::string &file : el_tempFiles)
    removed = (std::remove(file.c_str()) == 0 || errno == ENOENT) && removed;
  removed = rmdir(el_tempFolder.c_str()) == 0 && removed;
  if (!removed)
    CMMessage::putMessage(3314);
}

namespace {
// A member name as the name of its file in the work folder: characters other than
// letters, digits, '_' and '-' are written as "%XX", so no name leaves the folder.
std::string lbTempFileName(const std::string &member) {
  std::string out;
  // The unsigned type matters: isalnum is undefined for negative values, and "%02X" has to give
  // exactly two digits. "a.b" becomes "a%2Eb", and a '/' becomes "%2F".
  for (unsigned char c : member) {
    if (std::isalnum(c) || c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out.empty() ? std::string("%") : out;
}
} // namespace

// The member's image goes to a file of its own, numbered in load order so that a
// member replacing another of its name, or a duplicate that the later checks report,
// has a file of its own too.
bool LBEditLibrary::moveMemberToFile(LBMonoModule &m) {
  std::string path = el_tempFolder.str() + std::to_string(el_tempFiles.size() + 1) + "_" +
                     lbTempFileName(m.mm_name);
  if (!m.moveToFile(path)) {
    CMMessage::putMessage(3302, path.c_str());
    return false;
  }
  // This list serves two purposes: its size numbers the next file, and the destructor removes the
  // files named in it. Entries must therefore stay in it even when their member is replaced or
  // deleted.
  el_tempFiles.push_back(path);
  return true;
}

// Runs the stages in an order they depend on: libraries first, since the first one supplies the
// default output name, then inputs, then edits on the complete list, then output and listing. The
// form "ok = step() && ok" runs a step even after an earlier failure, so later problems are
// reported too and the failure still reaches the result.
bool LBEditLibrary::editLibrary() {
  CDCommandTree &c = el_frame.commands();
  el_attribute = c.form().getLibraryKind() == 1 ? LB_ATTRIBUTE_SYSTEM : LB_ATTRIBUTE_USER;
  if (c.memory().getValue() == 1) {
    if (!createTemporaryDirectory("LIBTMP_", el_tempFolder))
      return false;
    // Set only once the folder exists, because the destructor takes this flag as the sign that
    // there is a folder to remove.
    el_lowMemory = true;
  }
  bool ok = handleLibrary();
  const char *given = c.output().firstFileName();
  el_outputGiven = given && *given;
  if (el_outputGiven) {
    // el_outputName holds the first library's name at this point. Another output name counts as a
    // change, so a library is written under the new name even when no edit was asked for.
    if (el_outputName != given)
      el_changed = true;
    el_outputName = given;
  }
  ok = handleInput() && ok;
  if (el_members.empty())
    CMMessage::putMessage(3000);
  if (el_outputName.empty() && c.input().getCount()) {
    // Without an output name a new library takes the first input's name.
    CMString name(c.input().files().front().fileName);
    changeExtension(name, "lib");
    el_outputName = name.str();
  }
  ok = handleEditCommands() && ok;
  int form = c.form().getValue();
  if (form == FORM_LIBRARY) {
    if (!makeLibraryImage())
      return false;
    // handleLibrary and handleInput set el_changed only when all went well, so a run that read
    // several libraries or took inputs with some failures is caught here. Otherwise the single
    // library stays as it is, and its own attribute is taken over for the listing; the head built
    // above is then not written.
    if (!el_changed) {
      if (el_librariesRead > 1 || el_inputsTaken)
        el_changed = true;
      else if (el_firstAttribute)
        el_attribute = el_firstAttribute;
    }
    if (!writeLibraryFile())
      return false;
  } else if (form == FORM_OBJECT || form == FORM_RELOCATE) {
    if (!prepareExtraction() || !saveImages())
      return false;
  } else {
    CM_INTERNAL_ERROR(6036, "Specified illegal form", "LBEditLibrary::editLibrary");
  }
  // The listing is made whatever ok says, and an earlier failure still makes the result false.
  return handleShow() && ok;
}

void LBEditLibrary::dumpModules() const {
  std::printf("\nLBEditLibrary : LBMonoModule list count = %d\n", static_cast<int>(el_members.size()));
  for (const Member &m : el_members) {
    checkInterrupt();
    std::printf(" ==========\n");
    m->dump();
  }
}

// Reads a whole file; false after a message. A duplicate input is skipped with a
// warning and leaves `out` empty.
bool LBEditLibrary::readInputFile(const std::string &name, bool duplicateCheck,
                                  std::vector<uint8_t> &out) {
  IOFileWithErrorHandler file;
  file.io_str_command = el_option.c_str();
  if (!file.ioOpenWithSearch(name.c_str(), "rb"))
    return false;
  // loadObject later stores this path in the member it creates, so a file's members must be loaded
  // before the next file is read.
  el_sourcePath = file.io_full_name.str();
  long size = file.ioGetFileSize();
  if (size <= 0) {
    CMMessage::putMessage(size < 0 ? 3300 : 3303, name.c_str());
    return false;
  }
  if (duplicateCheck) {
    // The resolved path makes two spellings of one file, such as "a.obj" and "./a.obj", count as
    // the same input. If it cannot be resolved, the name found by the search is compared instead.
    char *real = realpath(file.io_full_name.c_str(), nullptr);
    std::string full = real ? real : file.io_full_name.str();
    std::free(real);
    if (!el_readFiles.insert(full).second) {
      CMMessage::putMessage(1010, el_option.c_str(), name.c_str());
      // True with an empty image is how the caller recognises a skipped duplicate. A file of
      // length zero cannot be mistaken for one, as it was refused above.
      out.clear();
      return true;
    }
  }
  try {
    out.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc &) {
    CMMessage::putMessage(3320);
    return false;
  }
  file.ioRewind();
  if (file.ioRead2(out.data(), static_cast<uint32_t>(size)) != static_cast<uint32_t>(size)) {
    CMMessage::putMessage(3303, name.c_str());
    return false;
  }
  file.ioClose();
  // A foreign archive is read as the library it converts to (3006 in low-memory mode).
  return ioConvertForeignLibrary(out, name.c_str());
}

// The first image seen sets the byte order of the run, and 0 means that none is set yet. A later
// mismatch gives a message but the result stays true, so callers do not test it. A byte of 1 is
// little-endian, any other value big-endian.
bool LBEditLibrary::checkByteOrder(uint8_t byte, const std::string &file) {
  uint8_t order = byte == 1 ? 1 : 2;
  if (!el_byteOrder)
    el_byteOrder = order;
  else if (order != el_byteOrder)
    CMMessage::putMessage(3111, order == 1 ? "Little" : "Big", file.c_str());
  return true;
}

// The first valid kind becomes the kind of the run. Unlike a byte order mismatch, an invalid or
// different kind makes the caller drop the library or object.
bool LBEditLibrary::checkCpuKind(uint8_t kind, const std::string &file) {
  if (isValidCpuKind(kind) && (!el_cpuKind || el_cpuKind == kind)) {
    el_cpuKind = kind;
    return true;
  }
  // Room for two digits and the terminator, used when the kind has no name: 0xA5 is shown as "a5".
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", kind);
  CMMessage::putMessage(3110, *getCpuName(kind) ? getCpuName(kind) : hex, file.c_str());
  return false;
}

// Looks for the name as given first and through ioGetFullPath only if no such file exists. The
// modification time is cut to the 32 bits that members store.
bool LBEditLibrary::fileTime(const std::string &name, uint32_t &time) {
  CMString path(name.c_str());
  if (!fileExists(path.c_str()))
    path = IOFile::ioGetFullPath(name.c_str());
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    CMMessage::putMessage(3300, name.c_str());
    return false;
  }
  time = static_cast<uint32_t>(st.st_mtime);
  return true;
}

// Reads a library file and its directory; the header's byte order and CPU kind are
// checked against the run's.
bool LBEditLibrary::readLibrary(const std::string &name, const char *option,
                                std::vector<uint8_t> &image, LBDirectory &dir, bool remember) {
  if (!readInputFile(name, false, image))
    return false;
  if (classifyImage(image.data(), image.size()) != KIND_LIBRARY) {
    CMMessage::putMessage(2201, name.c_str());
    return false;
  }
  // Byte 4 of the header is the library's attribute. It is kept from the first library only, and
  // editLibrary uses it when the library stays unchanged.
  if (remember && !el_librariesRead && !el_firstAttribute)
    el_firstAttribute = image[4];
  checkByteOrder(image[6], name);
  if (!checkCpuKind(image[5], name))
    return false;
  if (lbReadDirectory(image.data(), image.size(), dir) != LB_READ_OK) {
    CMMessage::putMessage(2201, name.c_str());
    return false;
  }
  return true;
}

LBEditLibrary::Member LBEditLibrary::loadObject(const uint8_t *data, size_t size,
                                                const std::string &memberName,
                                                const std::string &source, bool fromLibrary,
                                                uint32_t updateTime) {
  // The bytes are copied, so the member does not depend on the library image, which goes away when
  // the caller moves on.
  return loadObject(std::vector<uint8_t>(data, data + size), memberName, source, fromLibrary,
                    updateTime);
}

// Builds a member from an image that it takes over, and returns null after a message when the
// image cannot be used. The order matters: the CPU kind is known only after the module data was
// decoded, and the image moves to a work file only once the member is accepted.
LBEditLibrary::Member LBEditLibrary::loadObject(std::vector<uint8_t> &&image,
                                                const std::string &memberName,
                                                const std::string &source, bool fromLibrary,
                                                uint32_t updateTime) {
  const uint8_t *data = image.data();
  size_t size = image.size();
  // A library member shows as "x.lib(m1)", an object file as its name alone. loadMember tells the
  // two apart by comparing this text with the source name, so the difference must be kept.
  std::string display = fromLibrary ? source + "(" + memberName + ")" : source;
  // A member or object that does not hold together is refused by name.
  int damaged = fromLibrary ? 2201 : 2200;
  // An ELF image needs at least 52 bytes for its header, while a container is recognised from 36
  // bytes on and may therefore be smaller than that.
  if (fromLibrary && size < 52 && classifyImage(data, size) != KIND_CONTAINER) {
    CMMessage::putMessage(damaged, display.c_str());
    return nullptr;
  }
  if (size > 5)
    checkByteOrder(data[5], display);
  Member m(new LBMonoModule);
  m->mm_name = memberName;
  m->mm_displayName = display;
  m->mm_sourceName = source;
  (fromLibrary ? m->mm_libraryPath : m->mm_objectPath) = el_sourcePath;
  int r = m->takeModuleData(std::move(image));
  // REPORTED means that a message has already gone out, so no second one is given. Other failures
  // get their message here.
  if (r == LBMonoModule::REPORTED)
    return nullptr;
  if (r != LBMonoModule::OK) {
    CMMessage::putMessage(damaged, display.c_str());
    return nullptr;
  }
  if (!checkCpuKind(m->mm_cpuKind, display))
    return nullptr;
  m->mm_updateTime = updateTime;
  el_frame.setLanguage(m->mm_language);
  if (el_lowMemory && !moveMemberToFile(*m))
    return nullptr;
  return m;
}

bool LBEditLibrary::handleLibrary() {
  el_option = "library";
  const auto &names = el_frame.commands()[CD_LIBRARY].values();
  // A library or member that fails is noted here and the loop goes on, so one run reports the
  // problems of all libraries named.
  bool ok = true;
  for (const CMString &value : names) {
    checkInterrupt();
    std::string name = value.str();
    std::vector<uint8_t> image;
    LBDirectory dir;
    if (!readLibrary(name, "LBEditLibrary::handleLibrary", image, dir, true)) {
      ok = false;
      continue;
    }
    // The first library that could be read names the output, which editLibrary may still override.
    if (el_outputName.empty())
      el_outputName = name;
    for (const LBDirectoryEntry &e : dir.entries) {
      checkInterrupt();
      const uint8_t *at = image.data() + e.imageOffset;
      ImageKind kind = classifyImage(at, e.imageSize);
      if (kind != KIND_RELOCATE && kind != KIND_CONTAINER) {
        CMMessage::putMessage(2201, name.c_str());
        ok = false;
        continue;
      }
      if (Member m = loadObject(at, e.imageSize, e.name, name, true, e.updateTime))
        el_members.push_back(std::move(m));
      else
        ok = false;
    }
    ++el_librariesRead;
  }
  // Joining several libraries is a change in itself, while reading a single one is not.
  if (names.size() > 1 && ok)
    el_changed = true;
  return ok;
}

// Adds the input files to the members after those of the libraries. A plain file must be one
// relocatable object or container; a library gives only the members named in the command. Failures
// are noted and the remaining files are still handled.
bool LBEditLibrary::handleInput() {
  CDCommandTree &c = el_frame.commands();
  bool ok = true;
  int form = c.form().getValue();
  for (const CDInputFile &in : c.input().files()) {
    checkInterrupt();
    el_option = "input";
    if (in.kind == 3) {
      // A binary file is no member.
      CMMessage::putMessage(2005, "binary", CDCommandExecutor::toolName(el_frame.mf_process));
      ok = false;
      continue;
    }
    std::string name = in.fileName.str();
    std::vector<uint8_t> image;
    if (!readInputFile(name, true, image)) {
      ok = false;
      continue;
    }
    if (image.empty())
      continue; // a duplicate, skipped
    ImageKind kind = classifyImage(image.data(), image.size());
    if (in.kind == 2) {
      if (kind != KIND_LIBRARY) {
        CMMessage::putMessage(2121, name.c_str(), kindName(kind));
        ok = false;
        continue;
      }
      checkByteOrder(image[6], name);
      if (!checkCpuKind(image[5], name)) {
        ok = false;
        continue;
      }
      LBDirectory dir;
      if (lbReadDirectory(image.data(), image.size(), dir) != LB_READ_OK) {
        CMMessage::putMessage(2201, name.c_str());
        ok = false;
        continue;
      }
      for (const CMString &wanted : in.detail().members) {
        bool found = false;
        for (const LBDirectoryEntry &e : dir.entries) {
          if (e.name != wanted.str())
            continue;
          // Set before the image is looked at, so a damaged member is not also reported as absent.
          // The search goes on after a match, and further entries of the same name are taken too.
          found = true;
          const uint8_t *at = image.data() + e.imageOffset;
          ImageKind memberKind = classifyImage(at, e.imageSize);
          if (memberKind != KIND_RELOCATE && memberKind != KIND_CONTAINER) {
            CMMessage::putMessage(2201, name.c_str());
            ok = false;
            continue;
          }
          if (Member m = loadObject(at, e.imageSize, e.name, name, true, e.updateTime))
            el_members.push_back(std::move(m));
          else
            ok = false;
        }
        if (!found) {
          CMMessage::putMessage(2131, "input", (name + "(" + wanted.str() + ")").c_str());
          ok = false;
        }
      }
      ++el_inputsTaken;
      continue;
    }
    if (kind == KIND_ABSOLUTE || kind == KIND_LIBRARY) {
      CMMessage::putMessage(2210, (std::string("form=") + formName(form)).c_str(), name.c_str(),
                            kindName(kind));
      ok = false;
      continue;
    }
    if (kind != KIND_RELOCATE && kind != KIND_CONTAINER) {
      CMMessage::putMessage(2200, name.c_str());
      ok = false;
      continue;
    }
    // An object file has no stored update time, so its modification time is used. Library members
    // bring theirs from the directory.
    uint32_t time = 0;
    if (!fileTime(name, time)) {
      ok = false;
      continue;
    }
    // The image is handed over here and must not be used afterwards. For "dir/a.obj" the member is
    // named "a".
    if (Member m = loadObject(std::move(image), memberNameOf(name), name, false, time)) {
      el_members.push_back(std::move(m));
      ++el_inputsTaken;
    } else {
      ok = false;
    }
  }
  if (ok && c.input().getCount())
    el_changed = true;
  return ok;
}

// The order is fixed and does not follow the command line. Extract and delete come first, so the
// later steps need not load members that are dropped; replace comes before rename, hide and strip,
// so those also reach the members it brings in. A replacement for a name just deleted is added at
// the end as a new member.
bool LBEditLibrary::handleEditCommands() {
  CDCommandTree &c = el_frame.commands();
  bool ok = true;
  if (c[CD_EXTRACT].isSpecified())
    ok = handleExtract() && ok;
  if (c[CD_DELETE].isSpecified())
    ok = handleDelete() && ok;
  if (c[CD_REPLACE].isSpecified())
    ok = handleReplace() && ok;
  if (c[CD_RENAME].isSpecified())
    ok = handleRename() && ok;
  if (c[CD_HIDE].isSpecified())
    ok = handleHide() && ok;
  if (c[CD_STRIP].isSpecified())
    ok = handleStrip() && ok;
  return ok;
}

// The member alone in the emptied model: 0 after a message.
bool LBEditLibrary::loadMember(const LBMonoModule &constMember) {
  // The cast is needed because restoreImage changes the member, bringing back an image that was
  // moved to its work file.
  LBMonoModule &m = const_cast<LBMonoModule &>(constMember);
  if (!m.restoreImage())
    return false;
  // The model, ELF header, attribute list and version sections are shared by the whole program.
  // All four are cleared so that nothing of the member loaded before ends up in this one.
  obModel().removeAll();
  obResetElfHeader(0);
  obResetAttributeList(0);
  ioVersionSections().reset();
  IOLoadObject loader;
  loader.io_str_command = el_option.c_str();
  // Set up by loadObject: the two names differ exactly when the member came from a library.
  bool fromLibrary = m.mm_displayName != m.mm_sourceName;
  std::string library = fromLibrary ? m.mm_sourceName : std::string();
  std::string name = fromLibrary ? m.mm_name : m.mm_sourceName;
  CMMessage::instance().setStopOnError(false);
  int loaded = loader.loadObjectForLib(m.mm_image.data(), m.mm_image.size(), library.c_str(),
                                       name.c_str());
  // Turned back on before the result is tested, so that a failed load does not leave it off for
  // the rest of the run.
  CMMessage::instance().setStopOnError(true);
  if (!loaded)
    return false;
  OBElfAdditionInfoCpuManageBaseList &attributes = obAttributeList();
  attributes.checkConsistency();
  attributes.setOutputEflags();
  return true;
}

// The loaded member written again as an image of its own kind, which the member takes.
bool LBEditLibrary::reemitMember(LBMonoModule &m, bool strip, bool touch) {
  // Writes whatever the global model holds, so loadMember for this same member has to come
  // directly before, with no other member loaded in between.
  IOOutVodFile writer(el_frame);
  writer.setStrip(strip);
  std::vector<uint8_t> image;
  bool container = m.mm_image.size() >= 4 && std::memcmp(m.mm_image.data(), "\x7F" "REL", 4) == 0;
  if (!(container ? writer.buildContainer(image) : writer.buildMemberImage(image)))
    return false;
  // The names are saved across setModuleData and put back, so the member can still be found by
  // name and source. With touch its date becomes the current time, otherwise the old one is kept.
  std::string display = m.mm_displayName, source = m.mm_sourceName, name = m.mm_name;
  uint32_t time = touch ? static_cast<uint32_t>(std::time(nullptr)) : m.mm_updateTime;
  int r = m.setModuleData(image.data(), image.size());
  if (r != LBMonoModule::OK)
    CM_INTERNAL_ERROR(6042, LBMonoModule::resultText(r), "LBEditLibrary::reemitMember");
  m.mm_displayName = display;
  m.mm_sourceName = source;
  m.mm_name = name;
  m.mm_updateTime = time;
  el_changed = true;
  return true;
}

// Applies each entry to the members it names and reports at the end what matched nowhere. Only
// there is it known whether a symbol was absent from all members or just from some of them.
bool LBEditLibrary::handleRename() {
  el_option = "rename";
  std::vector<CDRenameEntry> entries;
  bool ok = cdParseRenameEntries(el_frame.commands()[CD_RENAME].values(), entries);
  for (Member &m : el_members) {
    checkInterrupt();
    // A qualified entry applies to the member of that name or the object file of that path.
    auto applies = [&m](const CDRenameEntry &e) {
      return e.qualifier.empty() || e.qualifier == m->mm_name || e.qualifier == m->mm_sourceName;
    };
    bool any = false;
    // Members that no entry applies to are not loaded at all, which saves the work and leaves
    // their image and date alone.
    for (const CDRenameEntry &e : entries)
      any = any || applies(e);
    if (!any)
      continue;
    if (!loadMember(*m)) {
      ok = false;
      continue;
    }
    OBSymbolList &symbols = obModel().symbols;
    bool renamed = false;
    for (CDRenameEntry &e : entries) {
      if (!applies(e))
        continue;
      e.matched = true;
      for (CDRenameEntry::Pair &p : e.pairs) {
        // A symbol absent from this member is no error yet, as another member may define it;
        // p.done records whether any rename of it succeeded.
        if (!symbols.findSymbol(OB_HASH_GLOBAL, p.from.c_str()))
          continue;
        if (!symbols.renameSymbol(OB_HASH_GLOBAL, p.from.c_str(), p.to.c_str(), nullptr)) {
          ok = false;
          continue;
        }
        p.done = renamed = true;
      }
    }
    // The member is written once, after all its pairs. Without a renamed symbol it keeps its image
    // and date.
    if (renamed && !reemitMember(*m, false, true))
      ok = false;
  }
  for (const CDRenameEntry &e : entries) {
    if (!e.matched && !e.qualifier.empty()) {
      CMMessage::putMessage(2131, "rename", e.qualifier.c_str());
      ok = false;
      // The unknown member has been reported, so its symbols do not get a message each as well.
      continue;
    }
    for (const CDRenameEntry::Pair &p : e.pairs)
      if (!p.done) {
        CMMessage::putMessage(2132, p.from.c_str(), "rename");
        ok = false;
      }
  }
  return ok;
}

// A member with optimisation information (a unit of an optimise kind other than 0) would
// keep the old names in it: 2212, and its names stay as they are. Units of kind 0 get the
// new names in their information.
bool LBEditLibrary::handleHide() {
  el_option = "hide";
  bool ok = true;
  for (Member &m : el_members) {
    checkInterrupt();
    if (!loadMember(*m)) {
      ok = false;
      continue;
    }
    bool withInformation = false;
    for (CMPosition p = obModel().modules.getHeadPosition(); p; p = p->next) {
      const OBModule *module = OBModuleList::at(p);
      if (module)
        for (const OTUnit &unit : module->md_iopUnits)
          withInformation |= unit.optimizeKind != IOP_NO_GOPTIMIZE;
    }
    if (withInformation)
      CMMessage::putMessage(2212, "hide", m->mm_displayName.c_str());
    else if (obModel().symbols.renameLocalsToCancelNames(true) < 0) {
      ok = false;
      continue;
    }
    // The member is written again even when its names stayed as they were, so hide gives it a new
    // date and marks the library as changed.
    if (!reemitMember(*m, false, true))
      ok = false;
  }
  return ok;
}

bool LBEditLibrary::handleStrip() {
  el_option = "strip";
  bool ok = true;
  for (Member &m : el_members) {
    checkInterrupt();
    // Strip passes false for touch, so unlike rename and hide it keeps the member's update time.
    if (!loadMember(*m) || !reemitMember(*m, true, false))
      ok = false;
  }
  // Makes checkDuplicates return at once. It is set even when a member could not be stripped.
  el_stripped = true;
  return ok;
}

bool LBEditLibrary::handleExtract() {
  el_option = "extract";
  std::vector<std::string> names = splitItems(el_frame.commands()[CD_EXTRACT].values());
  std::vector<bool> found(names.size());
  std::vector<Member> kept;
  for (Member &m : el_members) {
    bool keep = false;
    // The loop does not stop at the first match, so a name given twice is marked as found both
    // times. The kept members stay in list order, not in the order of the command.
    for (size_t i = 0; i < names.size(); ++i)
      if (m->mm_name == names[i])
        keep = found[i] = true;
    if (keep)
      kept.push_back(std::move(m));
  }
  el_members.swap(kept);
  // Set without regard to what was found: extract asks for an output of its own, and saveImages
  // writes nothing unless this flag is set.
  el_changed = true;
  bool ok = true;
  for (size_t i = 0; i < names.size(); ++i)
    if (!found[i]) {
      CMMessage::putMessage(2131, "extract", names[i].c_str());
      ok = false;
    }
  return ok;
}

bool LBEditLibrary::handleDelete() {
  el_option = "delete";
  bool ok = true;
  for (const std::string &name : splitItems(el_frame.commands()[CD_DELETE].values())) {
    size_t before = el_members.size();
    // The index advances only when nothing was erased, because the next member has moved into the
    // free place. Two neighbours of the same name are thus both removed.
    for (size_t i = 0; i < el_members.size();)
      if (el_members[i]->mm_name == name)
        el_members.erase(el_members.begin() + static_cast<long>(i));
      else
        ++i;
    if (el_members.size() == before) {
      CMMessage::putMessage(2131, "delete", name.c_str());
      ok = false;
    } else {
      el_changed = true;
    }
  }
  return ok;
}

// The new member takes the place of the first one with its name, so the order of the library is
// kept. Without such a member it is added at the end.
void LBEditLibrary::insertOrReplace(Member member) {
  for (Member &m : el_members)
    if (m->mm_name == member->mm_name) {
      m = std::move(member);
      return;
    }
  el_members.push_back(std::move(member));
}

bool LBEditLibrary::handleReplace() {
  bool ok = true;
  for (const std::string &item : splitItems(el_frame.commands()[CD_REPLACE].values())) {
    checkInterrupt();
    el_option = "replace";
    std::string library;
    std::vector<std::string> members;
    // "a.lib(m1,m2)" replaces by the named members of that library. A library given without member
    // names falls through and is refused below, as only a relocatable image can be a member.
    if (splitLibraryItem(item, library, members)) {
      ok = replaceLibraryModules(library, members) && ok;
      continue;
    }
    std::vector<uint8_t> image;
    if (!readInputFile(item, false, image)) {
      ok = false;
      continue;
    }
    ImageKind kind = classifyImage(image.data(), image.size());
    if (kind != KIND_RELOCATE && kind != KIND_CONTAINER) {
      CMMessage::putMessage(2210, "replace", item.c_str(), kindName(kind));
      ok = false;
      continue;
    }
    uint32_t time = 0;
    if (!fileTime(item, time)) {
      ok = false;
      continue;
    }
    Member m = loadObject(image.data(), image.size(), memberNameOf(item), item, false, time);
    if (!m) {
      ok = false;
      continue;
    }
    insertOrReplace(std::move(m));
    el_changed = true;
  }
  return ok;
}

// Replaces members by those of the same name in another library. The library as a whole must fit
// the run's CPU kind; after that a name that is absent or damaged is reported and the remaining
// names are still handled. Where the directory has a name twice, the first entry counts.
bool LBEditLibrary::replaceLibraryModules(const std::string &library,
                                          const std::vector<std::string> &names) {
  std::vector<uint8_t> image;
  if (!readInputFile(library, false, image))
    return false;
  ImageKind kind = classifyImage(image.data(), image.size());
  if (kind != KIND_LIBRARY) {
    CMMessage::putMessage(2210, "replace", library.c_str(), kindName(kind));
    return false;
  }
  checkByteOrder(image[6], library);
  if (!checkCpuKind(image[5], library))
    return false;
  LBDirectory dir;
  if (lbReadDirectory(image.data(), image.size(), dir) != LB_READ_OK) {
    CMMessage::putMessage(2201, library.c_str());
    return false;
  }
  bool ok = true;
  for (const std::string &name : names) {
    const LBDirectoryEntry *entry = nullptr;
    for (const LBDirectoryEntry &e : dir.entries)
      if (e.name == name) {
        entry = &e;
        break;
      }
    if (!entry) {
      CMMessage::putMessage(2131, "replace", (library + "(" + name + ")").c_str());
      ok = false;
      continue;
    }
    const uint8_t *at = image.data() + entry->imageOffset;
    ImageKind memberKind = classifyImage(at, entry->imageSize);
    if (memberKind != KIND_RELOCATE && memberKind != KIND_CONTAINER) {
      CMMessage::putMessage(2201, library.c_str());
      ok = false;
      continue;
    }
    Member m = loadObject(at, entry->imageSize, name, library, true, entry->updateTime);
    if (!m) {
      ok = false;
      continue;
    }
    insertOrReplace(std::move(m));
    el_changed = true;
  }
  return ok;
}

// First settles members that share a name, then warns about symbols defined by more than one
// member. Without the allow command only the first member of a name stays; with it, later ones get
// a number instead.
bool LBEditLibrary::checkDuplicates() {
  if (el_stripped)
    return true;
  bool allow = el_frame.commands()[CD_ALLOW_DUPLICATE].isSpecified();
  size_t n = el_members.size();
  // Members to drop are only marked here, because erasing them now would shift the indices i and
  // j. They leave the list after the loop.
  std::vector<bool> queued(n);
  // Tests the plain and the stored name, so a new number cannot collide with a member that is
  // really called "m.1".
  auto nameTaken = [&](const std::string &name) {
    for (const Member &m : el_members)
      if (m->mm_name == name || m->storedName() == name)
        return true;
    return false;
  };
  for (size_t i = 0; i < n; ++i) {
    checkInterrupt();
    LBMonoModule &m = *el_members[i];
    // Finds the next member of the same name only, and a third one is met when i reaches the
    // second. For a, a, a without the allow command, i = 0 reports the first two and marks the
    // second, then i = 1 reports and marks the third.
    size_t j = i + 1;
    while (j < n && el_members[j]->mm_name != m.mm_name)
      ++j;
    if (j == n)
      continue;
    LBMonoModule &d = *el_members[j];
    if (!m.mm_duplicateReported) {
      if (!allow)
        CMMessage::putMessage(2301, m.mm_name.c_str(), m.mm_displayName.c_str());
      m.mm_duplicateReported = true;
    }
    if (d.mm_duplicateReported)
      continue;
    d.mm_duplicateReported = true;
    bool numbered = false;
    if (allow) {
      // Counting goes on from the number of the member before, so one with number 1 makes the
      // search start at 2. If k wraps round to 0 no number was free, and the member is dropped as
      // if duplicates were not allowed.
      for (uint32_t k = m.mm_duplicateNumber + 1; k != 0; ++k)
        if (!nameTaken(m.mm_name + "." + std::to_string(k))) {
          d.mm_duplicateNumber = k;
          numbered = true;
          break;
        }
    }
    if (!numbered) {
      CMMessage::putMessage(2301, d.mm_name.c_str(), d.mm_displayName.c_str());
      queued[j] = true;
    }
  }
  std::vector<Member> kept;
  for (size_t i = 0; i < n; ++i)
    if (!queued[i])
      kept.push_back(std::move(el_members[i]));
  el_members.swap(kept);
  // Two members defining one name: a warning for each, when names use the older encoding.
  for (size_t i = 0; i < el_members.size(); ++i) {
    LBMonoModule &f = *el_members[i];
    for (const std::string &s : f.mm_symbols) {
      checkInterrupt();
      for (size_t j = i + 1; j < el_members.size(); ++j) {
        LBMonoModule &g = *el_members[j];
        if (!g.hasSymbol(s))
          continue;
        // Both members must have a language value of 3 or less. addDupsymbolList decides whether a
        // message is due, so a member already listed for this symbol when it was paired earlier
        // need not be reported again.
        if (f.mm_language <= 3 && g.mm_language <= 3) {
          if (f.addDupsymbolList(s))
            CMMessage::putMessage(1320, decodeSymbolName(s.c_str(), f.mm_language).c_str(),
                                  f.mm_displayName.c_str());
          if (g.addDupsymbolList(s))
            CMMessage::putMessage(1320, decodeSymbolName(s.c_str(), g.mm_language).c_str(),
                                  g.mm_displayName.c_str());
        }
        // Pairing with the next member that has the symbol is enough: with three such members, the
        // second and third are paired when i reaches the second.
        break;
      }
    }
  }
  return true;
}

// Builds only the head, from names, dates and image sizes, without the image bytes. The members
// must then be written in the same order and with unchanged sizes, so no edit may come between
// this and writeLibraryFile.
bool LBEditLibrary::makeLibraryImage() {
  if (!checkDuplicates())
    return false;
  if (el_members.empty())
    CMMessage::putMessage(3001);
  std::vector<LBMemberImage> images;
  for (const Member &m : el_members) {
    checkInterrupt();
    images.push_back({m->nameBlock(), nullptr, m->mm_updateTime, m->imageSize()});
  }
  // The first member's CPU kind can stand for all, as loadObject admits only one kind per run.
  // Byte order 1, little-endian, is used if none was seen.
  el_head = lbMakeLibraryHead(el_attribute, el_members.front()->mm_cpuKind,
                              el_byteOrder ? el_byteOrder : 1, images);
  if (el_head.empty()) {
    // Offsets of the file are 32 bits wide.
    CMMessage::putMessage(3320);
    return false;
  }
  return true;
}

// The head, then each member's image as it is (read back one at a time in low-memory
// mode), so the library is never held whole.
bool LBEditLibrary::writeLibraryFile() {
  // Leaving an unchanged library alone counts as success.
  if (!el_changed)
    return true;
  // The library it replaces is kept as ".lbk".
  IOStagedFile *out = ioStageOpen(el_outputName, "lbk");
  if (!out || !out->write(el_head.data(), el_head.size()))
    return false;
  for (const Member &m : el_members) {
    checkInterrupt();
    if (!m->restoreImage())
      return false;
    // Whole pages of zeros become a hole of the file.
    const uint8_t *at = m->mm_image.data(), *end = at + m->mm_image.size();
    constexpr size_t page = 1 << 16;
    // Goes through the image in pieces of 65536 bytes: 150000 bytes give two full pieces and one
    // of 18928. Only a full piece can be skipped, so the last short one is written even when it is
    // all zeros.
    while (at < end) {
      size_t n = std::min<size_t>(page, static_cast<size_t>(end - at));
      // Comparing the piece with itself shifted by one byte tells whether each byte equals the
      // next; with the first byte 0, they are then all 0.
      bool zeros = n == page && at[0] == 0 && std::memcmp(at, at + 1, n - 1) == 0;
      if (!(zeros ? out->skipZeros(n) : out->write(at, n)))
        return false;
      at += n;
    }
    // Only after the loop, because at and end point into this image.
    m->releaseImage();
  }
  return out->finish() != 0;
}

// Has to run before saveImages writes the members out. An empty member list ends the run here with
// false.
bool LBEditLibrary::prepareExtraction() {
  if (el_members.empty())
    return false;
  for (Member &m : el_members)
    m->restoreGlobalBinding();
  return true;
}

bool LBEditLibrary::saveImages() {
  if (!el_changed || el_members.empty())
    return true;
  bool relocate = el_frame.commands().form().getValue() == FORM_RELOCATE;
  for (const Member &m : el_members) {
    checkInterrupt();
    std::string name;
    // The given output name can serve one file only. With several members each is written under
    // its own name instead.
    if (el_members.size() == 1 && el_outputGiven) {
      name = el_outputName;
    } else {
      // A member name names a file in the current folder only.
      name = fileBase(m->mm_name);
      if (name.empty() || name == "." || name == "..") {
        CMMessage::putMessage(2201, m->mm_sourceName.c_str());
        return false;
      }
      // A container member keeps its form, and its file the extension "vod".
      name.append(relocate || m->isContainer() ? ".vod" : ".obj");
    }
    if (!m->restoreImage())
      return false;
    std::string bytes(reinterpret_cast<const char *>(m->mm_image.data()), m->mm_image.size());
    if (relocate && !m->isContainer()) {
      // The member goes out in the relocatable container form.
      std::vector<uint8_t> container;
      // The container is built from the global model, so the member has to be loaded there first.
      if (!loadMember(*m) || !IOOutVodFile(el_frame).buildContainer(container))
        return false;
      bytes.assign(reinterpret_cast<const char *>(container.data()), container.size());
    }
    if (!ioStageOutputFile(name, bytes))
      return false;
  }
  return true;
}

std::string LBEditLibrary::makeLbpBody() const {
  const CDBuiltinCommand &show = el_frame.commands()[CD_SHOW];
  uint16_t v = static_cast<const CDShowCommand &>(show).getValue();
  // A show command with the value 0 selects nothing in particular and means both sections and
  // symbols.
  bool sections = show.isSpecified() && (v == 0 || (v & CDShowCommand::SHOW_SECTION));
  bool symbols = show.isSpecified() && (v == 0 || (v & CDShowCommand::SHOW_SYMBOL));
  std::string body;
  for (const Member &m : el_members) {
    checkInterrupt();
    char date[32];
    if (!formatTime(m->mm_updateTime, date, sizeof date))
      CM_INTERNAL_ERROR(6048, "function strftime() failed", "LBEditLibrary::makeLbpBody");
    // The stored name is used, so members told apart by a number in checkDuplicates differ in the
    // list too.
    body.append(m->storedName()).append("\n          ").append(date).append("\n");
    if (!sections && !symbols)
      continue;
    // If the image cannot be brought back, the member keeps its name and date in the list and only
    // its sections and symbols are left out.
    if (!m->restoreImage())
      continue;
    for (const LBMonoModule::SectNode &node : m->makeListing()) {
      if (sections)
        body.append("  ").append(node.name).append("\n");
      if (symbols)
        for (const std::string &s : node.symbols)
          body.append("    ").append(s).append("\n");
    }
  }
  return body;
}

bool LBEditLibrary::handleShow() {
  checkInterrupt();
  CDCommandTree &c = el_frame.commands();
  if (!c[CD_LIST].isSpecified())
    return true;
  // This list replaces the error list of a stopping message.
  CMMessage::instance().errorListWriter = nullptr;
  CMString name = cmListFileName(el_frame);
  if (name.isEmpty())
    return true;
  std::string text = obListHead(el_frame);
  // After extract or strip the list file holds the list head alone.
  if (!c[CD_EXTRACT].isSpecified() && !c[CD_STRIP].isSpecified()) {
    char line[64];
    text.append("\n*** Library Information ***\n\n");
    text.append("LIBRARY NAME=").append(el_outputName).append("\n");
    text.append("CPU=").append(getCpuName(el_cpuKind)).append("\n");
    // An unset byte order reads as "Little", in line with the default that makeLibraryImage puts
    // into the head.
    text.append("ENDIAN=").append(el_byteOrder == 2 ? "Big" : "Little").append("\n");
    text.append("ATTRIBUTE=").append(el_attribute == LB_ATTRIBUTE_USER ? "user" : "system");
    std::snprintf(line, sizeof line, "\nNUMBER OF MODULE=%d\n\n", static_cast<int>(el_members.size()));
    text.append(line);
    text.append("*** Library List ***\n\nMODULE    LAST UPDATE\n  SECTION\n    SYMBOL\n\n");
    text.append(makeLbpBody());
  }
  return obWriteListFile(name.c_str(), text) != 0;
}
