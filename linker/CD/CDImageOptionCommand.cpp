#include "CD/CDImageOptionCommand.h"

#include "CD/CDCommandExecutor.h"
#include "CD/CDCommandTree.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDOutputCommand.h"
#include "CD/CDShowCommand.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"

bool CDByteCountCommand::store(const CDCommandRow &row, const CMString &value) {
  uint32_t v = 0;
  if (convertHexToULong(value.c_str(), &v) != 0 || v < 1 || v > 0xFF) {
    CMMessage::putMessage(2011, getName(), value.c_str());
    return false;
  }
  bc_value = static_cast<uint8_t>(v);
  return CDBuiltinCommand::store(row, value);
}

void CDByteCountCommand::initialize() {
  CDBuiltinCommand::initialize();
  bc_value = 0;
}

bool CDSpaceCommand::store(const CDCommandRow &row, const CMString &value) {
  if (value.compareNoCase("random") == 0) {
    sp_mode = MODE_RANDOM;
    sp_text = CMString("00");
    sp_value = CMLongLong();
    return CDBuiltinCommand::store(row, value);
  }
  CMString text = value.length() > 8 ? value.right(8) : value;
  uint32_t v = 0;
  if (value.length() > 8 && convertHexToULong(value.left(value.length() - 8).c_str(), nullptr) != 0)
    text = CMString(); // the dropped digits must be digits too
  if (text.isEmpty() || convertHexToULong(text.c_str(), &v) != 0) {
    CMMessage::putMessage(2011, getName(), value.c_str());
    return false;
  }
  if (text.length() % 2)
    text = CMString("0").concat(text.c_str());
  if (text.length() == 6)
    text = CMString("00").concat(text.c_str());
  sp_mode = MODE_VALUE;
  sp_text = text;
  sp_value = CMLongLong(v);
  return CDBuiltinCommand::store(row, value);
}

void CDSpaceCommand::initialize() {
  CDBuiltinCommand::initialize();
  sp_mode = MODE_NONE;
  sp_text = CMString();
  sp_value = CMLongLong();
}

void cdCheckImageOptions(CDCommandTree &c, int process) {
  int form = c.form().getValue();
  static_cast<CDShowCommand &>(c[CD_SHOW]).applyDefault(form, process == PROC_STRIP);
  bool stype = form == 5, hex = form == 4;
  if (c[23].isSpecified() && !stype) {
    CMMessage::putMessage(1002, "s9", "form=stype");
    c[23].initialize();
  }
  auto &count = static_cast<CDByteCountCommand &>(c[45]);
  if (count.isSpecified() && (process == PROC_MERGE_STYPE || process == PROC_MERGE_HEX)) {
    CMMessage::putMessage(2005, count.getName(), CDCommandExecutor::toolName(process));
    count.initialize();
  } else if (count.isSpecified() && stype && count.getValue() > 0xFC) {
    CMMessage::putMessage(2012, count.getName(), count.lastValue());
    count.setValue(0x10);
  }
  if (!count.isSpecified())
    count.setValue(stype ? 0x10 : 0xFF);
  // The alignment of fixed-length records: hexadecimal, not 0, 32 bits.
  if (c[80].isSpecified()) {
    const char *value = c[80].lastValue();
    uint32_t alignment = 0;
    if (!value || convertHexToULong(value, &alignment) != 0 || alignment == 0) {
      CMMessage::putMessage(2011, c[80].getName(), value ? value : "");
      c[80].initialize();
    }
  }
  auto &space = static_cast<CDSpaceCommand &>(c[44]);
  if (space.isSpecified() && !c[80].isSpecified()) {
    bool wholeImage = c.output().getCount() == 0;
    for (const CDOutput &o : c.output().outputs())
      wholeImage = wholeImage || o.kind == 0 || o.kind == 1;
    if (wholeImage) {
      CMMessage::putMessage(2006, space.getName(), "output=<file>=<start>-<end> | <section>");
      space.initialize();
    }
  }
  // A binary image has no addresses: a load address is dropped (the message names the
  // load address, not a duplicate parameter as 1015 would).
  if (form == 6)
    for (CDOutput &o : c.output().outputs())
      if (o.loadFlag) {
        CMString text = formatString("%s=%s/%x (load address)", c.output().getName(),
                                     o.fileName.c_str(), o.loadAddress);
        CMMessage::putMessage(1000, text.c_str());
        o.loadFlag = 0;
        o.loadAddress = 0;
      }
  // CRCs are made by the image writers only; the absolute file and the other forms have none.
  if (c[49].isSpecified() && form != 4 && form != 5 && form != 6) {
    CMMessage::putMessage(1002, c[49].getName(), "form={hexadecimal|stype|binary}");
    c[49].initialize();
  }
  auto &record = static_cast<CDEnumCommand &>(c[22]);
  int kind = record.getValue(); // 0-2 S1-S3, 3-5 H16-H32
  if (kind >= 0 && ((stype && kind > 2) || (hex && kind <= 2))) {
    CMMessage::putMessage(2011, record.getName(), record.lastValue());
    record.initialize();
  }
}
