// Keeps the assembler library non-empty until its sources land.
namespace qkasm_placeholder {
int unused = 0;
}
