#include "IO/IOLoadImage.h"

#include "CD/CDInputCommand.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOLoadObject.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBModel.h"

int ioLoadObjectImage(const uint8_t *data, size_t size) {
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame)
    CM_INTERNAL_ERROR(5060, "no link is running", "ioLoadObjectImage()");
  obModel().removeAll();
  obResetElfHeader(0);
  obResetAttributeList(0);
  CMMessage::instance().reset();
  // One loader serves every image: its 2 MB buffer is made once.
  static IOLoadObject loader;
  loader.startNewLink();
  loader.io_str_command = "input";
  loader.setImage(data, size, "image.o");
  CDInputFile entry;
  entry.fileName = "image.o";
  int kind = loader.checkFileType("image.o");
  if (kind == IO_KIND_UNREADABLE || !loader.loadObject(entry, kind) || kind != IO_KIND_RELOCATABLE)
    return 0;
  OBSymbolList &symbols = obModel().symbols;
  if (symbols.getCount())
    symbols.names().merge();
  CMMessage::instance().setStopOnError(false);
  symbols.createUndefList();
  symbols.solveEDERSymbol(0, 0);
  symbols.checkDuplicateSymbol();
  obAttributeList().checkConsistency();
  obAttributeList().setOutputEflags();
  CMMessage::instance().setStopOnError(false);
  return 1;
}
