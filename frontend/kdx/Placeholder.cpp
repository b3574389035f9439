// Keeps the front-end library non-empty until its sources land.
namespace qkfront_placeholder {
int unused = 0;
}
