#pragma once
// Embedded data resources written out to files.

#include <QString>

// The data resources by number; all are 24-bit bitmaps.
enum ResourceNumber : int {
    kResSplash = 1000,  // splash artwork, 536 x 353
    kResLogo = 1001,    // the maker's logo, 64 x 64
    kResGerman = 1002,  // German flag, 88 x 53
    kResEnglish = 1003, // English flag, 90 x 54
};

// The embedded file that holds resource number, or an empty text when there is none.
QString resourceFile(int number);

// Writes the bytes of resource number to path, creating or replacing the file.
// False on any failure (no such resource, the file cannot be written); shows nothing.
bool writeResource(int number, const QString& path);
