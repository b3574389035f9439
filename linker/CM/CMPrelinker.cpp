#include "CM/CMPrelinker.h"

#include "CD/CDCommandTree.h"
#include "CD/CDInputCommand.h"
#include "CD/CDOutputCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "IO/IOFile.h"
#include "platform/ChildProcess.h"
#include "platform/ExecutableFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_set>

// The path the loader will open: as given, else found in a TLNK_DIR folder.
static CMString resolveInput(const CMString &name) {
  if (fileExists(name.c_str()))
    return name;
  return IOFile::ioGetFullPath(name.c_str());
}

static CMString templateInfoName(const CMString &object) {
  CMString name = object;
  changeExtension(name, "ti");
  return name;
}

// The folder part of a path without its last separator; "." for a bare name.
static CMString folderOf(const CMString &path) {
  CMString directory, base, extension;
  splitPath(path.c_str(), directory, base, extension);
  if (directory.isEmpty())
    return CMString(".");
  return directory.length() > 1 ? directory.left(directory.length() - 1) : directory;
}

// The names in each folder, each folder listed once: most objects have no template
// information, and one listing answers for all the objects of a folder instead of a failed
// stat for each.
class FolderListings {
public:
  // Whether fileExists would find the path; it is asked only for names the listing holds,
  // or when the folder cannot be listed.
  bool exists(const CMString &path) {
    const std::string &s = path.str();
    size_t slash = s.rfind('/');
    size_t from = slash == std::string::npos ? 0 : slash + 1;
    std::string_view name(s.data() + from, s.size() - from);
    if (name.empty() || name == "." || name == "..")
      return fileExists(path.c_str()) != 0;
    std::string_view folder = slash == std::string::npos ? std::string_view(".")
                              : slash == 0              ? std::string_view("/")
                                                        : std::string_view(s.data(), slash);
    // The objects of a link mostly share one folder: its listing is kept at hand.
    if (!last_ || lastFolder_ != folder) {
      lastFolder_.assign(folder);
      auto it = listings_.find(lastFolder_);
      if (it == listings_.end())
        it = listings_.emplace(lastFolder_, list(lastFolder_)).first;
      last_ = &it->second;
    }
    if (last_->listed && last_->names.count(std::string(name)) == 0)
      return false;
    return fileExists(path.c_str()) != 0;
  }

private:
  struct Listing {
    bool listed = false;
    std::unordered_set<std::string> names;
  };
  static Listing list(const std::string &folder) {
    Listing listing;
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr)
      return listing;
    errno = 0;
    while (const dirent *entry = readdir(dir)) {
      listing.names.insert(entry->d_name);
      errno = 0;
    }
    bool complete = errno == 0;
    listing.listed = closedir(dir) == 0 && complete;
    return listing;
  }
  std::map<std::string, Listing> listings_;
  std::string lastFolder_;
  const Listing *last_ = nullptr;
};

CMPrelinkInterface cmCollectPrelinkInterface(CDCommandTree &commands) {
  CMPrelinkInterface interface;
  FolderListings folders;
  for (const CDInputFile &in : commands.input().files()) {
    if (in.kind == 0) {
      CMString path = resolveInput(in.fileName);
      interface.objects.push_back(path);
      CMString info = templateInfoName(path);
      if (folders.exists(info))
        interface.templateInfo.push_back(info);
    } else if (in.kind == 2) {
      interface.libraries.push_back(resolveInput(in.fileName));
    }
  }
  for (const CMString &name : commands[CD_LIBRARY].values())
    interface.libraries.push_back(resolveInput(name));
  return interface;
}

CMString cmFormatPrelinkInterface(const CMPrelinkInterface &interface) {
  CMString text;
  for (const CMString &o : interface.objects)
    text.append(formatString("input=%s\n", o.c_str()).c_str());
  for (const CMString &l : interface.libraries)
    text.append(formatString("library=%s\n", l.c_str()).c_str());
  for (const CMString &t : interface.templateInfo)
    text.append(formatString("template_info=%s\n", t.c_str()).c_str());
  return text;
}

static void removePrelinkFolder(const CMString &folder, const CMString &file, const int cleanup[2]) {
  unlink(file.c_str());
  rmdir(folder.c_str());
  cmForgetCleanupPath(cleanup[1]);
  cmForgetCleanupPath(cleanup[0]);
}

// True when a name, made absolute lexically, still names the file it names as given: no
// "..", no '\\', and a last part that is a file name.
static bool resolvesToItself(const CMString &name) {
  const std::string &s = name.str();
  if (s.empty() || s.back() == '/' || s.find('\\') != std::string::npos)
    return false;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find('/', start);
    if (end == std::string::npos)
      end = s.size();
    if (s.compare(start, end - start, "..") == 0 && end - start == 2)
      return false;
    if (end == s.size())
      return end - start != 1 || s[start] != '.';
    start = end + 1;
  }
  return true;
}

// Whether any object has template information, with one probe per object where that is
// enough: without TLNK_DIR an object's own name and its resolved path name one folder, so
// the object need not be looked for first.
static bool anyTemplateInfo(CDCommandTree &commands) {
  const char *env = std::getenv("TLNK_DIR");
  bool searched = env && *env;
  FolderListings folders;
  for (const CDInputFile &in : commands.input().files()) {
    if (in.kind != 0)
      continue;
    CMString path = !searched && resolvesToItself(in.fileName) ? in.fileName
                                                                 : resolveInput(in.fileName);
    if (folders.exists(templateInfoName(path)))
      return true;
  }
  return false;
}

int cmRunPrelinker(CDCommandTree &commands) {
  if (!anyTemplateInfo(commands))
    return 0;
  CMPrelinkInterface interface = cmCollectPrelinkInterface(commands);
  if (interface.templateInfo.empty())
    return 0;
  CMString outputFolder;
  if (commands.output().getCount())
    outputFolder = folderOf(commands.output().outputs().front().fileName);
  CMString folder;
  if (!createTemporaryDirectory("INSTTMP_", folder,
                                outputFolder.isEmpty() ? nullptr : outputFolder.c_str()))
    return 1; // 3310 is fatal and has ended the run
  // Every fatal message below comes after the folder is gone: it ends the program.
  CMString file = folder;
  file.append("qkinst.txt");
  const int cleanup[2] = {cmAddCleanupPath(folder.str(), true), cmAddCleanupPath(file.str())};
  CMString text = cmFormatPrelinkInterface(interface);
  bool written = false;
  if (std::FILE *f = std::fopen(file.c_str(), "wb")) {
    written = std::fwrite(text.c_str(), 1, text.length(), f) == size_t(text.length());
    written = std::fclose(f) == 0 && written;
  }
  if (!written) {
    removePrelinkFolder(folder, file, cleanup);
    CMMessage::putMessage(3302, file.c_str());
  }
  platform::ChildRequest request;
  request.program = platform::executableFolder() + "/qkinst";
  request.arguments = {"qkinst", file.c_str()};
  request.captureOutput = false;
  std::fflush(stdout);
  std::fflush(stderr);
  platform::InterruptPolicy policy;
  policy.flag = &interruptSeen;
  platform::ChildResult result = platform::runChild(request, {}, {}, policy);
  removePrelinkFolder(folder, file, cleanup);
  if (!result.started)
    CMMessage::putMessage(3300, request.program.c_str());
  checkInterrupt();
  return result.exitCode;
}
