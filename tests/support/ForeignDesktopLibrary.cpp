// A library in the place of the program's windows, as a build of another version (or a file
// that only looks like the library) would be. Its start must never be called: it would end
// the program at once with 0, as if everything had been done.
#include "desktop/DesktopEntryPoint.h"

#ifdef SCYTHORN_FOREIGN_VERSION
SCYTHORN_DESKTOP_EXPORT const char* scythornDesktopVersion() {
    return SCYTHORN_FOREIGN_VERSION;
}
#endif

SCYTHORN_DESKTOP_EXPORT int scythornDesktopMain(int*, char**) {
    return 0;
}
