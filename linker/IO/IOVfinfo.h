// The ZM16 variable and function information file (-vfinfo): advice on the pragmas that
// place variables and functions in the device's cheaper areas. Other families write none.
#pragma once

// The file of a ZM16 link given the device option; 0, or -1 after a failure.
int ioWriteVfinfoZM16();
