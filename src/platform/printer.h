// The BIOS printer service: printers 0 (LPT1) and 1 (LPT2).
#pragma once
#include <string>

// cmd 0 prints abyte, 1 initialises, 2 reads the status; returns the status.
int biosprint(int cmd, int abyte, int port);

namespace pc {
// Where the bytes for a printer go (a file or a device), appended.
void setprintertarget(int port, const std::string& path);
// The bytes the program has sent to a printer since the start, taken or not.
unsigned long printedbytes(int port);
}  // namespace pc
