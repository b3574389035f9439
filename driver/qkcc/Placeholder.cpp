// Keeps the driver library non-empty until its sources land.
namespace qkcc_placeholder {
int unused = 0;
}
