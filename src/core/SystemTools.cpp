/*
 * Offers existence checks, folder creation, a platform sleep, and loops that write a whole buffer
 * to a Qt device or file descriptor until all bytes go or a write fails.
 */
#include "core/SystemTools.h"

#include "core/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <cmath>

#ifndef Q_OS_WIN
#include <cerrno>
#include <unistd.h>
#endif

namespace SystemTools {

bool pathExists(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    // A trailing separator asks for a folder, so a plain file there counts as missing.
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator())) {
        return info.isDir();
    }
    return info.exists();
}

bool makePath(const QString& path) {
    return !path.isEmpty() && QDir().mkpath(path);
}

void sleepSeconds(double seconds) {
    // For example 0.0015 s gives 1.5 ms, rounded to 2; zero or negative seconds sleep 0 ms.
    const double ms = std::round(seconds * 1000.0);
    platform().sleepMilliseconds(ms > 0 ? static_cast<int>(ms) : 0);
}

bool writeAll(QIODevice& device, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        // A write of zero bytes also fails, so the loop cannot spin forever.
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

#ifndef Q_OS_WIN
int writeAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A zero-byte write sets no errno, so ENOSPC is returned for it.
            return n < 0 ? errno : ENOSPC;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}
#endif

} // namespace SystemTools
