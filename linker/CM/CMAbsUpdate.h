// The absolute update (form=abs_update): the original absolute file is loaded first with
// its sections renamed "_$OTA_" + name, the new link is placed behind them, and two files
// are written: the update file with the new link's sections, and the whole updated file.
#pragma once

class CMMainFrame;
class IOInputManage;

// The original file and the update_function checks on it; 1, or 0 after a message.
int cmLoadOriginalAbsFile(CMMainFrame &frame, IOInputManage &inputs);
// After the new inputs: their definitions of the update functions (2133 for one they do
// not define) become local from the first new symbol on. 1, or 0 after a message.
int cmApplyUpdateFunctions(CMMainFrame &frame, unsigned firstNewSymbol);
// QK500 update blocks: the conversion table once the addresses are known, and the parts of
// the new link's pieces that lie in a block copied into it after relocation.
void cmFillUpdateBlockTables();
void cmCopyRelocatedUpdateBlocks();
// The update file, the original's section names back, the list model, the whole file.
int cmWriteAbsUpdateOutput(CMMainFrame &frame);
