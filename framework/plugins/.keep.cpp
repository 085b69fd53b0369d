// Keeps the extras library non-empty while its folders fill up.
namespace fw {
int extrasLibraryAnchor = 0;
}
