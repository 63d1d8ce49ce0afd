// What a user sees of a listed port.
#include "SIO.h"

#include <cstdio>

void SIO_DescribePort(const SIO_PORT_INFO* pPort, char* pBuf, int SizeOfBuf) {
  const SIO_PORT_INFO& p = *pPort;
  // snprintf returns the uncut length, so after truncation Len is at least SizeOfBuf and the
  // checks below skip the remaining parts.
  int Len = snprintf(pBuf, (size_t)SizeOfBuf, "%s", p.acDevice);
  const char* asPart[] = {p.acManufacturer, p.acProduct};
  const char* sSeparator = ", ";
  for (const char* sPart : asPart) {
    if (sPart[0] && Len < SizeOfBuf) {
      Len += snprintf(pBuf + Len, (size_t)(SizeOfBuf - Len), "%s%s", sSeparator, sPart);
      // Only the first name present gets the comma: ", Maker Cable", or ", Cable" without a
      // manufacturer.
      sSeparator = " ";
    }
  }
  if (p.acVendorId[0] && Len < SizeOfBuf) {
    Len += snprintf(pBuf + Len, (size_t)(SizeOfBuf - Len), ", %s:%s", p.acVendorId, p.acProductId);
  }
  if (p.acSerial[0] && Len < SizeOfBuf) {
    // Len stays as it is, since nothing is appended after the serial.
    snprintf(pBuf + Len, (size_t)(SizeOfBuf - Len), ", serial %s", p.acSerial);
  }
}
