#ifndef TARGET_SEMIHOST_H
#define TARGET_SEMIHOST_H

// Output and exit status of a target program under a debugger or QEMU (-semihosting).

#ifdef __cplusplus
extern "C" {
#endif

void TARGET_Write(const char* s);
void TARGET_Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void TARGET_Exit(int status);

#ifdef __cplusplus
}
#endif

#endif
