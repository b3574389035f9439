#include "CM/CMMessage.h"

#include "CM/CMMainFrame.h"
#include "IO/IOFile.h"

#include <algorithm>
#include <cstring>

CMMessage &CMMessage::instance() {
  static CMMessage message;
  return message;
}

void CMMessage::reset() {
  msg_queue.clear();
  msg_disabled.clear();
  msg_control = CMMessageControl();
  msg_stopOnError = true;
  msg_errorSeen = msg_errorQueued = msg_layoutError = false;
  errorListWriter = nullptr;
}

CMMessageLevel CMMessage::naturalLevel(int id) {
  if (id < 1000)
    return CM_LEVEL_INFORMATION;
  if (id < 2000)
    return CM_LEVEL_WARNING;
  if (id < 3000)
    return CM_LEVEL_ERROR;
  if (id < 4000)
    return CM_LEVEL_FATAL;
  return CM_LEVEL_INTERNAL;
}

CMMessageLevel CMMessage::levelOf(int id) const {
  CMMessageLevel level = naturalLevel(id);
  if (level >= CM_LEVEL_FATAL) // fatal and internal messages keep their level
    return level;
  for (auto it = msg_control.changes.rbegin(); it != msg_control.changes.rend(); ++it)
    if (it->range.contains(id))
      return it->level;
  return level;
}

static bool inRanges(const std::vector<CMMessageRange> &ranges, int id) {
  for (const CMMessageRange &r : ranges)
    if (r.contains(id))
      return true;
  return false;
}

bool CMMessage::isShown(int id) const {
  CMMessageLevel level = levelOf(id);
  if (level >= CM_LEVEL_ERROR)
    return true;
  if (inRanges(msg_control.suppressed, id))
    return false;
  if (level == CM_LEVEL_WARNING)
    return true;
  return msg_control.showInformation || inRanges(msg_control.shown, id);
}

char CMMessage::levelLetter(int id) {
  static const char letters[] = "MWEFC";
  return letters[instance().levelOf(id)];
}

bool CMMessage::isStopMessage(int id) {
  CMMessageLevel level = instance().levelOf(id);
  return level >= CM_LEVEL_FATAL || (level == CM_LEVEL_ERROR && instance().msg_stopOnError);
}

const char *CMMessage::findText(int id) {
  const CMMessageEntry *end = cmMessageTable + cmMessageTableSize;
  const CMMessageEntry *e = std::lower_bound(
      cmMessageTable, end, id, [](const CMMessageEntry &m, int key) { return m.id < key; });
  return (e != end && e->id == id) ? e->text : nullptr;
}

CMString CMMessage::format(int id, const char *t1, const char *t2, const char *t3) {
  CMString line = formatString("%c056%04d:", levelLetter(id), id);
  const char *texts[3] = {t1, t2, t3};
  int used = 0;
  for (const char *p = findText(id); p && *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      const char *t = used < 3 ? texts[used] : nullptr;
      ++used;
      line.append(t ? t : "");
      ++p;
    } else {
      line.append(*p);
    }
  }
  return line;
}

static bool isLayoutError(int id) {
  return id == 2017 || id == 2311 || (id >= 2320 && id <= 2323) || (id >= 2330 && id <= 2332) ||
         id == 2401 || id == 2410 || id == 2416 || id == 3100 || (id >= 3120 && id <= 3124);
}

void CMMessage::putMessage(int id, const char *t1, const char *t2, const char *t3) {
  CMMessage &m = instance();
  if (!findText(id)) {
    char code[16];
    std::snprintf(code, sizeof code, "%d", id);
    CM_INTERNAL_ERROR(1020, code, "CMMessage::putMessage()");
  }
  if (isLayoutError(id))
    m.msg_layoutError = true;
  if (m.isDisabled(id) || !m.isShown(id))
    return;
  m.msg_queue.push_back(format(id, t1, t2, t3));
  CMMessageLevel level = m.levelOf(id);
  if (level >= CM_LEVEL_ERROR) {
    m.msg_errorSeen = true;
    m.msg_errorQueued = true;
  }
  if (level >= CM_LEVEL_FATAL || (level == CM_LEVEL_ERROR && m.msg_stopOnError))
    m.stop();
}

CMString CMMessage::makeLocationText(const char *file, unsigned line, const char *text) {
  const char *base = file ? file : "";
  for (const char *p = base; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':')
      base = p + 1;
  return formatString("File:%s Line:%u / %s", base, line, text ? text : "");
}

void CMMessage::internalError(int code, const char *file, unsigned line, const char *text,
                              const char *label) {
  char codeText[16];
  std::snprintf(codeText, sizeof codeText, "%04d", code);
  CMString place = makeLocationText(file, line, text);
  putMessage(4000, codeText, place.c_str(), label);
  // putMessage never returns for id 4000; keep the compiler informed.
  CMMainFrame::terminate(1);
}

void CMMessage::stop() {
  if (errorListWriter) {
    auto writer = errorListWriter;
    errorListWriter = nullptr; // a failure inside the writer must not loop back here
    writer();
  }
  flush();
  CMMainFrame::terminate(1);
}

void CMMessage::flush() {
  if (msg_queue.empty())
    return;
  std::fflush(stdout);
  std::fputs("\n", stderr);
  for (const CMString &line : msg_queue)
    std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  msg_queue.clear();
  msg_errorQueued = false;
}

void CMMessage::setStopOnError(bool on) {
  msg_stopOnError = on;
  if (on && msg_errorQueued)
    stop();
}

void CMMessage::setStopOnErrorWithList(bool on) {
  setStopOnError(on);
}

void CMMessage::disable(int id, bool off) {
  auto it = std::find(msg_disabled.begin(), msg_disabled.end(), id);
  if (off && it == msg_disabled.end())
    msg_disabled.push_back(id);
  else if (!off && it != msg_disabled.end())
    msg_disabled.erase(it);
}

bool CMMessage::isDisabled(int id) const {
  return std::find(msg_disabled.begin(), msg_disabled.end(), id) != msg_disabled.end();
}

int CMMessage::writeQueuedMessages(IOFile &listing) const {
  if (!listing.ioWriteString("\n"))
    return 0;
  for (const CMString &line : msg_queue)
    if (!listing.ioWriteString(line.concat("\n").c_str()))
      return 0;
  return 1;
}

void CMMessage::makeTotalSizeText(CMString &text, uint32_t ramData, uint32_t romData,
                                  uint32_t program) {
  text = formatString("\nRAMDATA SECTION:  %08x Byte(s)\nROMDATA SECTION:  %08x Byte(s)\n"
                      "PROGRAM SECTION:  %08x Byte(s)\n",
                      ramData, romData, program);
}
