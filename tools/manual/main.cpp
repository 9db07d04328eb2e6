// Writes the manual page scythorn.1 (made from the options' definitions) into the file named
// by the first argument; the build runs it, so the page never lags behind the options.
#include "core/CommandLine.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: scythorn_manual <file>\n", stderr);
        return 2;
    }
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray page = CommandLine::manualPage().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.commit()) {
        std::fprintf(stderr, "scythorn_manual: cannot write %s: %s\n", argv[1],
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
