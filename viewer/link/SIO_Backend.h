// What a platform supplies to the serial module: opening, configuring, reading, writing and
// closing one device, waiting for bytes, and where COM1 and COM2 are. Only SIO.cpp calls
// these, always on the thread that owns the port table (the protocol thread while it
// runs), except SIO__WriteDevice, which a writer calls under the table's lock.
#pragma once

#include <cstdint>

// A descriptor or a system handle; SIO_NO_HANDLE when closed.
typedef intptr_t SIO_HANDLE;
#define SIO_NO_HANDLE ((SIO_HANDLE)-1)

#define SIO_REASON_SIZE 128    // why a device could not be opened, one line
#define SIO_DEVICE_ID_SIZE 320 // what tells one device from another behind the same path

// Opens the device for reading and writing, not shared. On failure returns SIO_NO_HANDLE
// and the system's reason in pReason.
SIO_HANDLE SIO__OpenDevice(const char* sDevice, char* pReason, int SizeOfReason);
const char* SIO__Configure(SIO_HANDLE h, int Baudrate);          // reason text or NULL
int SIO__ReadDevice(SIO_HANDLE h, void* pDest, int NumBytesMax); // < 0: device gone
// Writes the bytes with one call; bytes the driver has no room for are dropped.
int SIO__WriteDevice(SIO_HANDLE h, const void* pData, int NumBytes); // < 0: device gone
void SIO__FlushInput(SIO_HANDLE h);       // drops what arrived and was not read yet
int SIO__GetNumBytesQueued(SIO_HANDLE h); // what arrived and was not read yet
int SIO__CloseDevice(SIO_HANDLE h, char* pErrText, int SizeOfErrText); // 0 on success
void SIO__Wait(const SIO_HANDLE* pahOpen, int NumHandles, int Ms);
void SIO__GetDefaultPath(int PortNumber, char* pBuf, int SizeOfBuf);
int SIO__WritePortsFile(int PortNumber, const char* sPath); // 0 on success

// The identity of the open device, as a text that is equal for the same device only: its
// device number, a USB adapter's serial, a pseudo-terminal's creation. Empty when the
// platform cannot tell devices apart; a port is then reopened on any device.
void SIO__GetDeviceId(SIO_HANDLE h, char* pId, int SizeOfId);

// Where the links named after USB adapters and their serials are (/dev/serial/by-id on
// Linux); a test points it to a directory of its own. NULL restores the system's.
void SIO__SetSerialIdDirectory(const char* sDir);
