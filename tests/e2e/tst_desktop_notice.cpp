// The notice after an unattended run that left something undone, on a real session bus
// (dbus-daemon) with a stand-in for the desktop's notification service (fake_notifications):
// --run and the countdown's run send it in the stored language, a run that went well sends
// nothing, and without a bus or a service the run stays as silent as before and does not wait.
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kHour = 3600;
constexpr int kRunTimeoutMs = 60000;

// A session bus of its own, with no service files: nothing is started on demand.
class SessionBus {
  public:
    // path: where it listens ("" for a socket of its own choosing).
    explicit SessionBus(const QString& socketPath = QString()) {
        const QString listen = socketPath.isEmpty() ? QStringLiteral("unix:tmpdir=") + dir_.path()
                                                    : QStringLiteral("unix:path=") + socketPath;
        QFile config(dir_.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly)) {
            return;
        }
        config.write(
            QStringLiteral("<busconfig><type>session</type><listen>%1</listen>"
                           "<auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                           "<allow own=\"*\"/></policy></busconfig>")
                .arg(listen.toHtmlEscaped())
                .toUtf8());
        config.close();
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                       QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(10000)) {
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        }
    }
    ~SessionBus() {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    QString address() const { return address_; }

  private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
};

// fake_notifications on bus, writing the calls it gets to calls.
class NotificationService {
  public:
    NotificationService(const QString& busAddress, const QString& calls) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        service_.setProcessEnvironment(env);
        service_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        service_.start(QStringLiteral(SCYTHORN_FAKE_NOTIFICATIONS), {calls});
        ready_ = service_.waitForReadyRead(10000) && service_.readLine().trimmed() == "ready";
    }
    ~NotificationService() {
        service_.kill();
        service_.waitForFinished(5000);
    }
    bool ready() const { return ready_; }

  private:
    QProcess service_;
    bool ready_ = false;
};

QList<QJsonObject> callsIn(const QString& path) {
    QList<QJsonObject> calls;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty()) {
                calls << QJsonDocument::fromJson(line).object();
            }
        }
    }
    return calls;
}

// The environment of a run reaching the session through bus (DBUS_SESSION_BUS_ADDRESS) or,
// with bus empty, only through runtime/bus (XDG_RUNTIME_DIR); on a desktop (a virtual X server,
// where the window counts down) or without a display. Empty when no X server can be had.
QProcessEnvironment sessionEnvironment(const QString& bus, const QString& runtime, bool desktop) {
    QProcessEnvironment env =
        desktop ? ProgramFolder::desktopEnvironment() : ProgramFolder::environment(true);
    if (env.isEmpty()) {
        return env;
    }
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!bus.isEmpty()) {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    }
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return env;
}

// The program's own lines of an error stream (Qt's offscreen platform adds notes of its own).
QStringList programLines(const QByteArray& err) {
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(err).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Scythorn: "))) {
            lines << line;
        }
    }
    return lines;
}

} // namespace

