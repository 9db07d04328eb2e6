#pragma once
// Small operating-system helpers of the start-up sequence.

#include <QString>

// True when path names an existing file or folder; any error counts as missing.
bool PATH_EXISTS(const QString& path);
// Creates every missing folder along path (which ends in a separator); true when they
// exist afterwards. Also leaves the raw result in idb_GLOBAL.l_Rueckgabe.
bool MAKE_PATH(const QString& path);
// Blocks the thread for seconds (up to four fraction digits), rounded to whole ms.
void SLEEP_SECONDS(double seconds);
