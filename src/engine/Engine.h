#pragma once
// The deletion engine: deletes the old ordinary files directly in one folder.
// Plain C++ on the operating system's own calls (POSIX or Win32, chosen at compile time),
// without Qt, so it can be built and tested on its own on every platform.
//
// File names are bytes (std::string) from listing to deleting; on Windows they are UTF-8
// and converted to UTF-16 only at the system calls.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// ---- The age rule ---------------------------------------------------------------------

// The leading decimal number of a threshold text ("24", " 7", "12 hours"); leading blanks
// are skipped, an empty or non-numeric text is 0, an absurdly long number is clamped.
int thresholdFromText(std::string_view zeit);

// H: the age in whole hours as the age rule counts it. Hundredths of an hour are rounded
// half away from zero, then whole hours half to even (24.50 h -> 24, 24.51 h -> 25,
// 1.50 h -> 2). Negative ages (files dated in the future) give H <= 0.
std::int64_t roundedAgeHours(std::int64_t ageSeconds);

// True when a file last changed at mtime is old enough at now: threshold < H.
// Both times are absolute (seconds since 1970-01-01 UTC), so daylight saving plays no part.
bool oldEnough(std::int64_t mtimeSeconds, std::int64_t nowSeconds, int threshold);

// ---- One entry, as it is now ----------------------------------------------------------

enum class EntryKind { Regular, Folder, Symlink, Other };

struct EntryState {
    EntryKind kind = EntryKind::Regular;
    bool hidden = false;          // Linux: name starts with "."; Windows: hidden attribute
    bool readOnly = false;        // Linux: owner-write bit clear; Windows: read-only attribute
    bool system = false;          // Windows: system attribute
    bool otherFileSystem = false; // not on the folder's own file system
    std::int64_t mtime = 0;       // last change, seconds since 1970-01-01 UTC
    std::int64_t size = 0;
};

enum class Verdict {
    Delete,
    KeepNewer,
    KeepHidden,
    KeepReadOnly,
    KeepSystem,
    KeepSymlink, // symbolic link, or on Windows any reparse point
    KeepFolder,
    KeepOtherKind, // FIFO, socket, device
    KeepOtherFileSystem,
};

// The one decision, shared by real runs and dry runs: is this entry to be deleted?
Verdict judge(const EntryState& entry, std::int64_t nowSeconds, int threshold);

// ---- Listing --------------------------------------------------------------------------

// The bare names of the ordinary files directly in folder, in the file system's order:
// regular files that are neither hidden, read-only nor system files; no folders, links,
// FIFOs, sockets or devices. A missing or unreadable folder gives an empty list.
std::vector<std::string> listOrdinaryFiles(const std::string& folder);

// ---- The folder guard -----------------------------------------------------------------

struct GuardContext {
    std::string appPath;   // the program's folder; it and its Ops and Jobs folders are refused
    std::string systemDir; // Windows: the system folder (systemDirectory()); unused elsewhere
};

// The context of this program: appPath as given, systemDir from systemDirectory().
GuardContext guardContextFor(std::string appPath);

enum class GuardReason { None, SystemFolder, ProgramFolder };
// Which rules to apply: the native ones, or those of one platform (tests check both).
enum class GuardStyle { Native, Windows, Posix };

// Windows: the folder equals, exactly and case-sensitively, the system folder, its first 10
// characters or its first 3 characters. Elsewhere: the folder is "/" or one of the system
// folders of the file-system hierarchy, compared exactly with trailing separators ignored.
// Everywhere: the program's folder or its Ops or Jobs folder (trailing separators ignored;
// on Windows without regard to letter case).
GuardReason guardReason(const std::string& folder, const GuardContext& context,
                        GuardStyle style = GuardStyle::Native);
bool folderRefused(const std::string& folder, const GuardContext& context);

// GET_SYSTEM_DIR: the Windows system folder in UTF-8 (C:\WINDOWS\system32); empty elsewhere.
std::string systemDirectory();

// True for a full path: "/..." on POSIX; "X:\...", "X:/..." or "\\server\..." on Windows.
bool isAbsolutePath(std::string_view folder);

// ---- Running a job --------------------------------------------------------------------

struct RunOptions {
    bool dryRun = false;            // judge every file, delete none, list the ones that would go
    bool collectNames = false;      // real runs: also list the deleted names in the report
    std::size_t maxFailures = 1000; // failures kept in the report (all are counted and traced)
    // The clock: seconds since 1970-01-01 UTC. Empty: the system clock.
    std::function<std::int64_t()> now;
    // Called once after the folder has been listed and before the first file is judged.
    std::function<void()> afterListing;
};

enum class SkipReason {
    None,
    NoFolder,    // the job names no folder
    NotAbsolute, // not a full path
    Refused,     // a system folder or the program's own (see guardReason)
    Missing,     // does not exist, is not a folder, or is a link / reparse point
    Unreadable,  // exists but cannot be opened or listed
};

struct PlannedFile {
    std::string name;
    std::int64_t mtime = 0;
    std::int64_t size = 0;
};

struct Failure {
    std::string name;
    std::string reason; // the system's description of the error
};

struct KeptCounts {
    std::uint64_t newer = 0;
    std::uint64_t hidden = 0;
    std::uint64_t readOnly = 0;
    std::uint64_t system = 0;
    std::uint64_t symlink = 0;
    std::uint64_t subFolder = 0;
    std::uint64_t otherKind = 0;
    std::uint64_t otherFileSystem = 0;
    std::uint64_t total() const {
        return newer + hidden + readOnly + system + symlink + subFolder + otherKind + otherFileSystem;
    }
};

struct JobReport {
    std::string folder;
    int threshold = 0;
    bool skipped = false;
    SkipReason skipReason = SkipReason::None;
    GuardReason guard = GuardReason::None; // with SkipReason::Refused
    std::string skipDetail;                // the system's description, where there is one

    // examined = deleted + wouldDelete.size() + kept.total() + vanished + failed
    std::uint64_t examined = 0;
    std::uint64_t deleted = 0;
    std::uint64_t vanished = 0; // gone before it could be judged or deleted: not an error
    std::uint64_t failed = 0;
    KeptCounts kept;

    std::vector<std::string> deletedNames; // with RunOptions::collectNames
    std::vector<PlannedFile> wouldDelete;  // dry runs
    std::vector<Failure> failures;         // the first RunOptions::maxFailures
};

// Runs one job: deletes (or, in a dry run, lists) every ordinary file directly in folder
// that is old enough for the threshold text zeit. The folder is opened once and every entry
// is judged from its state right before it is deleted. Writes one line to the standard
// error stream for each skipped job and each failure; never throws for file-system errors.
JobReport runJob(const std::string& folder, std::string_view zeit, const GuardContext& context,
                 const RunOptions& options = {});

// Short English descriptions, for the trace and for messages built on a report.
const char* skipReasonText(SkipReason reason);
const char* guardReasonText(GuardReason reason);
const char* verdictText(Verdict verdict);

} // namespace engine
