// Reader of the target description file, which names trace events.
#pragma once

#include <cstddef>

#define INI_FILE_NAME "Karvel.ini"
#define INI_MAX_FILE_SIZE 30000
#define INI_BUFFER_SIZE 60000
#define INI_ERROR_SIZE 80 // 79 characters and the terminating zero
#define INI_MAX_EVENT_ID 127
#define INI_BOX_TEXT_SIZE 128 // the error text made readable for a message box

// Reads "Karvel.ini" from the working directory and enters each statement into the trace
// event table. pError (INI_ERROR_SIZE bytes, empty on entry) receives the first error or
// why the file was not read. Returns 1 when the caller is to show that text, else 0.
// Only a regular file is read, and only whole: a longer file than INI_MAX_FILE_SIZE is not
// read at all, and a zero byte is an error of its line, not the end of the text.
int INI_Read(char* pError);

// The text of INI_Read's error for a message box: the message of a missing quote, which
// has no readable text of its own (the log keeps it so), gets one. pBox holds Size bytes.
void INI_GetBoxText(const char* sError, char* pBox, size_t Size);

// The statements of a zero-terminated text, as INI_Read reads the file's text.
int INI_Parse(const char* pText, char* pError);
