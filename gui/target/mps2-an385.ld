/* QEMU's mps2-an385: 4 MiB SSRAM1 at 0 holds the code, 4 MiB SSRAM2/3 at 0x20000000 the data. */
MEMORY
{
  FLASH (rx) : ORIGIN = 0x00000000, LENGTH = 4M
  RAM (rwx)  : ORIGIN = 0x20000000, LENGTH = 4M
}
INCLUDE mps2-sections.ld
