#pragma once
// A portable program folder for process tests: the built program copied into a temporary
// folder, with options and job files written by the program's own writer.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include "TestFiles.h" // writeJob, setFileAge, makeAgedFile for the process tests

class ProgramFolder {
  public:
    // Copies the program (SCYTHORN_BINARY) into a new temporary folder.
    explicit ProgramFolder(const QString& binary);
    // Uses the program already in folder (an unpacked archive), in place.
    struct InPlace {};
    ProgramFolder(const QString& folder, InPlace);

    QString path() const { return folder_; }
    QString program() const { return program_; }
    QString file(const QString& relative) const { return folder_ + QLatin1Char('/') + relative; }
    bool ok() const { return ok_; }

    // Ops/Option.fda with these options, written by the program's own writer.
    void writeOptions(Language language, int jobCounter, int countdown,
                      const std::optional<QString>& master = std::nullopt);
    // Jobs/<fileName>, for writeJob (TestFiles.h).
    QString jobFile(const QString& fileName) const { return file(QStringLiteral("Jobs/") + fileName); }

    // The environment of a run: offscreen, or (noDisplay) no display and no platform forced.
    // Either way nobody can see a window: a plain start runs every job as --run does.
    static QProcessEnvironment environment(bool noDisplay = false);
    // A desktop: a virtual X server of this test process (Xvfb, started at the first call
    // and ended with the process); on Windows, where every start has windows, environment().
    // Empty when no X server can be started here.
    static QProcessEnvironment desktopEnvironment();

    // Runs the program to its end (or kills it after timeoutMs); returns the exit code, or
    // -1 when it had to be killed. stdErr receives what it wrote to the error stream.
    int run(int timeoutMs, QString* stdErr = nullptr, bool noDisplay = false) const;

    // What a run with arguments gave: exit status (-1 killed, -2 not started) and both streams.
    struct Outcome {
        int status = -2;
        QByteArray out;
        QByteArray err;
    };
    Outcome runWith(const QStringList& arguments, const QProcessEnvironment& env,
                    int timeoutMs = 60000) const;

    // The first line of a run's error stream that does not begin with the program's prefix
    // "Scythorn: " ("" when every line does): a script picks the program's lines out by it.
    static QString lineWithoutPrefix(const QString& stdErr);

    // Every file and folder below the program folder (hidden ones too), with size and time of
    // last change, sorted: equal before and after means nothing was written there.
    QStringList snapshot() const;

  private:
    QTemporaryDir dir_;
    QString folder_;
    QString program_;
    bool ok_ = false;
};
