// What a platform supplies to the serial module: its serial devices as a transport, the
// wait for bytes on several ports, and where COM1 and COM2 are. Only the serial module's
// files call these, always on the thread that owns the port table (the protocol thread
// while it runs), except a transport's pfWrite, which a writer calls under the table's lock.
#pragma once

#include "SIO.h"

// The serial devices of the platform: the transport of every path without a scheme.
extern const SIO_TRANSPORT SIO__Device;

// One open port for the wait.
typedef struct SIO_WAIT {
  const SIO_TRANSPORT* pTransport;
  SIO_HANDLE h;
} SIO_WAIT;

// Waits up to Ms milliseconds, less when bytes arrive on one of the ports.
void SIO__Wait(const SIO_WAIT* paWait, int NumPorts, int Ms);
void SIO__GetDefaultPath(int PortNumber, char* pBuf, int SizeOfBuf);
int SIO__WritePortsFile(int PortNumber, const char* sPath); // 0 on success

// Where the links named after USB adapters and their serials are (/dev/serial/by-id on
// Linux); a test points it to a directory of its own. NULL restores the system's.
void SIO__SetSerialIdDirectory(const char* sDir);
void SIO__GetSerialIdDirectory(char* pBuf, int SizeOfBuf);

// Where the port list looks for devices (/dev) and for what the system knows of them
// (/sys/class/tty on Linux); a test points them to a tree of its own. NULL restores the
// system's.
void SIO__SetDeviceDirectories(const char* sDevDir, const char* sSysTtyDir);

// The network transports of the paths "tcp://HOST:PORT" and "rfc2217://HOST:PORT".
#define SIO__TCP_SCHEME "tcp://"
#define SIO__RFC2217_SCHEME "rfc2217://"
extern const SIO_TRANSPORT SIO__NetRaw;
extern const SIO_TRANSPORT SIO__NetRfc2217;

// Stream sockets for them; only connections out, never a listening socket.
// Connects within TimeoutMs; on failure returns SIO_NO_HANDLE and the reason.
SIO_HANDLE SIO__SocketConnect(const char* sHost, const char* sPort, int TimeoutMs, char* pReason,
                              int SizeOfReason);
int SIO__SocketReceive(SIO_HANDLE s, void* pDest, int NumBytesMax); // never waits; < 0: gone
// Sends what the connection has room for now: the count, 0 when it has none, < 0 when it
// failed.
int SIO__SocketSendSome(SIO_HANDLE s, const void* pData, int NumBytes);
// Waits up to Ms for room to send: > 0 room, 0 none in time, < 0 the connection failed.
int SIO__SocketWaitForRoom(SIO_HANDLE s, int Ms);
int SIO__SocketGetNumBytesQueued(SIO_HANDLE s);
void SIO__SocketClose(SIO_HANDLE s);
