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

#include <cstdio>
#include <unistd.h>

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

CMPrelinkInterface cmCollectPrelinkInterface(CDCommandTree &commands) {
  CMPrelinkInterface interface;
  for (const CDInputFile &in : commands.input().files()) {
    if (in.kind == 0) {
      CMString path = resolveInput(in.fileName);
      interface.objects.push_back(path);
      CMString info = templateInfoName(path);
      if (fileExists(info.c_str()))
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

int cmRunPrelinker(CDCommandTree &commands) {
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
