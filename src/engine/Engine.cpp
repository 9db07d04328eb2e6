// The platform-independent part of the engine: the age rule, the decision, the guard,
// the checks in front of a job and the trace.

#include "engine/Backend.h"

#include <chrono>
#include <climits>
#include <cstdio>

namespace engine {

int thresholdFromText(std::string_view zeit) {
    std::size_t i = 0;
    while (i < zeit.size() && (zeit[i] == ' ' || zeit[i] == '\t'))
        ++i;
    long long value = 0;
    for (; i < zeit.size() && zeit[i] >= '0' && zeit[i] <= '9'; ++i) {
        value = value * 10 + (zeit[i] - '0');
        if (value > INT_MAX)
            return INT_MAX; // more hours than any file can be old: nothing is deleted
    }
    return static_cast<int>(value);
}

std::int64_t roundedAgeHours(std::int64_t ageSeconds) {
    // Work on the magnitude; both roundings are symmetric around zero.
    const bool negative = ageSeconds < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(ageSeconds) : std::uint64_t(ageSeconds);
    // Hundredths of an hour (36 s each), halves away from zero.
    const std::uint64_t hundredths = magnitude / 36 + (magnitude % 36 >= 18 ? 1 : 0);
    // Whole hours, halves to the even number.
    std::uint64_t hours = hundredths / 100;
    const std::uint64_t rest = hundredths % 100;
    if (rest > 50 || (rest == 50 && hours % 2 == 1))
        ++hours;
    const auto h = static_cast<std::int64_t>(hours); // at most 2^64 / 3600: fits
    return negative ? -h : h;
}

bool oldEnough(std::int64_t mtimeSeconds, std::int64_t nowSeconds, int threshold) {
    // Clamp instead of overflowing on absurd timestamps.
    std::int64_t age;
    if (mtimeSeconds < 0 && nowSeconds > INT64_MAX + mtimeSeconds)
        age = INT64_MAX;
    else if (mtimeSeconds > 0 && nowSeconds < INT64_MIN + mtimeSeconds)
        age = INT64_MIN;
    else
        age = nowSeconds - mtimeSeconds;
    return threshold < roundedAgeHours(age);
}

Verdict judge(const EntryState& entry, std::int64_t nowSeconds, int threshold) {
    switch (entry.kind) {
    case EntryKind::Folder:
        return Verdict::KeepFolder;
    case EntryKind::Symlink:
        return Verdict::KeepSymlink;
    case EntryKind::Other:
        return Verdict::KeepOtherKind;
    case EntryKind::Regular:
        break;
    }
    if (entry.otherFileSystem)
        return Verdict::KeepOtherFileSystem;
    if (entry.hidden)
        return Verdict::KeepHidden;
    if (entry.system)
        return Verdict::KeepSystem;
    if (entry.readOnly)
        return Verdict::KeepReadOnly;
    return oldEnough(entry.mtime, nowSeconds, threshold) ? Verdict::Delete : Verdict::KeepNewer;
}

// ---- Guard ----------------------------------------------------------------------------

namespace {

bool isSeparator(char c, GuardStyle style) {
    return c == '/' || (style == GuardStyle::Windows && c == '\\');
}

std::string withoutTrailingSeparators(std::string path, GuardStyle style) {
    // Keep a root: "/" and "C:\" stay as they are.
    const std::size_t keep = style == GuardStyle::Windows && path.size() >= 2 && path[1] == ':' ? 3 : 1;
    while (path.size() > keep && isSeparator(path.back(), style))
        path.pop_back();
    return path;
}

// The first n characters (code points) of a UTF-8 text.
std::string firstCharacters(const std::string& text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size() && count < n; ++count) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}

bool samePathWindows(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x == '/')
            x = '\\';
        if (y == '/')
            y = '\\';
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

constexpr const char* posixSystemFolders[] = {
    "/",    "/bin",  "/boot", "/dev", "/etc",     "/lib",     "/lib32",         "/lib64",    "/proc", "/root",
    "/run", "/sbin", "/sys",  "/usr", "/usr/bin", "/usr/lib", "/usr/local/bin", "/usr/sbin", "/var",
};

GuardStyle resolve(GuardStyle style) {
    if (style != GuardStyle::Native)
        return style;
#ifdef _WIN32
    return GuardStyle::Windows;
#else
    return GuardStyle::Posix;
#endif
}

std::vector<std::string> programFolders(const std::string& appPath, GuardStyle style) {
    if (appPath.empty())
        return {};
    const std::string app = withoutTrailingSeparators(appPath, style);
    const char sep = style == GuardStyle::Windows ? '\\' : '/';
    const std::string base = isSeparator(app.back(), style) ? app : app + sep;
    return {app, base + "Ops", base + "Jobs"};
}

} // namespace

GuardReason guardReason(const std::string& folder, const GuardContext& context, GuardStyle style) {
    style = resolve(style);
    if (style == GuardStyle::Windows) {
        const std::string& s = context.systemDir;
        if (!s.empty() &&
            (folder == s || folder == firstCharacters(s, 10) || folder == firstCharacters(s, 3)))
            return GuardReason::SystemFolder;
        const std::string f = withoutTrailingSeparators(folder, style);
        for (const std::string& p : programFolders(context.appPath, style))
            if (samePathWindows(f, p))
                return GuardReason::ProgramFolder;
        return GuardReason::None;
    }
    const std::string f = withoutTrailingSeparators(folder, style);
    for (const char* s : posixSystemFolders)
        if (f == s)
            return GuardReason::SystemFolder;
    for (const std::string& p : programFolders(context.appPath, style))
        if (f == p)
            return GuardReason::ProgramFolder;
    return GuardReason::None;
}

