#pragma once
// The deletion engine: deletes the old ordinary files directly in one folder, or moves them
// into the user's trash (Linux: the freedesktop.org trash; Windows: the recycle bin).
// Plain C++ on the operating system's own calls (POSIX or Win32, chosen at compile time),
// without Qt, so it can be built and tested on its own on every platform.
//
// File names are bytes (std::string) from listing to deleting; on Windows they are UTF-8
// and converted to UTF-16 only at the system calls.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// ---- The age rule ---------------------------------------------------------------------

// The leading decimal number of a threshold text ("24", " 7", "12 hours"); leading blanks
// are skipped, an empty or non-numeric text is 0, an absurdly long number is clamped.
int thresholdFromText(std::string_view thresholdText);

// True when a job can run with this threshold text: it holds no NUL and its leading number
// is at least 1. A missing, empty, "0", negative or non-numeric threshold would make every
// file older than half an hour count as old, so such a job is skipped instead. Thresholds
// above 48 stay usable (they delete less).
bool thresholdUsable(std::string_view thresholdText);

// now - mtime in seconds, clamped to the range of the type instead of overflowing.
std::int64_t ageSeconds(std::int64_t mtimeSeconds, std::int64_t nowSeconds);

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
    // Changed, moved or linked into the folder after the job began (POSIX: its change time is
    // later): not part of the folder as the job found it, so it stays.
    bool arrivedDuringJob = false;
    std::int64_t mtime = 0; // last change, seconds since 1970-01-01 UTC
    std::int64_t size = 0;
};

enum class Verdict {
    Delete,
    KeepNewer,
    KeepHidden,
    KeepReadOnly,
    KeepSystem,
    KeepSymlink, // symbolic link; on Windows also a junction or other reparse point naming elsewhere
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

// Every name in folder but "." and "..", in the file system's order, without looking at the
// entries (hidden files, folders, links and the rest included). Empty when the folder cannot
// be read.
std::vector<std::string> listEntryNames(const std::string& folder);

// Every entry of folder but "." and "..", in the file system's order, each with whether
// listOrdinaryFiles would list it: both answers from one listing.
struct FolderEntry {
    std::string name;
    bool ordinaryFile = false;
};
std::vector<FolderEntry> listEntries(const std::string& folder);

// ---- The folder guard -----------------------------------------------------------------

// What the native guard compares a found folder with: the mount table (POSIX) and the
// identities of the guarded folders. Without it every judgement reads them afresh.
struct GuardFacts;

struct GuardContext {
    std::string appPath;   // the program's folder; it and its Ops and Jobs folders are refused
    std::string systemDir; // Windows: the system folder (systemDirectory()); unused elsewhere
    // Read at the first judgement that needs them and kept by this context and its copies.
    std::shared_ptr<GuardFacts> facts = nullptr;
};

// The context of this program: appPath as given, systemDir from systemDirectory().
GuardContext guardContextFor(std::string appPath);

// context, keeping the facts it reads from its first judgement on. For one run of several
// jobs: they delete files only and cannot change what the guard compares with, which costs
// each job more than listing a small folder when read again.
GuardContext keepingFacts(GuardContext context);

enum class GuardReason { None, SystemFolder, ProgramFolder };
// Which rules to apply: the native ones, or those of one platform (tests check both).
// Native also judges the folder the path leads to on this system, by identity; the other
// two judge the text alone.
enum class GuardStyle { Native, Windows, Posix };

// POSIX: "/" and the system's trees: everything under /usr, /etc, /boot, /bin, /sbin, /lib*,
// /opt, /proc, /sys, /dev, /run and /var, except /var/tmp and the folders below /var/log and
// /var/cache; also /root itself. "." and ".." and repeated separators are resolved first.
// Windows (letter case, "/" or "\", trailing separators and \\?\ prefixes aside): the root
// of every drive or share, the system folder, the Windows folder above it, Program Files,
// Program Files (x86) and ProgramData of the system drive (natively also those the system
// reports). Everywhere: the program's folder or its Ops or Jobs folder.
// Natively, a folder that exists is judged again as what it is: where its links lead, every
// place it is mounted (POSIX), its device and inode or volume and file number, so "//usr/lib",
// "/usr/../usr/lib", a link to /usr/lib or a bind mount of it, a junction to C:\Windows or
// C:\PROGRA~1 are refused alike.
GuardReason guardReason(const std::string& folder, const GuardContext& context,
                        GuardStyle style = GuardStyle::Native);
bool folderRefused(const std::string& folder, const GuardContext& context);

// GET_SYSTEM_DIR: the Windows system folder in UTF-8 (C:\WINDOWS\system32); empty elsewhere.
std::string systemDirectory();

// True for a full path: "/..." on POSIX; "X:\...", "X:/..." or "\\server\..." on Windows.
bool isAbsolutePath(std::string_view folder);

// ---- Running a job --------------------------------------------------------------------

struct PlannedFile {
    std::string name;
    std::int64_t mtime = 0;
    std::int64_t size = 0;
    // Moved to the trash: its name there (in the trash's files folder; Windows: in the
    // recycle bin). Empty for a file deleted.
    std::string trashName = {};
};

// One file of a batch about to be deleted. The name is valid until the batch is done.
struct FileToDelete {
    enum class Outcome {
        Pending, // not tried: the job was stopped first
        Deleted,
        Vanished, // gone already: not an error
        Failed,   // reported through onFailed too
    };
    std::string_view name;
    std::int64_t mtime = 0;
    std::int64_t size = 0;
    Outcome outcome = Outcome::Pending;
    std::string trashName = {}; // moved to the trash (RunOptions::toTrash): its name there
};

struct RunOptions {
    bool dryRun = false;       // judge every file, delete none, list the ones that would go
    bool collectNames = false; // real runs: also list the deleted names in the report
    // Move each file that would be deleted into the user's trash instead. A file that cannot
    // go there (no trash on its file system, a full disk, a name the trash cannot hold) is
    // kept and reported as a failure: it is never deleted instead, nor copied.
    bool toTrash = false;
    std::size_t maxFailures = 1000; // failures kept in the report (all are counted and traced)
    // The clock: seconds since 1970-01-01 UTC. Empty: the system clock.
    std::function<std::int64_t()> now;
    // Called once after the folder has been listed and before the first file is judged. POSIX
    // reads and handles a large folder in batches (a thousand names or so), so there it comes
    // after the first batch; a smaller folder is listed whole.
    std::function<void()> afterListing;
    // Called once the folder is open and judged safe, before it is listed, with the folder it
    // led to (links resolved).
    std::function<void(const std::string& resolvedFolder)> onOpened;
    // Real runs: called for each file right after it was deleted (or moved to the trash, then
    // with its name there), with its name, size and last change as judged (one call per file:
    // nothing is gathered, so memory stays flat).
    std::function<void(const PlannedFile&)> onDeleted;
    // Called for each failure, also beyond maxFailures: the name and the system's reason.
    std::function<void(const std::string& name, const std::string& reason)> onFailed;
    // Real runs delete in batches: every file of a batch is judged first, then beforeDeleting
    // gets them all before the first one goes (a record names them first, so no kill or power
    // loss can leave a deletion unnamed); afterDeleting gets the same list once the batch is
    // done, each file with its outcome.
    std::function<void(const std::vector<FileToDelete>&)> beforeDeleting;
    std::function<void(const std::vector<FileToDelete>&)> afterDeleting;
    // Looked at before each file: once it holds a value other than 0 the job stops after the
    // file at hand and says so (JobReport::interrupted). Set from a signal handler.
    const std::atomic<int>* stop = nullptr;
    // How the lines on the standard error stream name the job ("job 2 \"Downloads\""); empty:
    // by its folder alone.
    std::string jobLabel;
};

enum class SkipReason {
    None,
    NoFolder,     // the job names no folder
    NotAbsolute,  // not a full path
    Refused,      // a system folder or the program's own (see guardReason)
    Missing,      // does not exist or is not a folder; too many links on the way; on Windows
                  // also a folder that is a link or junction itself
    Unreadable,   // exists but cannot be opened or listed
    BadThreshold, // the threshold is below one hour
    UnsafePath,   // POSIX: on the way to the folder, a folder or link of one account leads into
                  // an entry of another, so that account could redirect the run
    // Never from runJob: the program could not read the job file itself.
    DamagedJobFile,
};

struct Failure {
    std::string name;
    std::string reason; // the system's description of the error
};

struct TrashedName {
    std::string name;      // in the job's folder
    std::string trashName; // in the trash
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
    // Where the folder led when the job started, links resolved ("/data/me/Downloads" for
    // the link "/home/me/Downloads"); empty when the job was skipped before it was opened.
    std::string resolvedFolder;
    int threshold = 0;
    bool skipped = false;
    SkipReason skipReason = SkipReason::None;
    GuardReason guard = GuardReason::None; // with SkipReason::Refused
    std::string skipDetail;                // the system's description, where there is one

