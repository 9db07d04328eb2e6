// Fuzz target for the readers of the data files: the options file, a job file, the job
// list's line and the threshold rule. Any input must read without a crash or hang, and a job
// or the options read from it must read back the same after the writer wrote them.
#include "NullPlatform.h"
#include "core/DataFiles.h"
#include "core/JobList.h"
#include "core/Platform.h"
#include "engine/Engine.h"
#include "ui/main/JobLines.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The quiet platform, except that a message is a fault here (the data files show nothing;
// a failed write is a fault of its own); so is an end of the program.
class FuzzPlatform : public NullPlatform {
  public:
    FuzzPlatform() : NullPlatform(1) {}
    void messageBox(MessageIcon, const QString& title, const QString& text) override {
        std::fprintf(stderr, "unexpected message: %s: %s\n", qPrintable(title), qPrintable(text));
        std::abort();
    }
    [[noreturn]] void endProgram(int) override { std::abort(); }
};

// Widths of our choosing, so no font (and no GUI) is needed: blank 40, "i" 10, others 100.
int knownWidth(const QString& text) {
    int w = 0;
    for (QChar c : text) {
        w += c == QLatin1Char(' ') ? 40 : c == QLatin1Char('i') ? 10 : 100;
    }
    return w;
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

struct Files {
    QTemporaryDir dir;
    QString input = dir.filePath(QStringLiteral("input"));
    QString output = dir.filePath(QStringLiteral("output"));
    FuzzPlatform platform;
    Files() { setPlatform(&platform); }
};

Files& files() {
    static Files f;
    return f;
}

void writeInput(const QString& path, const std::uint8_t* data, std::size_t size) {
    QFile f(path);
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "input written");
    check(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size), "input written whole");
}

void thresholdRule(std::string_view text) {
    const int hours = engine::thresholdFromText(text);
    check(hours >= 0, "threshold never negative");
    if (engine::thresholdUsable(text)) {
        check(hours >= 1, "a usable threshold is at least 1");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Files& f = files();
    thresholdRule(std::string_view(reinterpret_cast<const char*>(data), size));
    writeInput(f.input, data, size);

    const DataFiles::Read<Job> job = DataFiles::readJobFile(f.input);
    check(job.value.has_value() == (size <= std::size_t(DataFiles::kMaxFileSize)),
          "a job reads up to the bound");
    if (job.value) {
        check(job.value->hours >= 0, "hours never negative");
        for (Language language : {Language::Unset, Language::German, Language::English}) {
            const QString line = JobLines::composeLine(*job.value, language, knownWidth);
            check(line.startsWith(job.value->name), "the line starts with the name");
        }
        // The writer ends the record at the first empty field, so only a full job round-trips.
        if (!job.value->name.isEmpty() && !job.value->folder.isEmpty() && job.value->hours > 0) {
            check(DataFiles::writeJob(f.output, *job.value), "job written");
            const std::optional<Job> back = DataFiles::readJob(f.output);
            check(back && *back == *job.value, "a written job reads back the same");
        }
    }

    const DataFiles::Read<Options> options = DataFiles::readOptionsFile(f.input);
    check(options.value.has_value() == (size <= std::size_t(DataFiles::kMaxFileSize)),
          "options read up to the bound");
    if (options.value) {
        check(options.value->countdownSeconds >= 0 && options.value->countdownSeconds <= kMaxCountdownSeconds,
              "countdown within 0 to 59");
        check(DataFiles::writeOptions(f.output, *options.value), "options written");
        const std::optional<Options> back = DataFiles::readOptions(f.output);
        check(back && *back == *options.value, "written options read back the same");
    }
    return 0;
}
