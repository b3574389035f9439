// qklink: the optimizing linker. Everything happens in the main frame.
#include "CM/CMBlock.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "platform/ProcessHeap.h"

#include <new>

int main(int argc, char **argv) {
  platform::prepareHeapForLargeWorkingSet();
  installInterruptHandler();
  CMMainFrame frame;
  int code;
  try {
    code = frame.run(argc, argv);
  } catch (const std::bad_alloc &) {
    CMMessage::putMessage(3320); // fatal: ends the program
    code = 1;
  } catch (const CMBlockErr &e) {
    CMMessage::putMessage(e.messageId);
    code = 1;
  }
  CMMainFrame::terminate(code);
}
