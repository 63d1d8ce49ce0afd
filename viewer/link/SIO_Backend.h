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

// The network transports of the paths "tcp://HOST:PORT" and "rfc2217://HOST:PORT".
extern const SIO_TRANSPORT SIO__NetRaw;
extern const SIO_TRANSPORT SIO__NetRfc2217;

// Stream sockets for them; only connections out, never a listening socket.
// Connects within TimeoutMs; on failure returns SIO_NO_HANDLE and the reason.
SIO_HANDLE SIO__SocketConnect(const char* sHost, const char* sPort, int TimeoutMs, char* pReason,
                              int SizeOfReason);
int SIO__SocketReceive(SIO_HANDLE s, void* pDest, int NumBytesMax); // never waits; < 0: gone
// Sends all the bytes, waiting up to TimeoutMs for room; < 0 when the connection failed
// or had no room in time.
int SIO__SocketSend(SIO_HANDLE s, const void* pData, int NumBytes, int TimeoutMs);
int SIO__SocketGetNumBytesQueued(SIO_HANDLE s);
void SIO__SocketClose(SIO_HANDLE s);
