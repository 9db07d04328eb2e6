// One running copy per program folder; a crashed copy's lock does not block the next start.
#include "ui/common/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestSingleInstance : public QObject {
    Q_OBJECT

  private slots:
    void secondCopyInSameFolderSeesFirst() {
        QTemporaryDir dir;
        SingleInstance first;
        QVERIFY(!first.anotherCopyRunning(dir.path()));
        SingleInstance second;
        QVERIFY(second.anotherCopyRunning(dir.path()));
    }

    void copiesInOtherFoldersDoNotSeeEachOther() {
        QTemporaryDir a;
        QTemporaryDir b;
        SingleInstance first;
        QVERIFY(!first.anotherCopyRunning(a.path()));
        SingleInstance other;
        QVERIFY(!other.anotherCopyRunning(b.path()));
    }

    void folderIsFreeAgainWhenFirstEnds() {
        QTemporaryDir dir;
        {
            SingleInstance first;
            QVERIFY(!first.anotherCopyRunning(dir.path()));
        }
        SingleInstance next;
        QVERIFY(!next.anotherCopyRunning(dir.path()));
    }

    void staleLockOfCrashedCopyIsTakenOver() {
        QTemporaryDir dir;
        // A process that has ended: its pid is no longer running.
        QProcess gone;
#ifdef Q_OS_WIN
        gone.start(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("exit")});
#else
        gone.start(QStringLiteral("true"), {});
#endif
        QVERIFY(gone.waitForFinished());
        const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 999999;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Ops")));
        QFile lock(ProgramLock::lockFilePath(dir.path()));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The host as Qt's lock files name it: the computer name on Windows.
#ifdef Q_OS_WIN
        const QByteArray host = qgetenv("COMPUTERNAME");
#else
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
#endif
        lock.write(QByteArray::number(deadPid == 0 ? 999999 : deadPid) + "\nscythorn\n" + host + "\n");
        lock.close();
        SingleInstance next;
        QVERIFY(!next.anotherCopyRunning(dir.path()));
    }

    // Only the user's own copies can reach the socket, and it goes with the copy that made it.
    void socketIsTheUsersAndGoesWithTheCopy() {
#ifdef Q_OS_WIN
        QSKIP("a named pipe has no file to look at");
#else
        QTemporaryDir dir;
        const QString socket = SingleInstance::serverName(dir.path());
        {
            SingleInstance first;
            QVERIFY(!first.anotherCopyRunning(dir.path()));
            const QFileInfo info(socket);
            QVERIFY(info.exists());
            QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                     QFile::Permissions());
            SingleInstance second;
            QVERIFY(second.anotherCopyRunning(dir.path()));
            // The second copy leaves the first one's socket alone.
            QVERIFY(QFileInfo::exists(socket));
        }
        QVERIFY(!QFileInfo::exists(socket));
#endif
    }

    void secondCopyBringsFirstWindowForward() {
        QTemporaryDir dir;
        SingleInstance first;
        QVERIFY(!first.anotherCopyRunning(dir.path()));
        QWidget window;
        window.setObjectName(QStringLiteral("frm_MAIN"));
        window.show();
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        SingleInstance second;
        QVERIFY(second.anotherCopyRunning(dir.path()));
        QTRY_COMPARE(QApplication::activeWindow(), &window);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