class TestDesktopNotice : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            QSKIP("dbus-daemon is not installed (scripts/deps.sh installs dbus)");
        }
    }

    // A job whose folder has gone: the notice names the job and why, in the stored language,
    // whether the run came from --run or from the countdown, and whether the session's bus is
    // named or found in the runtime folder. A run that went well sends nothing.
    void afterUnattendedRun_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("folderGone");
        QTest::addColumn<bool>("busInRuntimeFolder");
        QTest::addColumn<QString>("summary"); // "" for no notice
        QTest::addColumn<QString>("body");
        const QString de = QStringLiteral("Scythorn: Lauf nicht vollständig");
        const QString deBody = QStringLiteral("1 JOB übersprungen.\nFotos: Der Zielordner existiert nicht.\n"
                                              "Der Verlauf zeigt alles: Scythorn im Modus Manuell öffnen.");
        const QString en = QStringLiteral("Scythorn: run not complete");
        const QString enBody = QStringLiteral("1 job skipped.\nFotos: The target folder does not exist.\n"
                                              "The history shows everything: open Scythorn in manual mode.");
        const QStringList run{QStringLiteral("--run")};
        QTest::newRow("--run, de") << 1 << run << true << false << de << deBody;
        QTest::newRow("--run, en") << 2 << run << true << false << en << enBody;
        QTest::newRow("--run, bus in the runtime folder") << 2 << run << true << true << en << enBody;
        QTest::newRow("countdown, de") << 1 << QStringList{} << true << false << de << deBody;
        QTest::newRow("--run went well") << 1 << run << false << false << QString() << QString();
        QTest::newRow("countdown went well")
            << 2 << QStringList{} << false << false << QString() << QString();
    }
    void afterUnattendedRun() {
        QFETCH(int, language);
        QFETCH(QStringList, arguments);
        QFETCH(bool, folderGone);
        QFETCH(bool, busInRuntimeFolder);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        QTemporaryDir runtime;
        const SessionBus bus(busInRuntimeFolder ? runtime.filePath(QStringLiteral("bus")) : QString());
        QVERIFY2(!bus.address().isEmpty(), "dbus-daemon gave no address");
        const QString calls = runtime.filePath(QStringLiteral("calls.jsonl"));
        const NotificationService service(bus.address(), calls);
        QVERIFY(service.ready());

        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(folder.ok());
        QTemporaryDir target;
        folder.writeOptions(languageFromCode(language), 3, 1);
        writeJob(folder.jobFile("Job1.svd"), jobOf(QStringLiteral("Alt"), target.path(), 2));
        QVERIFY(makeAgedFile(target.filePath("old.log"), 3 * kHour));
        const QString gone = target.filePath(QStringLiteral("gone"));
        writeJob(folder.jobFile("Job2.svd"),
                 jobOf(QStringLiteral("Fotos"), folderGone ? gone : target.path(), 2));

        // The countdown counts in a window on a desktop; --run needs none.
        const QProcessEnvironment env = sessionEnvironment(busInRuntimeFolder ? QString() : bus.address(),
                                                           runtime.path(), arguments.isEmpty());
        if (env.isEmpty()) {
            QSKIP("no X server (Xvfb) for the window's countdown");
        }
        const ProgramFolder::Outcome outcome = folder.runWith(arguments, env, kRunTimeoutMs);
        QCOMPARE(outcome.status, folderGone ? 1 : 0);
        QVERIFY(!QFileInfo::exists(target.filePath("old.log")));
        const QList<QJsonObject> got = callsIn(calls);
        if (summary.isEmpty()) {
            QCOMPARE(got.size(), 0);
            return;
        }
        QCOMPARE(got.size(), 1);
        const QJsonObject& notice = got.front();
        QCOMPARE(notice.value("app").toString(), QStringLiteral("Scythorn"));
        QCOMPARE(notice.value("icon").toString(), QStringLiteral("scythorn"));
        QCOMPARE(notice.value("desktop-entry").toString(), QStringLiteral("scythorn"));
        QCOMPARE(notice.value("summary").toString(), summary);
        QCOMPARE(notice.value("body").toString(), body);
        QCOMPARE(notice.value("urgency").toInt(), 1);
        // The error stream says what it always said.
        const QStringList said = programLines(outcome.err);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.front().contains(gone), qPrintable(said.front()));
    }

    // Under cron: no bus at all, or a bus without a notification service. The run ends as
    // before: its status, its error line, nothing else, and no waiting for a bus.
    void noNoticeService_data() {
        QTest::addColumn<bool>("busRunning");
        QTest::addColumn<bool>("desktop");
        QTest::newRow("no bus, no display (cron)") << false << false;
        QTest::newRow("no bus, a desktop") << false << true;
        QTest::newRow("a bus without the service, a desktop") << true << true;
        QTest::newRow("a bus without the service, no display") << true << false;
    }
    void noNoticeService() {
        QFETCH(bool, busRunning);
        QFETCH(bool, desktop);
        QTemporaryDir runtime;
        std::unique_ptr<SessionBus> bus;
        if (busRunning) {
            bus = std::make_unique<SessionBus>();
            QVERIFY(!bus->address().isEmpty());
        }
        ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
        QVERIFY(folder.ok());
        QTemporaryDir target;
        folder.writeOptions(Language::English, 2, 1);
        writeJob(folder.jobFile("Job1.svd"), jobOf(QStringLiteral("Fotos"), target.filePath("gone"), 2));
        for (const QStringList& arguments : {QStringList{QStringLiteral("--run")}, QStringList{}}) {
            const QProcessEnvironment env =
                sessionEnvironment(bus ? bus->address() : QString(), runtime.path(), desktop);
            if (env.isEmpty()) {
                QSKIP("no X server (Xvfb) for the window's countdown");
            }
            const ProgramFolder::Outcome outcome = folder.runWith(arguments, env, kRunTimeoutMs);
            QCOMPARE(outcome.status, 1);
            const QStringList said = programLines(outcome.err);
            QCOMPARE(said.size(), 1);
            QVERIFY2(said.front().contains(target.filePath("gone")), qPrintable(said.front()));
            QCOMPARE(outcome.out, QByteArray());
        }
        // No bus of its own was started for the notice.
        QCOMPARE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestDesktopNotice)
#include "tst_desktop_notice.moc"
