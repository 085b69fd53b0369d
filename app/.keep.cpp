// Keeps the program library non-empty while its folders fill up.
namespace vantrel {
int appLibraryAnchor = 0;
}
