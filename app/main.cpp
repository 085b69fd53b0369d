// Vantrel: a desktop exercise log.
#include "app/Startup.h"

int main(int argc, char** argv) { return vantrel::RunMain(argc, argv); }