bool folderRefused(const std::string& folder, const GuardContext& context) {
    return guardReason(folder, context) != GuardReason::None;
}

GuardContext guardContextFor(std::string appPath) {
    return GuardContext{std::move(appPath), systemDirectory()};
}

bool isAbsolutePath(std::string_view folder) {
#ifdef _WIN32
    if (folder.size() >= 3 &&
        ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z')) &&
        folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/'))
        return true;
    return folder.size() >= 3 && (folder[0] == '\\' || folder[0] == '/') &&
           (folder[1] == '\\' || folder[1] == '/');
#else
    return !folder.empty() && folder[0] == '/';
#endif
}

// ---- Running a job --------------------------------------------------------------------

JobReport runJob(const std::string& folder, std::string_view zeit, const GuardContext& context,
                 const RunOptions& options) {
    JobReport report;
    report.folder = folder;
    report.threshold = thresholdFromText(zeit);
    if (folder.empty()) {
        report.skipReason = SkipReason::NoFolder;
    } else if (!isAbsolutePath(folder)) {
        report.skipReason = SkipReason::NotAbsolute;
    } else if (const GuardReason g = guardReason(folder, context); g != GuardReason::None) {
        report.skipReason = SkipReason::Refused;
        report.guard = g;
    } else {
        detail::runInFolder(folder, report.threshold, context, options, report);
    }
    report.skipped = report.skipReason != SkipReason::None;
    if (report.skipped)
        detail::traceSkip(report);
    return report;
}

const char* skipReasonText(SkipReason reason) {
    switch (reason) {
    case SkipReason::None:
        return "not skipped";
    case SkipReason::NoFolder:
        return "the job names no folder";
    case SkipReason::NotAbsolute:
        return "the folder is not a full path";
    case SkipReason::Refused:
        return "the folder is protected";
    case SkipReason::Missing:
        return "the folder does not exist, is not a folder or is a link";
    case SkipReason::Unreadable:
        return "the folder cannot be read";
    }
    return "";
}

const char* guardReasonText(GuardReason reason) {
    switch (reason) {
    case GuardReason::None:
        return "not protected";
    case GuardReason::SystemFolder:
        return "a system folder or the system drive";
    case GuardReason::ProgramFolder:
        return "the program's own folder";
    }
    return "";
}

const char* verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Delete:
        return "old enough";
    case Verdict::KeepNewer:
        return "not old enough";
    case Verdict::KeepHidden:
        return "hidden";
    case Verdict::KeepReadOnly:
        return "read-only";
    case Verdict::KeepSystem:
        return "system file";
    case Verdict::KeepSymlink:
        return "link";
    case Verdict::KeepFolder:
        return "folder";
    case Verdict::KeepOtherKind:
        return "not a regular file";
    case Verdict::KeepOtherFileSystem:
        return "on another file system";
    }
    return "";
}

namespace detail {

void countKept(KeptCounts& kept, Verdict verdict) {
    switch (verdict) {
    case Verdict::Delete:
        break;
    case Verdict::KeepNewer:
        ++kept.newer;
        break;
    case Verdict::KeepHidden:
        ++kept.hidden;
        break;
    case Verdict::KeepReadOnly:
        ++kept.readOnly;
        break;
    case Verdict::KeepSystem:
        ++kept.system;
        break;
    case Verdict::KeepSymlink:
        ++kept.symlink;
        break;
    case Verdict::KeepFolder:
        ++kept.subFolder;
        break;
    case Verdict::KeepOtherKind:
        ++kept.otherKind;
        break;
    case Verdict::KeepOtherFileSystem:
        ++kept.otherFileSystem;
        break;
    }
}

void traceSkip(const JobReport& report) {
    std::string line =
        "scythorn: job skipped: \"" + report.folder + "\": " + skipReasonText(report.skipReason);
    if (report.skipReason == SkipReason::Refused)
        line += std::string(" (") + guardReasonText(report.guard) + ")";
    if (!report.skipDetail.empty())
        line += ": " + report.skipDetail;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void traceFailure(const std::string& folder, const std::string& name, const std::string& reason) {
    const std::string line = "scythorn: not deleted: \"" + folder + "\" \"" + name + "\": " + reason + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void addFailure(JobReport& report, const RunOptions& options, const std::string& name, std::string reason) {
    ++report.failed;
    traceFailure(report.folder, name, reason);
    if (report.failures.size() < options.maxFailures)
        report.failures.push_back(Failure{name, std::move(reason)});
}

std::vector<GuardedFolder> guardedFolders(const GuardContext& context) {
    const GuardStyle style = resolve(GuardStyle::Native);
    std::vector<GuardedFolder> folders;
    if (style == GuardStyle::Windows) {
        if (!context.systemDir.empty()) {
            folders.push_back({context.systemDir, GuardReason::SystemFolder});
            folders.push_back({firstCharacters(context.systemDir, 10), GuardReason::SystemFolder});
            folders.push_back({firstCharacters(context.systemDir, 3), GuardReason::SystemFolder});
        }
    } else {
        for (const char* s : posixSystemFolders)
            folders.push_back({s, GuardReason::SystemFolder});
    }
    for (std::string& p : programFolders(context.appPath, style))
        folders.push_back({std::move(p), GuardReason::ProgramFolder});
    return folders;
}

std::int64_t systemNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace detail

} // namespace engine
