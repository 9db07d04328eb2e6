// The peer of the windowless paths (--run, --dry-run): a bare QCoreApplication that reads
// the files such a run reads, the options file and every job file of the program folder
// given as argument, says how many bytes it read and ends.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[argc - 1]);
    qint64 bytes = 0;
    const auto readAll = [&bytes](const QString& path) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            bytes += file.readAll().size();
        }
    };
    readAll(folder + QStringLiteral("/Ops/Option.fda"));
    const QDir jobs(folder + QStringLiteral("/Jobs"));
    for (const QString& name : jobs.entryList(QDir::Files, QDir::Name)) {
        readAll(jobs.filePath(name));
    }
    std::printf("%lld bytes\n", static_cast<long long>(bytes));
    return 0;
}