    // The way the job worked (RunOptions::toTrash), and where its files went: the trash
    // folder (Linux: the one holding files and info, "/home/me/.local/share/Trash" or
    // "/media/usb/.Trash-1000"; Windows: the recycle bin's folder); empty until one went.
    bool toTrash = false;
    std::string trashFolder;

    // examined = deleted + trashed + wouldDelete.size() + kept.total() + vanished + failed +
    // untouched
    std::uint64_t examined = 0;
    std::uint64_t deleted = 0;
    std::uint64_t trashed = 0;  // moved to the trash
    std::uint64_t bytes = 0;    // the sizes of the files deleted or moved to the trash
    std::uint64_t vanished = 0; // gone before it could be judged or deleted: not an error
    std::uint64_t failed = 0;
    KeptCounts kept;
    // RunOptions::stop ended the job early; untouched: entries listed but neither judged nor
    // deleted because of that.
    bool interrupted = false;
    std::uint64_t untouched = 0;

    std::vector<std::string> deletedNames; // with RunOptions::collectNames
    std::vector<TrashedName> trashedNames; // with RunOptions::collectNames and toTrash
    std::vector<PlannedFile> wouldDelete;  // dry runs
    std::vector<Failure> failures;         // the first RunOptions::maxFailures
};

// Runs one job: deletes (or, in a dry run, lists) every ordinary file directly in folder
// that is older than thresholdHours (see oldEnough); a threshold below 1 skips the job
// (SkipReason::BadThreshold). The job file's text is read into the number where the job is
// read (thresholdFromText, thresholdUsable). The folder is resolved once, one component
// at a time (POSIX; links on the way are followed only where no other account could have
// placed them), opened once, and every entry is judged from its state right before it is
// deleted; links inside the folder are never followed. Writes one line to the standard
// error stream for each skipped job and each failure; never throws for file-system errors.
JobReport runJob(const std::string& folder, int thresholdHours, const GuardContext& context,
                 const RunOptions& options = {});

// Short English descriptions, for the trace and for messages built on a report.
const char* skipReasonText(SkipReason reason);
const char* guardReasonText(GuardReason reason);

} // namespace engine
