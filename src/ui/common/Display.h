#pragma once
// Whether the program's windows can be seen, once the application object exists.

namespace Unattended {

// True when nobody can see or answer the program's windows because the program chose the
// offscreen platform itself (no display, or --run).
bool noDisplay();
// True when the platform in use shows nothing (offscreen or minimal), chosen by anyone.
bool invisible();

} // namespace Unattended
