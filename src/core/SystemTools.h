#pragma once
// Small operating-system helpers of the start-up sequence.

#include <QByteArray>
#include <QString>
#include <cstddef>

class QIODevice;

namespace SystemTools {

// True when path names an existing file or folder; any error counts as missing.
bool pathExists(const QString& path);
// Creates every missing folder along path (which ends in a separator); true when they
// exist afterwards.
bool makePath(const QString& path);
// Writes every byte to an open (unbuffered) device; false when a write falls short, as on a
// full disk, where a buffered device would only fail later or not at all.
bool writeAll(QIODevice& device, const QByteArray& bytes);
#ifndef Q_OS_WIN
// The same on a file descriptor, again after an interruption: 0 when every byte went, else
// the system's error number (ENOSPC for a write that took nothing without saying why).
int writeAll(int fd, const char* data, std::size_t size);
#endif
// Blocks the thread for seconds (up to four fraction digits), rounded to whole ms.
void sleepSeconds(double seconds);

} // namespace SystemTools
