// Keeps the kit library non-empty while its folders fill up.
namespace VURov {
int kitLibraryAnchor = 0;
}
