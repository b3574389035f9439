// Numbered messages of the linker: "<level>056<id>:<text>" on standard error.
#pragma once

#include "CM/CMString.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

struct CMMessageEntry {
  int id;
  const char *text;
};
extern const CMMessageEntry cmMessageTable[];
extern const unsigned cmMessageTableSize;

// Levels of a message; the letter of its line shows the level in force.
enum CMMessageLevel : uint8_t {
  CM_LEVEL_INFORMATION, // M, ids below 1000
  CM_LEVEL_WARNING,     // W, 1000-1999
  CM_LEVEL_ERROR,       // E, 2000-2999
  CM_LEVEL_FATAL,       // F, 3000-3999
  CM_LEVEL_INTERNAL,    // C, 4000
};

// A range of message ids, both ends included.
struct CMMessageRange {
  int first, last;
  bool contains(int id) const { return id >= first && id <= last; }
};

// What the message options ask of the messages of a link.
struct CMMessageControl {
  // Information messages are shown only when asked for ("message").
  bool showInformation = false;
  // Information messages shown one by one ("message=<numbers>").
  std::vector<CMMessageRange> shown;
  // Information and warning messages not shown ("nomessage=<numbers>").
  std::vector<CMMessageRange> suppressed;
  // Level changes in the order given; the last one naming an id holds ("change_message").
  struct Change {
    CMMessageRange range;
    CMMessageLevel level;
  };
  std::vector<Change> changes;
};

class CMMessage {
public:
  static CMMessage &instance();

  // Queues message id with up to three texts for its "%s" places. A fatal or
  // internal message, or an error while the stop-at-error mode is on, writes the
  // error list, flushes and ends the program with exit code 1.
  static void putMessage(int id, const char *t1 = nullptr, const char *t2 = nullptr,
                         const char *t3 = nullptr);
  // Internal error: message 4000 with the four-digit code, the place and the label.
  [[noreturn]] static void internalError(int code, const char *file, unsigned line,
                                         const char *text, const char *label);
  static CMString makeLocationText(const char *file, unsigned line, const char *text);

  // The level of an id by its number, and the level in force after the message options.
  static CMMessageLevel naturalLevel(int id);
  CMMessageLevel levelOf(int id) const;
  // Whether a message of that id is shown (errors and worse always are).
  bool isShown(int id) const;
  static char levelLetter(int id);
  // Whether putting the message would end the program.
  static bool isStopMessage(int id);
  static const char *findText(int id);
  // "E0562004:..." for a queued message.
  static CMString format(int id, const char *t1, const char *t2, const char *t3);

  void flush();
  // Writes "\n" and every queued message into a listing; 0 when a write fails.
  int writeQueuedMessages(class IOFile &listing) const;
  // "\nRAMDATA SECTION:  %08x Byte(s)\n" and the ROM data and program lines.
  static void makeTotalSizeText(CMString &text, uint32_t ramData, uint32_t romData,
                                uint32_t program);
  void setStopOnError(bool on);
  void setStopOnErrorWithList(bool on);
  bool isStopOnError() const { return msg_stopOnError; }
  void setControl(const CMMessageControl &control) { msg_control = control; }
  const CMMessageControl &control() const { return msg_control; }
  void disable(int id, bool off = true);
  bool isDisabled(int id) const;

  // Whether a message of error level or worse was put in this run.
  bool hasError() const { return msg_errorSeen; }
  bool layoutError() const { return msg_layoutError; }
  void clearLayoutError() { msg_layoutError = false; }
  const std::vector<CMString> &queued() const { return msg_queue; }

  // Writes the error list into the listing (set by the map writer).
  std::function<void()> errorListWriter;

  // Back to the start state (tests; a new run).
  void reset();

private:
  [[noreturn]] void stop();

  std::vector<CMString> msg_queue;
  std::vector<int> msg_disabled;
  CMMessageControl msg_control;
  bool msg_stopOnError = true;
  bool msg_errorSeen = false;
  bool msg_errorQueued = false;
  bool msg_layoutError = false;
};

// Internal error at this place: code text such as "7114", the failing condition and the operation.
#define CM_INTERNAL_ERROR(code, text, label)                                                       \
  CMMessage::internalError(code, __FILE__, __LINE__, text, label)
