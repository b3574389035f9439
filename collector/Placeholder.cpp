// Keeps the collector library non-empty until its sources land.
namespace qkusage_placeholder {
int unused = 0;
}
