// Windows' rules for file names that name no file. Plain functions, so that
// they are held to their cases on every system; only Windows applies them.
#pragma once

#include <filesystem>

namespace ranvelt {

// Whether the path's last part is a name Windows keeps for a device (CON,
// NUL, AUX, PRN, COM1-COM9, LPT1-LPT9, CONIN$, CONOUT$), in any letter
// case, with any extension and trailing dots or blanks ("nul.txt",
// "Con . "), or the path lies in the device namespace (\\.\...). Opening
// such a name reaches the device, not a file in the folder.
bool IsWindowsDeviceName(const std::filesystem::path& path);

}  // namespace ranvelt
