// The output step of the image forms: CRCs, then the HEX, S-record or binary files of a
// link (processes 5-7), or of each absolute input converted (processes 2-4).
#pragma once

class CMMainFrame;

// 1 when every file was written, 0 after a message.
int cvWriteImages(CMMainFrame &frame);
