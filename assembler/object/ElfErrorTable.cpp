#include "ElfErrorTable.h"

namespace LibAsm {

// Texts of the ELF layer's error codes; "%s" takes the detail text.
const char *const elfErrorTexts[kElfErrorCount] = {
    "ok",
    "memory allocation fault",
    "can not open file  %s",
    "close error",
    "bad eopen cmd",
    "%s is not ELF nor archive file",
    "seek error",
    "read error",
    "write error",
    "bad format file  %s",
    "version error",
    "duplicate data %s",
    "unknown section type %s",
    "%s has bad archive symbol table",
    "%s has bad archive string table",
    "%s is read only",
    "is not archive file",
    "%s is not ELF file",
    "archive file is read only",
    "%s has bad name (.shstrtab)",
    "empty in archive file",
    "empty section in ELF file",
    "null string error",
    "bad archive member",
    "archive symbol table not exist",
    "archive string table not exist",
    "bad section index number",
    "entry size error",
    "user version unknown",
    "convert error",
    "size error %s",
    "illegal error",
};

} // namespace LibAsm
