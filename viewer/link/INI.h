// Reader of the target description file, which names trace events.
#pragma once

#define INI_FILE_NAME "Karvel.ini"
#define INI_MAX_FILE_SIZE 30000
#define INI_BUFFER_SIZE 60000
#define INI_ERROR_SIZE 80 // 79 characters and the terminating zero
#define INI_MAX_EVENT_ID 127

// Reads "Karvel.ini" from the working directory and enters each statement into the trace
// event table. pError (INI_ERROR_SIZE bytes, empty on entry) receives the first error or
// why the file was not read. Returns 1 when the caller is to show that text, else 0.
int INI_Read(char* pError);

// The statements of a zero-terminated text, as INI_Read reads the file's text.
int INI_Parse(const char* pText, char* pError);
