// The recycle bin for the Win32 back end.
#ifdef _WIN32
#include "engine/Trash.h"
#endif
