// The serial ports COM1 and COM2: opened with the same line settings, read without waiting,
// written one byte at a time.
#pragma once

#include <cstdint>

#define SIO_NUM_PORTS 2
#define SIO_DEFAULT_BAUDRATE 38400
#define SIO_QUEUE_SIZE 1000 // driver input and output queues
#define SIO_PATH_SIZE 256
#define SIO_RETRY_PERIOD_MS 1000 // between attempts to reopen a port that went away

const char* SIO_Init(void);
void SIO_Exit(void);
const char* SIO_OpenPort(int Index); // Index 0 is COM1
int SIO_Read(void* pDest, int NumBytesMax);
void SIO_WriteByte(uint8_t Byte);

void SIO_SetConfig(int PortSelection, int Baudrate);
void SIO_SetBaudrate(int Baudrate);
void SIO_SetPortSelection(int PortSelection); // 0 both, 1 COM1, 2 COM2
int SIO_GetBaudrate(void);
int SIO_GetPortSelection(void);
int SIO_GetOpenPorts(void); // bit 0 COM1, bit 1 COM2

// Ports whose device went away while open (bit 0 COM1, bit 1 COM2).
int SIO_GetLostPorts(void);

// Tries to bring the lost ports back: SIO_Init when no port is left open, else an opening of
// the lost ones alone, so that a port still in use is not disturbed.
void SIO_RetryLostPorts(void);

// Waits up to Ms milliseconds, less when bytes arrive on an open port.
void SIO_Wait(int Ms);

// The device behind COM1 or COM2 (PortNumber 1 or 2): the path handed in by the program
// (--port COMn=PATH) if any, else the platform's default.
void SIO_SetPortPath(int PortNumber, const char* sPath);
int SIO_ParsePortOption(const char* sOption); // "COMn=PATH"; 0 on success
void SIO_GetPortPath(int PortNumber, char* pBuf, int SizeOfBuf);
// Sets the device behind COM1 or COM2 and keeps it in the ports file for the next start.
// Returns 0 when the file was written; the new path is in force either way.
int SIO_SavePortPath(int PortNumber, const char* sPath);
// Counts the changes of the device paths, so that the protocol thread reopens the ports
// after one as after a change of the port selection.
int SIO_GetPathGeneration(void);

// Shows the system's text when closing a port fails (the program's "Error" box).
typedef void (*SIO_PF_SHOW_ERROR)(const char* sSystemText);
void SIO_SetShowErrorFunc(SIO_PF_SHOW_ERROR pfShowError);

// Platform back end. A handle is a descriptor or a system handle, SIO_NO_HANDLE when closed.
typedef intptr_t SIO_HANDLE;
#define SIO_NO_HANDLE ((SIO_HANDLE)-1)

SIO_HANDLE SIO__OpenDevice(const char* sDevice);
const char* SIO__Configure(SIO_HANDLE h, int Baudrate);                // reason text or NULL
int SIO__ReadDevice(SIO_HANDLE h, void* pDest, int NumBytesMax);       // < 0: device gone
int SIO__WriteDevice(SIO_HANDLE h, uint8_t Byte);                      // < 0: device gone
int SIO__CloseDevice(SIO_HANDLE h, char* pErrText, int SizeOfErrText); // 0 on success
void SIO__Wait(const SIO_HANDLE* pahOpen, int NumHandles, int Ms);
void SIO__GetDefaultPath(int PortNumber, char* pBuf, int SizeOfBuf);
int SIO__WritePortsFile(int PortNumber, const char* sPath); // 0 on success
