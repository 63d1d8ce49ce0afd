// The serial ports COM1 and COM2: opened with the same line settings, read without waiting,
// each packet written with one call. The protocol thread owns the port table from its
// start to its end: it opens, reads, waits on and closes the ports. Other threads only
// write (SIO_Write), read the figures and change the configuration, which the protocol
// thread then carries out. Where a port's bytes come from and go to is its transport,
// chosen by the port's path (see SIO_TRANSPORT below); the platform's part is in
// SIO_Backend.h.
#pragma once

#include <cstdint>

#define SIO_NUM_PORTS 2
#define SIO_DEFAULT_BAUDRATE 38400
#define SIO_QUEUE_SIZE 1000 // driver input and output queues
#define SIO_PATH_SIZE 256
#define SIO_RETRY_PERIOD_MS 1000 // between attempts to reopen a port that went away
// The report of an opening in which no port opened: the first line and, a line each, the
// port, its path and the reason.
#define SIO_REPORT_LINE_SIZE (SIO_PATH_SIZE + 192)
#define SIO_REPORT_SIZE (64 + SIO_NUM_PORTS * SIO_REPORT_LINE_SIZE)
#define SIO_OPENING_WAIT_MS 5000 // the longest a start waits for the first opening
#define SIO_REASON_SIZE 128      // why a port could not be opened, one line
#define SIO_DEVICE_ID_SIZE 320   // what tells one device from another behind the same path
#define SIO_MAX_TRANSPORTS 8     // path schemes that can be registered
#define SIO_BITS_PER_BYTE 10     // 8N1: a start bit, eight data bits, a stop bit
// A network port's connection, the lookup of its host name included, must be made within
// this (it stays below the longest wait of a start for the first opening); a send that finds no
// room for this long loses the connection, which is then made anew like a lost port's.
#define SIO_NET_CONNECT_MS 2000
#define SIO_NET_SEND_MS 2000
// A connection that carries nothing is probed after this many seconds of quiet, and lost
// when the probes go unanswered.
#define SIO_NET_KEEPALIVE_IDLE_S 5
#define SIO_NET_KEEPALIVE_INTERVAL_S 2
#define SIO_NET_KEEPALIVE_COUNT 3
// Sent bytes that the server has not acknowledged for this long lose the connection
// (where the system can bound it).
#define SIO_NET_UNACKED_MS                                                                         \
  ((SIO_NET_KEEPALIVE_IDLE_S + SIO_NET_KEEPALIVE_INTERVAL_S * SIO_NET_KEEPALIVE_COUNT) * 1000)

// A descriptor, a system handle or whatever a transport hands out for an open port;
// SIO_NO_HANDLE when closed or when an opening failed.
typedef intptr_t SIO_HANDLE;
#define SIO_NO_HANDLE ((SIO_HANDLE)-1)

// Where one port's bytes come from and go to: a serial device (the default), a network
// connection (paths "tcp://HOST:PORT" and "rfc2217://HOST:PORT"), or what a module
// registers with SIO_RegisterTransport. The serial module calls these on the thread that
// owns the port table, except pfWrite, which any writer calls under the table's lock.
// Every function must be set.
typedef struct SIO_TRANSPORT {
  const char* sName; // for the log
  // Opens the port behind the whole path (scheme included). On failure returns
  // SIO_NO_HANDLE and the reason in pReason.
  SIO_HANDLE (*pfOpen)(const char* sPath, char* pReason, int SizeOfReason);
  // Sets the baud rate and 8N1; called after every opening. NULL or the reason text.
  const char* (*pfConfigure)(SIO_HANDLE h, int Baudrate);
  int (*pfRead)(SIO_HANDLE h, void* pDest, int NumBytesMax); // never waits; < 0: port gone
  // Writes the bytes at once; bytes there is no room for are dropped. < 0: port gone.
  int (*pfWrite)(SIO_HANDLE h, const void* pData, int NumBytes);
  void (*pfFlushInput)(SIO_HANDLE h);       // drops what arrived and was not read yet
  int (*pfGetNumBytesQueued)(SIO_HANDLE h); // what arrived and was not read yet
  int (*pfClose)(SIO_HANDLE h, char* pErrText, int SizeOfErrText); // 0 on success
  // A text that is equal for the same device only (a device number, an adapter's serial,
  // a host and port). Empty when devices cannot be told apart: a lost port is then
  // reopened on whatever is behind its path.
  void (*pfGetDeviceId)(SIO_HANDLE h, char* pId, int SizeOfId);
  // What the protocol thread's wait needs. The wait handle is what the platform waits on
  // (on POSIX a descriptor that poll takes); SIO_NO_HANDLE for a transport that is no
  // descriptor. The time until ready is 0 when bytes can be read now, the milliseconds
  // until the transport has bytes, or -1 when only the wait handle can tell.
  SIO_HANDLE (*pfGetWaitHandle)(SIO_HANDLE h);
  int (*pfGetMsUntilReady)(SIO_HANDLE h);
  // Whether the port's bytes come one by one at the baud rate set, as from a serial line
  // whose driver hands each byte over as it arrives: the wait then need not look at the port
  // before the line can have carried what it waits for. False where bytes come in bursts of
  // their own timing (a network connection, a replay) or where the platform's wait is not
  // timed that way: the wait then ends at the first byte.
  bool (*pfIsPaced)(SIO_HANDLE h);
} SIO_TRANSPORT;

// The pfIsPaced of a transport whose bytes are never paced.
bool SIO_IsNeverPaced(SIO_HANDLE h);

