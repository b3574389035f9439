// Keeps the linker library non-empty until its sources land.
namespace qklink_placeholder {
int unused = 0;
}
