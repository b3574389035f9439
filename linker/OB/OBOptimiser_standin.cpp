// Stand-in for the link-time optimiser, which reads the inputs' optimisation information
// and runs its passes in the "optimize" phase.
#include "OB/OBStartList.h"

#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"

void obOptimiserNotBuilt() {
  CMMessage::putMessage(3008, "optimize");
  CMMainFrame::terminate(1);
}