// Makes paths that begin with sScheme (for instance "replay:") go to the transport, from
// the next opening of a port on. sScheme must stay valid. Registering a scheme again
// replaces its transport. Returns 0, or -1 when the table of SIO_MAX_TRANSPORTS is full.
int SIO_RegisterTransport(const char* sScheme, const SIO_TRANSPORT* pTransport);
// The transport a path goes to.
const SIO_TRANSPORT* SIO_GetTransport(const char* sPath);

// Opens the selected ports (closing them first when they are open). Returns NULL when a
// selected port opened, else the report: "None of the selected com ports is available !"
// and, a line each, every path tried and why it failed. The owner of the table calls it; it
// waits for the network ports' connections.
const char* SIO_Init(void);
void SIO_Exit(void);
const char* SIO_OpenPort(int Index); // Index 0 is COM1; NULL or the reason
int SIO_Read(void* pDest, int NumBytesMax);
// Bytes that have arrived and that SIO_Read has not handed out yet.
int SIO_GetNumBytesWaiting(void);
// Writes the bytes with one call to each port that carries the requests; any thread.
void SIO_Write(const void* pData, int NumBytes);
// Writes a request, which the board answers, as SIO_Write does; the owner of the table only.
// The wait takes the answer's bytes to come behind it, once it has crossed the line.
void SIO_WriteRequest(const void* pData, int NumBytes);

void SIO_SetConfig(int PortSelection, int Baudrate);
void SIO_SetBaudrate(int Baudrate);
void SIO_SetPortSelection(int PortSelection); // 0 both, 1 COM1, 2 COM2
int SIO_GetBaudrate(void);
int SIO_GetPortSelection(void);
int SIO_GetOpenPorts(void); // bit 0 COM1, bit 1 COM2

// Ports whose device went away while open (bit 0 COM1, bit 1 COM2).
int SIO_GetLostPorts(void);

// Tries to bring the lost ports back: SIO_Init when no port is left open, else an opening of
// the lost ones alone, so that a port still in use is not disturbed. A lost port is opened
// again only while its path names the device it had; another device behind the same path
// (a pseudo-terminal number that another program took, another adapter) is left alone.
void SIO_RetryLostPorts(void);

// The protocol thread's step before each wait: opens the ports when the thread begins and
// reopens them when the baud rate, the selection or a path changed; retries lost ports
// about once a second. It never waits for a network port's connection: the port is being
// opened (neither open nor counted) across the steps, which serve the other port meanwhile,
// and the opening's outcome (SIO_WaitForOpening) is told once a port opened or none is left
// being opened.
void SIO_KeepPortsOpen(void);

// With both ports selected, requests go to one port at a time until a board answers; the
// port that answered keeps the link and the other stays closed until that link is lost.
void SIO_NoteReply(void);   // a reply was accepted
void SIO_NoteTimeout(void); // a request went unanswered

// Counts the openings (SIO_Init). A start takes the count, starts the protocol thread and
// waits until the count has grown past it. Returns 0 when a selected port opened, else -1
// with the report of SIO_Init in pReport (or, after TimeoutMs, that the ports were not
// opened in time).
int SIO_GetNumOpenings(void);
int SIO_WaitForOpening(int NumOpeningsBefore, int TimeoutMs, char* pReport, int SizeOfReport);

// Waits up to Ms milliseconds, less once NumBytes bytes can be read (bytes that SIO_Read
// has not handed out count). Waking at every byte of a reply costs far more than the bytes,
// and a terminal's poll wakes its waiter at every byte whatever it is told to wait for, so a
// paced port (pfIsPaced) is left alone while the line cannot have carried the bytes yet: an
// answer comes only behind the request (SIO_WriteRequest), and the bytes behind a read that
// emptied the port come one a byte time. It is read then, and the wait goes on for bytes
// that are late. On other ports the wait ends at the first byte.
void SIO_WaitForBytes(int NumBytes, int Ms);
void SIO_Wait(int Ms); // as SIO_WaitForBytes for one byte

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

// The serial devices present, for a user to choose from: the USB adapters' names in
// /dev/serial/by-id first, then ttyUSB* and ttyACM* that no such name leads to, each with
// its USB vendor, product and serial where the system tells them. The path to store is the
// by-id name where there is one, so that a replugged adapter is found under another
// number. Consoles (ttyS*, console) are never listed. Nothing is opened. On Windows: the
// COM ports the system names.
#define SIO_MAX_LISTED_PORTS 64
#define SIO_USB_ID_SIZE 8     // "0403"
#define SIO_USB_TEXT_SIZE 128 // a manufacturer's, product's or serial text
#define SIO_PORT_TEXT_SIZE (2 * SIO_PATH_SIZE + 3 * SIO_USB_TEXT_SIZE + 64)
typedef struct SIO_PORT_INFO {
  char acPath[SIO_PATH_SIZE];   // what a port's path is set to
  char acDevice[SIO_PATH_SIZE]; // the device it leads to
  char acVendorId[SIO_USB_ID_SIZE];
  char acProductId[SIO_USB_ID_SIZE];
  char acManufacturer[SIO_USB_TEXT_SIZE];
  char acProduct[SIO_USB_TEXT_SIZE];
  char acSerial[SIO_USB_TEXT_SIZE];
} SIO_PORT_INFO;
int SIO_ListPorts(SIO_PORT_INFO* paPort, int MaxPorts); // returns the number listed
// One line: the device and what is known of the adapter, "/dev/ttyUSB0, FTDI FT232R USB
// UART, 0403:6001, serial A50285BI" (the path itself not repeated).
void SIO_DescribePort(const SIO_PORT_INFO* pPort, char* pBuf, int SizeOfBuf);
