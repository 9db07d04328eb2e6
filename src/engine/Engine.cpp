// The platform-independent part of the engine: the age rule, the decision, the guard,
// the checks in front of a job and the trace.

#include "engine/Backend.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>

namespace engine {

int thresholdFromText(std::string_view thresholdText) {
    std::size_t i = 0;
    while (i < thresholdText.size() && (thresholdText[i] == ' ' || thresholdText[i] == '\t'))
        ++i;
    long long value = 0;
    for (; i < thresholdText.size() && thresholdText[i] >= '0' && thresholdText[i] <= '9'; ++i) {
        value = value * 10 + (thresholdText[i] - '0');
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

bool thresholdUsable(std::string_view thresholdText) {
    return thresholdText.find('\0') == std::string_view::npos && thresholdFromText(thresholdText) > 0;
}

std::int64_t ageSeconds(std::int64_t mtimeSeconds, std::int64_t nowSeconds) {
    if (mtimeSeconds < 0 && nowSeconds > INT64_MAX + mtimeSeconds)
        return INT64_MAX;
    if (mtimeSeconds > 0 && nowSeconds < INT64_MIN + mtimeSeconds)
        return INT64_MIN;
    return nowSeconds - mtimeSeconds;
}

bool oldEnough(std::int64_t mtimeSeconds, std::int64_t nowSeconds, int threshold) {
    return threshold < roundedAgeHours(ageSeconds(mtimeSeconds, nowSeconds));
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
    if (entry.arrivedDuringJob)
        return Verdict::KeepNewer;
    return oldEnough(entry.mtime, nowSeconds, threshold) ? Verdict::Delete : Verdict::KeepNewer;
}

// ---- Guard ----------------------------------------------------------------------------

namespace {

GuardStyle resolve(GuardStyle style) {
    if (style != GuardStyle::Native)
        return style;
#ifdef _WIN32
    return GuardStyle::Windows;
#else
    return GuardStyle::Posix;
#endif
}

// The components of path between separators, without "." and with ".." taking the previous
// one away (never above the root).
std::vector<std::string_view> components(std::string_view path, bool windows) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = i;
        while (j < path.size() && path[j] != '/' && !(windows && path[j] == '\\'))
            ++j;
        std::string_view part = path.substr(i, j - i);
        if (windows && part != "." && part != "..") {
            // Windows drops trailing dots and blanks: "C:\Windows." is C:\Windows.
            while (!part.empty() && (part.back() == '.' || part.back() == ' '))
                part.remove_suffix(1);
        }
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    return parts;
}

// "/a//b/./c/" is "/a/b/c". Empty for a path that is not absolute.
std::string normalPosix(std::string_view path) {
    if (path.empty() || path[0] != '/')
        return {};
    std::string out;
    for (std::string_view part : components(path, false)) {
        out += '/';
        out += part;
    }
    return out.empty() ? "/" : out;
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One spelling of a Windows path: small ASCII letters, "\" separators, no \\?\ prefix, no
// trailing separator but at a root ("c:\", "\\server\share"). Empty when not absolute.
std::string normalWindows(std::string_view path) {
    std::string p(path);
    for (char& c : p) {
        if (c == '/')
            c = '\\';
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    std::string_view rest = p;
    std::string root;
    if (rest.starts_with("\\\\?\\unc\\") || rest.starts_with("\\??\\unc\\"))
        rest = rest.substr(8), root = "\\\\";
    else if (rest.starts_with("\\\\?\\") || rest.starts_with("\\\\.\\") || rest.starts_with("\\??\\"))
        rest = rest.substr(4);
    else if (rest.starts_with("\\\\"))
        rest = rest.substr(2), root = "\\\\";
    std::vector<std::string_view> parts;
    if (root.empty()) {
        if (rest.size() < 3 || !isLetter(rest[0]) || rest[1] != ':' || rest[2] != '\\')
            return {};
        root = std::string(rest.substr(0, 3));
        parts = components(rest.substr(3), true);
    } else {
        parts = components(rest, true);
        if (parts.size() < 2)
            return {}; // "\\server" alone names no folder
        root += std::string(parts[0]) + "\\" + std::string(parts[1]);
        parts.erase(parts.begin(), parts.begin() + 2);
    }
    std::string out = root;
    for (std::string_view part : parts) {
        if (out.back() != '\\')
            out += '\\';
        out += part;
    }
    return out;
}

bool isWindowsRoot(const std::string& normal) {
    if (normal.size() == 3 && normal[1] == ':')
        return true; // "c:\"
    return normal.starts_with("\\\\") && std::count(normal.begin() + 2, normal.end(), '\\') == 1;
}

// The folder above a normalised Windows path, or the path itself at a root.
std::string windowsParent(const std::string& normal) {
    if (isWindowsRoot(normal))
        return normal;
    const std::size_t cut = normal.rfind('\\');
    return cut == 2 && normal[1] == ':' ? normal.substr(0, 3) : normal.substr(0, cut);
}

// The Windows system folders, normalised: the system folder, the Windows folder above it,
// Program Files, Program Files (x86) and ProgramData of its drive, and natively those the
// system reports.
std::vector<std::string> windowsSystemFolders(const GuardContext& context, bool nativeFolders) {
    std::vector<std::string> folders;
    const std::string system = normalWindows(context.systemDir);
    if (!system.empty()) {
        folders.push_back(system);
        folders.push_back(windowsParent(system));
        if (system[1] == ':') {
            const std::string drive = system.substr(0, 3);
            for (const char* name : {"program files", "program files (x86)", "programdata"})
                folders.push_back(drive + name);
        }
    }
    if (nativeFolders)
        for (const std::string& f : detail::nativeSystemFolders())
            if (std::string n = normalWindows(f); !n.empty())
                folders.push_back(std::move(n));
    return folders;
}

// The tops of the POSIX system trees; "lib" stands for every top folder whose name begins so.
constexpr std::string_view posixSystemTops[] = {"usr", "etc",  "boot", "bin", "sbin", "lib",
                                                "opt", "proc", "sys",  "dev", "run",  "var"};

bool within(std::string_view path, std::string_view top) {
    return path == top || (path.starts_with(top) && path.size() > top.size() && path[top.size()] == '/');
}

// A normalised absolute POSIX path: inside one of the system's trees?
bool inPosixSystemTree(const std::string& path) {
    if (path == "/" || path == "/root")
        return true;
    // The scratch and log areas people clean stay usable.
    if (within(path, "/var/tmp"))
        return false;
    if ((within(path, "/var/log") && path != "/var/log") ||
        (within(path, "/var/cache") && path != "/var/cache"))
        return false;
    const std::string_view first = std::string_view(path).substr(1, path.find('/', 1) - 1);
    for (std::string_view top : posixSystemTops)
        if (first == top || (top == "lib" && first.starts_with("lib")))
            return true;
    return false;
}

} // namespace

namespace detail {

std::vector<std::string> programFolders(const std::string& appPath, GuardStyle style) {
    if (appPath.empty())
        return {};
    const std::string sep = style == GuardStyle::Windows ? "\\" : "/";
    return {appPath, appPath + sep + "Ops", appPath + sep + "Jobs"};
}

GuardReason guardByText(const std::string& folder, const GuardContext& context, GuardStyle style,
                        bool nativeFolders) {
    if (style == GuardStyle::Windows) {
        const std::string f = normalWindows(folder);
        if (f.empty())
            return GuardReason::None;
        for (const std::string& p : programFolders(context.appPath, style))
            if (normalWindows(p) == f)
                return GuardReason::ProgramFolder;
        if (isWindowsRoot(f))
            return GuardReason::SystemFolder;
        for (const std::string& s : windowsSystemFolders(context, nativeFolders))
            if (s == f)
                return GuardReason::SystemFolder;
        return GuardReason::None;
    }
    const std::string f = normalPosix(folder);
    if (f.empty())
        return GuardReason::None;
    for (const std::string& p : programFolders(context.appPath, style))
        if (normalPosix(p) == f)
            return GuardReason::ProgramFolder;
    return inPosixSystemTree(f) ? GuardReason::SystemFolder : GuardReason::None;
}

std::vector<GuardedFolder> guardedFolders(const GuardContext& context) {
    const GuardStyle style = resolve(GuardStyle::Native);
    std::vector<GuardedFolder> folders;
    for (std::string& p : programFolders(context.appPath, style))
        folders.push_back({std::move(p), GuardReason::ProgramFolder});
    if (style == GuardStyle::Windows) {
        for (std::string& s : windowsSystemFolders(context, true))
            folders.push_back({std::move(s), GuardReason::SystemFolder});
    } else {
        folders.push_back({"/", GuardReason::SystemFolder});
        for (std::string_view top : posixSystemTops)
            folders.push_back({"/" + std::string(top), GuardReason::SystemFolder});
        for (const char* more : {"/lib32", "/lib64", "/libx32", "/root"})
            folders.push_back({more, GuardReason::SystemFolder});
    }
    return folders;
}

} // namespace detail

GuardReason guardReason(const std::string& folder, const GuardContext& context, GuardStyle style) {
    const bool native = style == GuardStyle::Native;
    const GuardReason byText = detail::guardByText(folder, context, resolve(style), native);
    if (byText != GuardReason::None || !native || !isAbsolutePath(folder))
        return byText;
    return detail::guardByIdentity(folder, context);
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

JobReport runJob(const std::string& folder, int thresholdHours, const GuardContext& context,
                 const RunOptions& options) {
    JobReport report;
    report.folder = folder;
    report.threshold = thresholdHours;
    report.toTrash = options.toTrash;
    if (folder.empty()) {
        report.skipReason = SkipReason::NoFolder;
    } else if (!isAbsolutePath(folder)) {
        report.skipReason = SkipReason::NotAbsolute;
    } else if (thresholdHours < 1) {
        report.skipReason = SkipReason::BadThreshold;
        report.skipDetail = "threshold \"" + std::to_string(thresholdHours) + "\"";
    } else if (const GuardReason g = detail::guardByText(folder, context, resolve(GuardStyle::Native), true);
               g != GuardReason::None) {
        report.skipReason = SkipReason::Refused;
        report.guard = g;
    } else {
        detail::runInFolder(folder, report.threshold, context, options, report);
    }
    report.skipped = report.skipReason != SkipReason::None;
    if (report.skipped)
        detail::traceSkip(report, options.jobLabel);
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
        return "the folder does not exist or is not a folder";
    case SkipReason::Unreadable:
        return "the folder cannot be read";
    case SkipReason::BadThreshold:
        return "the threshold is not a whole number of hours from 1 up";
    case SkipReason::UnsafePath:
        return "the way to the folder passes through another account's folder or link";
    case SkipReason::DamagedJobFile:
        return "the job file cannot be read";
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

void traceSkip(const JobReport& report, const std::string& jobLabel) {
    std::string line = jobLabel.empty() ? std::string("Scythorn: job skipped: \"")
                                        : "Scythorn: " + jobLabel + " skipped: \"";
    line += report.folder + "\": " + skipReasonText(report.skipReason);
    if (report.skipReason == SkipReason::Refused)
        line += std::string(" (") + guardReasonText(report.guard) + ")";
    if (!report.skipDetail.empty())
        line += ": " + report.skipDetail;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void traceFailure(const std::string& folder, const std::string& name, const std::string& reason, bool toTrash,
                  const std::string& jobLabel) {
    std::string line = "Scythorn: ";
    if (!jobLabel.empty())
        line += jobLabel + ": ";
    line += std::string(toTrash ? "not moved to the trash: \"" : "not deleted: \"") + folder + "\" \"" +
            name + "\": " + reason + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void addFailure(JobReport& report, const RunOptions& options, const std::string& name, std::string reason) {
    ++report.failed;
    traceFailure(report.folder, name, reason, report.toTrash, options.jobLabel);
    if (options.onFailed)
        options.onFailed(name, reason);
    if (report.failures.size() < options.maxFailures)
        report.failures.push_back(Failure{name, std::move(reason)});
}

void listingFailed(JobReport& report, std::string reason) {
    report.skipReason = SkipReason::Unreadable;
    report.skipDetail = std::move(reason);
    report.examined = 0;
    report.kept = {};
}

std::int64_t systemNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace detail

} // namespace engine
