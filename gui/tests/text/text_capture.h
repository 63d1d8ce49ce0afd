// A font that draws nothing and records every character code sent to it, so that tests
// read back exactly what the number and string functions put out, on the host and on
// the target alike.
#ifndef TEXT_CAPTURE_H
#define TEXT_CAPTURE_H

#include "GUI_Private.h"

#define TEXT_CAPTURE_SIZE 64

extern char TEXT_acCaptured[TEXT_CAPTURE_SIZE];

// Makes the capture font current and empties the record; the text position goes to 0, 0.
void TEXT_StartCapture(void);

// The characters recorded since the start, as a zero-terminated text.
const char* TEXT_Captured(void);

#endif
