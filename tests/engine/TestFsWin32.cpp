// Windows helpers: written with the Win32 back end.
