// Win32 back end: written next.
