// A second copy started from the same folder leaves at once; a crashed copy blocks nothing.
#include "ProgramFolder.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {
// Every file and folder below path, with size and time of last change.
QStringList snapshot(const QString& path) {
    QStringList entries;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.filePath())
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

// Starts the program and waits until its main window is up (the splash picture is gone).
bool startAndSettle(QProcess& p, const ProgramFolder& folder) {
    p.setProcessEnvironment(ProgramFolder::environment());
    p.start(folder.program(), {});
    if (!p.waitForStarted(5000)) {
        return false;
    }
    QElapsedTimer t;
    t.start();
    // The splash picture lives in Ops only while the splash shows.
    while (t.elapsed() < 3000 || QFileInfo::exists(folder.file("Ops/pic_Splash.gif"))) {
        if (p.waitForFinished(100) || t.elapsed() > 20000) {
            return false;
        }
    }
    return p.state() == QProcess::Running;
}
} // namespace

class TestSecondCopy : public QObject {
    Q_OBJECT

  private slots:
    void secondCopyEndsAtOnceAndTouchesNothing() {
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        folder.writeOptions(1, 1, 10); // no job: the window stays until closed
        QProcess first;
        QVERIFY(startAndSettle(first, folder));
        const QStringList before = snapshot(folder.path());

        QString err;
        QCOMPARE(folder.run(10000, &err), 0);
        QCOMPARE(snapshot(folder.path()), before);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished(5000);
    }

    void copyInAnotherFolderRunsOnItsOwn() {
        ProgramFolder a(QStringLiteral(SCYTHORN_BINARY));
        ProgramFolder b(QStringLiteral(SCYTHORN_BINARY));
        a.writeOptions(1, 1, 10);
        b.writeOptions(2, 1, 10);
        QProcess first;
        QVERIFY(startAndSettle(first, a));
        QProcess second;
        QVERIFY(startAndSettle(second, b));
        first.kill();
        second.kill();
        first.waitForFinished(5000);
        second.waitForFinished(5000);
    }

    void crashedCopyDoesNotBlockTheNextStart() {
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        folder.writeOptions(1, 1, 10);
        QProcess crashed;
        QVERIFY(startAndSettle(crashed, folder));
        crashed.kill(); // SIGKILL: no clean-up of the lock
        QVERIFY(crashed.waitForFinished(5000));
        QProcess next;
        QVERIFY(startAndSettle(next, folder));
        next.kill();
        next.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(TestSecondCopy)
#include "tst_second_copy.moc"
