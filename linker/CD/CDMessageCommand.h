// The message options: message and nomessage (id 13) and change_message (id 14).
//
//   message                    information messages are shown
//   message=<numbers>          only these information messages are shown
//   nomessage                  information messages are not shown (the default)
//   nomessage=<numbers>        these information and warning messages are not shown
//   change_message=<level>[=<numbers>]
//                              these messages (all but fatal ones when no number is
//                              given) get the level information, warning or error
//
// <numbers> is a comma-separated list of ids and ranges: 400-410,1000.
#pragma once

#include "CD/CDBuiltinCommand.h"
#include "CM/CMMessage.h"

// Reads one item of a number list: "<n>" or "<n>-<m>" with n <= m. A single number must
// name a message of the table. False when the item is not of that form.
bool cdParseMessageRange(const CMString &item, CMMessageRange &range);

class CDMessageCommand : public CDBuiltinCommand {
public:
  // Which word came last, as the usage record tells it.
  enum Kind { KIND_NONE, KIND_ALL, KIND_NUMBERS };

  CDMessageCommand() : CDBuiltinCommand(13, "message") {}
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;

  // Puts the settings of message and nomessage into a control record.
  void applyTo(CMMessageControl &control) const;
  Kind kind() const { return msg_kind; }
  // Every number item of both words, as written, in the order given.
  const std::vector<CMString> &numbers() const { return msg_numbers; }

private:
  bool msg_showAll = false;
  Kind msg_kind = KIND_NONE;
  std::vector<CMMessageRange> msg_shown, msg_suppressed;
  std::vector<CMString> msg_numbers;
};

class CDChangeMessageCommand : public CDBuiltinCommand {
public:
  CDChangeMessageCommand() : CDBuiltinCommand(14, "change_message") {}
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;

  void applyTo(CMMessageControl &control) const;
  // The items given for a level (information, warning, error) as written; "all" for a
  // word without numbers.
  const std::vector<CMString> &items(CMMessageLevel level) const;

private:
  std::vector<CMMessageControl::Change> chg_changes;
  std::vector<CMString> chg_items[3];
};
