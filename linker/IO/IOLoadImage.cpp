#include "IO/IOLoadImage.h"

#include "CD/CDInputCommand.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOLoadObject.h"
#include "OB/OBElfAdditionInfo.h"
#include "OB/OBModel.h"

#include <string>

namespace {
// One loader serves every image: its 2 MB buffer is made once.
IOLoadObject &imageLoader() {
  static IOLoadObject loader;
  return loader;
}
} // namespace

void ioReleaseObjectImage() {
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame)
    CM_INTERNAL_ERROR(5060, "no link is running", "ioReleaseObjectImage()");
  // The frame's reset takes the debug tables, the model and the link's records.
  frame->resetForNextLink();
  CMMessage::instance().reset();
  imageLoader().startNewLink();
}

int ioLoadObjectImage(const uint8_t *data, size_t size, unsigned copies) {
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame)
    CM_INTERNAL_ERROR(5060, "no link is running", "ioLoadObjectImage()");
  ioReleaseObjectImage();
  IOLoadObject &loader = imageLoader();
  loader.io_str_command = "input";
  for (unsigned copy = 0; copy < copies; ++copy) {
    // Each copy is a file of its own name, as the same object given twice under two names.
    std::string name = "image" + std::to_string(copy) + ".o";
    loader.setImage(data, size, name.c_str());
    CDInputFile entry;
    entry.fileName = name.c_str();
    int kind = loader.checkFileType(name.c_str());
    if (kind == IO_KIND_UNREADABLE || !loader.loadObject(entry, kind) ||
        kind != IO_KIND_RELOCATABLE)
      return 0;
  }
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
