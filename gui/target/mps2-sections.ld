/* Sections of a target program on the MPS2 boards. The including script defines the
   memory regions FLASH (code, at the vector table address 0) and RAM. */
ENTRY(Reset_Handler)

SECTIONS
{
  .isr_vector : { KEEP(*(.isr_vector)) } > FLASH

  .text :
  {
    *(.text .text.*)
    *(.rodata .rodata.*)
    KEEP(*(.init)) KEEP(*(.fini))
    . = ALIGN(4);
  } > FLASH

  .ARM.exidx :
  {
    __exidx_start = .;
    *(.ARM.exidx* .gnu.linkonce.armexidx.*)
    __exidx_end = .;
  } > FLASH

  .init_array :
  {
    __init_array_start = .;
    KEEP(*(SORT(.init_array.*))) KEEP(*(.init_array))
    __init_array_end = .;
  } > FLASH

  __data_load = LOADADDR(.data);
  .data :
  {
    __data_start = .;
    *(.data .data.*)
    . = ALIGN(4);
    __data_end = .;
  } > RAM AT > FLASH

  .bss (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  } > RAM

  /* Memory that a program keeps for a device outside the microcontroller (the board
     example's controller model): in RAM here, but not the program's own. */
  .lcd_model (NOLOAD) : { *(.lcd_model) } > RAM

  /* What is left between the end of the static data and the stack is the C library's heap;
     the library itself never allocates, only the C library's own start-up may. */
  end = .;
  __stack_top = ORIGIN(RAM) + LENGTH(RAM);
}
