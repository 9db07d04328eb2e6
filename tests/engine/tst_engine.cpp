// Tests of the deletion engine. One table of cases (an entry, its age against a threshold,
// and what must become of it) runs on every back end: natively on Linux and, built with the
// Windows cross compiler, under Wine. Rows a platform cannot express are skipped aloud.

#include "Check.h"
#include "TestFs.h"
#include "engine/Backend.h"
#include "engine/Engine.h"
#include "engine/Trash.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <unistd.h>
#endif

using namespace engine;

namespace {

// All ages and clock values are whole seconds in 64 bits, so products such as 100 * kHour (360000)
// and the ten-years-in-the-future row (-315360000) are computed in int64 and never overflow an
// int.
constexpr std::int64_t kHour = 3600;
// Used only as the injected clock: build() stamps files with mtime = now - age from it and runJob
// reads it through RunOptions::now, so no case depends on the machine's real time.
constexpr std::int64_t kNow = 1750000000; // the injected clock of most cases
// Compared with the size the engine reports for planned, handed-over and trashed files, and with
// the size of a file found in the trash, so writeFile must produce exactly this many bytes.
constexpr std::size_t kSize = 17;         // bytes in every test file

// A few seconds of an age given in hundredths of an hour (36 s each).
constexpr std::int64_t hundredths(std::int64_t n) {
    // Example: hundredths(2450) = 88200 s and hundredths(2451) = 88236 s; the table's whole-second
    // ages 88217 and 88218 lie between these two and probe the first rounding step.
    return n * 36;
}

// Berlin: clocks go forward at 2024-03-31 02:00 and back at 2024-10-27 03:00.
constexpr std::int64_t kSpringNow = 1711852200; // 2024-03-31 04:30 CEST
// Each DST row carries its own now. runTogether leaves out every row whose now is not kNow, and
// checkDstRowsSpanAChange looks only at those rows.
constexpr std::int64_t kAutumnNow = 1729996200; // 2024-10-27 03:30 CET

// What build() places in the target folder for one case. Some kinds exist only on one platform
// (System on Windows, NonUtf8Name on POSIX), and build() then sets whyNot instead. The last four
// are altered by an afterListing callback between the engine's listing and its judgement of the
// entry.
enum class Entry {
    File,
    Hidden,
    ReadOnly,
    System,
    SubFolderWithOldFiles,
    LinkToOldFileOutside,
    LinkToFolderOutside,
    UnixLinkOutside,
    Fifo,
    NonUtf8Name,
    NonAsciiName,
    // Kept open by a testfs::HeldOpen for as long as its Built lives. The table expects a reported
    // failure for it, not a kept count.
    HeldOpen,
    Vanishing,
    ReplacedByLink,
    ReplacedByFolder,
    RenewedAfterListing,
};

// Deleted, Vanished and Failed match the report's deleted or trashed, vanished and failed
// counters. Every Kept value names one field of KeptCounts, which keptFor looks up, and isKept
// separates the two groups.
enum class Outcome {
    Deleted,
    KeptNewer,
    KeptHidden,
    KeptReadOnly,
    KeptSystem,
    KeptLink,
    KeptFolder,
    KeptOther,
    Vanished,
    Failed,
};

// One row of the table, run by runCase four times (dry and real, delete and trash) and, for
// threshold 24 at kNow, also together with its siblings by runTogether.
struct Case {
    const char* label;
    Entry entry;
    // Whole hours. In the rows an entry goes only when its age, rounded to whole hours, is above
    // this: 48 h at threshold 48 stays, 100 h at 48 goes, 100 h at 1000 stays.
    int threshold;
    std::int64_t age; // seconds before the clock's now
    Outcome outcome;
    // The clock for this row. Only the two DST rows override it, which lets runTogether put all
    // other rows of a threshold in one folder under one clock.
    std::int64_t now = kNow;
};

// The rows fix the rounding: the age is first rounded to hundredths of an hour, then to whole
// hours with halves going to the even hour, and only a result above the threshold deletes. 88217 s
// is 24.5047 h, so 24.50 h, then 24, and stays. 88218 s is 24.505 h, rounded up to 24.51 h, then
// 25, and goes. 2.50 h rounds to 2 and stays at 2, while 3.50 h rounds to 4 and goes at 3.
const Case cases[] = {
    {"24.49 h at threshold 24 stays", Entry::File, 24, hundredths(2449), Outcome::KeptNewer},
    {"24.50 h at threshold 24 stays", Entry::File, 24, hundredths(2450), Outcome::KeptNewer},
    {"24.51 h at threshold 24 goes", Entry::File, 24, hundredths(2451), Outcome::Deleted},
    {"24.5047 h is 24.50 h and stays", Entry::File, 24, 88217, Outcome::KeptNewer},
    {"24.5050 h is 24.51 h and goes", Entry::File, 24, 88218, Outcome::Deleted},
    {"1.49 h at threshold 1 stays", Entry::File, 1, hundredths(149), Outcome::KeptNewer},
    {"1.50 h at threshold 1 goes", Entry::File, 1, hundredths(150), Outcome::Deleted},
    {"2.50 h at threshold 2 stays (halves to even)", Entry::File, 2, hundredths(250), Outcome::KeptNewer},
    {"3.50 h at threshold 3 goes (halves to even)", Entry::File, 3, hundredths(350), Outcome::Deleted},
    {"48 h at threshold 48 stays", Entry::File, 48, 48 * kHour, Outcome::KeptNewer},
    {"100 h at threshold 48 goes", Entry::File, 48, 100 * kHour, Outcome::Deleted},
    {"changed just now stays at threshold 1", Entry::File, 1, 0, Outcome::KeptNewer},
    {"an hour in the future stays at threshold 1", Entry::File, 1, -kHour, Outcome::KeptNewer},
    {"threshold 1000 is usable: 100 h stays", Entry::File, 1000, 100 * kHour, Outcome::KeptNewer},
    {"threshold 49 is usable: 100 h goes", Entry::File, 49, 100 * kHour, Outcome::Deleted},
    {"ten years in the future stays", Entry::File, 1, -10 * 365 * 24 * kHour, Outcome::KeptNewer},
    {"old hidden file stays", Entry::Hidden, 24, 100 * kHour, Outcome::KeptHidden},
    {"old read-only file stays", Entry::ReadOnly, 24, 100 * kHour, Outcome::KeptReadOnly},
    {"old system file stays", Entry::System, 24, 100 * kHour, Outcome::KeptSystem},
    {"old sub-folder with old files stays whole", Entry::SubFolderWithOldFiles, 24, 100 * kHour,
     Outcome::KeptFolder},
    {"link to an old file outside: link and target stay", Entry::LinkToOldFileOutside, 24, 100 * kHour,
     Outcome::KeptLink},
    {"link to an outside folder of old files: all of it stays", Entry::LinkToFolderOutside, 24, 100 * kHour,
     Outcome::KeptLink},
    {"Unix link to an old file outside, shown by Wine as a file: link and target stay",
     Entry::UnixLinkOutside, 24, 100 * kHour, Outcome::KeptLink},
    {"old FIFO stays and nothing blocks", Entry::Fifo, 24, 100 * kHour, Outcome::KeptOther},
    {"old file whose name is not UTF-8 goes", Entry::NonUtf8Name, 24, 100 * kHour, Outcome::Deleted},
    {"old file with a non-ASCII name goes", Entry::NonAsciiName, 24, 100 * kHour, Outcome::Deleted},
    {"new file with a non-ASCII name stays", Entry::NonAsciiName, 24, kHour, Outcome::KeptNewer},
    {"old file held open without delete sharing is reported", Entry::HeldOpen, 24, 100 * kHour,
     Outcome::Failed},
    {"file gone between listing and deleting is no failure", Entry::Vanishing, 24, 100 * kHour,
     Outcome::Vanished},
    {"old file swapped for a link after listing: link and target stay", Entry::ReplacedByLink, 24,
     100 * kHour, Outcome::KeptLink},
    {"old file swapped for a folder after listing stays", Entry::ReplacedByFolder, 24, 100 * kHour,
     Outcome::KeptFolder},
    {"old file changed after listing stays", Entry::RenewedAfterListing, 24, 100 * kHour, Outcome::KeptNewer},
    {"spring DST: 2 h real, 3 h on the wall clock, stays at 2", Entry::File, 2, 2 * kHour, Outcome::KeptNewer,
     kSpringNow},
    {"autumn DST: 3 h real, 2 h on the wall clock, goes at 2", Entry::File, 2, 3 * kHour, Outcome::Deleted,
     kAutumnNow},
};

// ---- Building one case's entry --------------------------------------------------------

struct Built {
    std::string name;                    // the entry in the target folder
    std::vector<std::string> mustRemain; // further paths that must survive whatever happens
    // Holds the file open for as long as this Built lives. runCase keeps it on the stack through
    // runJob, and runTogether keeps it in its vector through both runs.
    std::unique_ptr<testfs::HeldOpen> held;
    std::string vanishPath;             // removed between listing and judging
    std::function<void()> afterListing; // changes the entry between listing and judging
    std::string whyNot;                 // non-empty: this platform cannot build the case
};

// Creates one case's entry in target, and anything it leads to in outside, with mtime = c.now -
// c.age, and returns the entry's name in b.name. index only keeps names apart within a shared
// folder. Failures never throw: they land in whyNot, which every caller checks before running the
// engine, so a half-built entry can remain on disk.
Built build(const Case& c, int index, const std::string& target, const std::string& outside) {
    Built b;
    // Example: the row an hour in the future has age -3600, so its mtime is 3600 s past the row's
    // now. A 100 h row at kNow gets kNow - 360000.
    const std::int64_t mtime = c.now - c.age;
    std::string base = "case" + std::to_string(index);
    // Captures b by reference: a failed write or time stamp records whyNot, but the path is still
    // returned, so the attribute steps after it still run and may replace whyNot with their own
    // reason.
    auto plainFile = [&](const std::string& name) {
        const std::string path = testfs::join(target, name);
        if (!testfs::writeFile(path, kSize) || !testfs::setMtime(path, mtime))
            b.whyNot = "cannot create " + path;
        return path;
    };
    switch (c.entry) {
    case Entry::File:
        b.name = base + ".log";
        plainFile(b.name);
        break;
    case Entry::Hidden: {
#ifdef _WIN32
        b.name = base + "-hidden.log";
        const std::string path = plainFile(b.name);
        if (!testfs::setHidden(path))
            b.whyNot = "cannot set the hidden attribute";
#else
        // On POSIX there is no hidden attribute: the leading dot is what makes this file hidden
        // for the case.
        b.name = "." + base + "-hidden.log";
        plainFile(b.name);
#endif
        break;
    }
    case Entry::ReadOnly: {
        b.name = base + "-readonly.log";
        const std::string path = plainFile(b.name);
        if (!testfs::setReadOnly(path))
            b.whyNot = "cannot make a file read-only";
        break;
    }
    case Entry::System: {
#ifdef _WIN32
        b.name = base + "-system.log";
        const std::string path = plainFile(b.name);
        if (!testfs::setSystem(path))
            b.whyNot = "cannot set the system attribute";
#else
        // No name is set and nothing is created, so runTogether has no file to remove for this row
        // on POSIX.
        b.whyNot = "no system attribute on this platform";
#endif
        break;
    }
    case Entry::SubFolderWithOldFiles: {
        b.name = base + "-sub";
        const std::string sub = testfs::join(target, b.name);
        const std::string inner = testfs::join(sub, "old-inside.log");
        // The folder's own time is set last: creating old-inside.log in it changes the folder's
        // modification time, so stamping it earlier would leave the folder young.
        if (!testfs::makeFolder(sub) || !testfs::writeFile(inner, kSize) || !testfs::setMtime(inner, mtime) ||
            !testfs::setMtime(sub, mtime))
            b.whyNot = "cannot create a sub-folder";
        // The file inside must survive every run, showing that the job never descends into a
        // sub-folder, however old it is.
        b.mustRemain.push_back(inner);
        break;
    }
    case Entry::LinkToOldFileOutside: {
        // The link carries a .log name like a deletable file, so only its kind can keep it.
        b.name = base + "-link.log";
        const std::string outer = testfs::join(outside, base + "-target.log");
        if (!testfs::writeFile(outer, kSize) || !testfs::setMtime(outer, mtime)) {
            b.whyNot = "cannot create the link's target";
            break;
        }
        const std::string link = testfs::join(target, b.name);
        const std::string why = testfs::makeSymlink(outer, link);
        if (!why.empty()) {
            b.whyNot = "cannot create a symbolic link: " + why;
            break;
        }
        // The result is ignored: where a link has no time of its own the case must still run, and
        // the link is old through its target anyway.
        testfs::setMtime(link, mtime); // the link's own time, where it has one
        b.mustRemain.push_back(outer);
        break;
    }
    case Entry::LinkToFolderOutside: {
        b.name = base + "-folder-link";
        const std::string outer = testfs::join(outside, base + "-folder");
        const std::string inner = testfs::join(outer, "old-inside.log");
        if (!testfs::makeFolder(outer) || !testfs::writeFile(inner, kSize) ||
            !testfs::setMtime(inner, mtime)) {
            b.whyNot = "cannot create the link's folder";
            break;
        }
        const std::string why = testfs::makeFolderSymlink(outer, testfs::join(target, b.name));
        if (!why.empty()) {
            b.whyNot = "cannot create a folder link: " + why;
            break;
        }
        // Both the outside folder and the old file in it must remain, so the engine must neither
        // delete the link nor follow it into the folder.
        b.mustRemain.push_back(outer);
        b.mustRemain.push_back(inner);
        break;
    }
    case Entry::UnixLinkOutside: {
        b.name = base + "-unix-link.log";
        const std::string outer = testfs::join(outside, base + "-unix-target.log");
        if (!testfs::writeFile(outer, kSize) || !testfs::setMtime(outer, mtime)) {
            b.whyNot = "cannot create the link's target";
            break;
        }
        // makeUnixSymlink's reason is complete on its own, so it is stored without a prefix.
        const std::string why = testfs::makeUnixSymlink(outer, testfs::join(target, b.name));
        if (!why.empty()) {
            b.whyNot = why;
            break;
        }
        b.mustRemain.push_back(outer);
        break;
    }
    case Entry::Fifo: {
        b.name = base + "-fifo";
        const std::string path = testfs::join(target, b.name);
        const std::string why = testfs::makeFifo(path);
        if (!why.empty()) {
            b.whyNot = "cannot create a FIFO: " + why;
            break;
        }
        // The result is ignored: the row only needs the FIFO to exist, and the time, where it can
        // be set, makes it as old as the other old entries.
        testfs::setMtime(path, mtime);
        break;
    }
    case Entry::NonUtf8Name:
#ifdef _WIN32
        // Windows gets no row here; the reason is reported once as a skip.
        b.whyNot = "Windows names are UTF-16; a UTF-8 interface has no invalid name to give";
#else
        // On POSIX a name is any byte string, so the engine must list, judge and delete this name
        // as the bytes given, without converting it.
        b.name = base + "-\xff\xfe-latin1-\xe9t\xe9.log";
        plainFile(b.name);
#endif
        break;
    case Entry::NonAsciiName:
        // The literal is split after \x9f because a hex escape absorbs every hex digit that
        // follows it: written as one literal, the 'e' would join that escape and the name's bytes
        // would change.
        b.name = base + "-Gr\xc3\xbc\xc3\x9f"
                        "e-\xe6\x97\xa5\xe6\x9c\xac-\xf0\x9f\x93\x84.log";
        plainFile(b.name);
        break;
    case Entry::HeldOpen: {
        b.name = base + "-held.log";
        const std::string path = plainFile(b.name);
        std::string why;
        // holdOpen returns null and writes its reason into why when the file cannot be held. That
        // reason becomes the skip message as it is.
        b.held = testfs::holdOpen(path, why);
        if (!b.held)
            b.whyNot = why;
        break;
    }
    case Entry::Vanishing:
        b.name = base + "-vanishing.log";
        // vanishPath marks an entry that is gone before the engine acts on it. runTogether uses it
        // to expect the file absent afterwards and to leave it out of its existence checks.
        b.vanishPath = plainFile(b.name);
        // Captures the path by value: the lambda runs inside runJob, after build() has returned
        // and the Built has been moved.
        b.afterListing = [path = b.vanishPath] { testfs::removeFile(path); };
        break;
    case Entry::ReplacedByLink: {
        b.name = base + "-swapped-for-link.log";
        const std::string path = plainFile(b.name);
        const std::string outer = testfs::join(outside, base + "-swap-target.log");
        // A throwaway link tests whether links can be made here at all. The real swap happens
        // inside afterListing, where a failure could no longer turn the case into a skip.
        const std::string probe = testfs::join(outside, base + "-probe");
        testfs::writeFile(outer, kSize);
        testfs::setMtime(outer, mtime);
        const std::string why = testfs::makeSymlink(outer, probe);
        if (!why.empty()) {
            b.whyNot = "cannot create a symbolic link: " + why;
            break;
        }
        testfs::removeFile(probe);
        // The link's target is old, so it must survive to show that the engine did not delete
        // through the link it found in place of the file.
        b.mustRemain.push_back(outer);
        // Replaces the listed regular file with a link carrying the same old time. Whatever the
        // engine learned from the listing is stale when it judges the entry, and only a fresh look
        // finds the link.
        b.afterListing = [path, outer, mtime] {
            testfs::removeFile(path);
            testfs::makeSymlink(outer, path);
            testfs::setMtime(path, mtime);
        };
        break;
    }
    case Entry::ReplacedByFolder: {
        b.name = base + "-swapped-for-folder";
        const std::string path = plainFile(b.name);
        // The listed file becomes an old folder at the same name. A job that trusted its listing
        // would try to delete a folder it must keep.
        b.afterListing = [path, mtime] {
            testfs::removeFile(path);
            testfs::makeFolder(path);
            testfs::setMtime(path, mtime);
        };
        break;
    }
    case Entry::RenewedAfterListing: {
        b.name = base + "-renewed.log";
        const std::string path = plainFile(b.name);
        // Stamps the file with the row's now after listing: it was 100 h old when listed and has
        // age 0 when judged, so it must be kept as newer. The engine has to read the time again
        // before deleting.
        b.afterListing = [path, now = c.now] { testfs::setMtime(path, now); };
        break;
    }
    }
    return b;
}

// Returns the KeptCounts field that a Kept outcome should raise. Deleted, Vanished and Failed give
// 0; runCase asks only for Kept outcomes, in its default branch.
std::uint64_t keptFor(const KeptCounts& k, Outcome o) {
    switch (o) {
    case Outcome::KeptNewer:
        return k.newer;
    case Outcome::KeptHidden:
        return k.hidden;
    case Outcome::KeptReadOnly:
        return k.readOnly;
    case Outcome::KeptSystem:
        return k.system;
    case Outcome::KeptLink:
        return k.symlink;
    case Outcome::KeptFolder:
        return k.subFolder;
    case Outcome::KeptOther:
        return k.otherKind;
    default:
        return 0;
    }
}

// Used as a guard in runCase's default branch: reaching it with a non-kept outcome means the
// switch there does not cover that outcome.
bool isKept(Outcome o) {
    return o != Outcome::Deleted && o != Outcome::Vanished && o != Outcome::Failed;
}

// Set once in main from makeTempRoot. Every folder the tests create lies below it, and main
// removes the whole tree at the end.
std::string gRoot;
// Only freshFolder changes this, giving run1, run2 and so on, so no two runs ever share a folder.
int gFolderCount = 0;
// True only after useTimeZone succeeded on POSIX. It stays false on Windows, so the DST span check
// always skips there.
bool gTimeZoneSet = false;

// A fresh target folder with a sibling for things outside it.
std::string freshFolder(std::string& outside) {
    // The pre-increment gives each call its own runN folder, so cases built with the same index
    // under a different Way or a different run never meet each other's files.
    const std::string dir = testfs::join(gRoot, "run" + std::to_string(++gFolderCount));
    testfs::makeFolder(dir);
    // outside is a sibling of target, so anything placed there is beyond the job's folder, and a
    // link leading there leaves it.
    outside = testfs::join(dir, "outside");
    testfs::makeFolder(outside);
    const std::string target = testfs::join(dir, "target");
    testfs::makeFolder(target);
    return target;
}

// The program folder is gRoot/app and the system directory is the engine's own. testNativeGuard
// and testSkippedJobs create app with its Jobs and Ops folders, so those are refused as the
// program's.
GuardContext testContext() {
    return GuardContext{testfs::join(gRoot, "app"), systemDirectory()};
}

// Every examined entry must land in exactly one bucket. The sum has to equal examined for every
// run checked here: dry, real, interrupted, and with files arriving during the run.
std::uint64_t accounted(const JobReport& r) {
    return r.deleted + r.trashed + r.wouldDelete.size() + r.kept.total() + r.vanished + r.failed +
           r.untouched;
}

// ---- The trash ------------------------------------------------------------------------

// How a job gets rid of a file: every row of the table runs both ways.
enum class Way { Delete, Trash };

// Appended to context and skip labels, so the trash runs of a row can be told from its delete
// runs.
const char* wayText(Way way) {
    return way == Way::Trash ? " (to the trash)" : "";
}

// POSIX: the home trash of the tests, in the test root ($XDG_DATA_HOME points there), so
// nothing of the user's own trash is touched. Windows: the recycle bin.
std::string gDataHome;
// Follows gDataHome, not the current XDG_DATA_HOME. Tests that point XDG_DATA_HOME elsewhere build
// their own trash path from the folder they set.
std::string homeTrash() {
    return testfs::join(gDataHome, "Trash");
}

// Counts every entry, hidden ones, links and folders included, since listEntryNames lists them
// all. A missing folder counts 0, as testListOrdinaryFiles expects of listEntryNames.
std::size_t entriesIn(const std::string& folder) {
    return listEntryNames(folder).size();
}

// What the trash holds: files and info entries (POSIX; Windows has no view of its bin here).
struct TrashCount {
    // Entries in the trash's files folder.
    std::size_t files = 0;
    // Entries in the trash's info folder. Kept apart from files, so a stray info entry without its
    // file shows as a mismatch.
    std::size_t info = 0;
    bool operator==(const TrashCount&) const = default;
};
// Before any file has gone to the trash, both folders are missing and both counts are 0, so a
// count taken first is a valid baseline.
TrashCount countTrash(const std::string& trash) {
    return TrashCount{entriesIn(testfs::join(trash, "files")), entriesIn(testfs::join(trash, "info"))};
}

#ifndef _WIN32
// Turns each %XX into the byte with that hex value and copies every other character. Used to
// compare the trash info's Path with the original path and to run the escaping rows of
// testTrashInfoPath backwards.
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // i + 2 < size holds only when two characters follow the %; a % nearer the end is copied
        // unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            // Example: "%20" reads 0x20, the blank, and the index then steps over the two hex
            // digits.
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}
#endif

// Windows: why this system's recycle bin cannot be used (Wine has no shell file operation);
// the trash way then must keep every file and say so. Empty where it can be used.
std::string gRecycleBinMissing;

// One file in the trash as the freedesktop.org trash defines it: files/<trash name> with
// the file's bytes and times, info/<trash name>.trashinfo naming where it was (originalPath:
// full, or relative to the top of its file system) and when it went (local time).
void checkInTrash(const std::string& trash, const std::string& trashName, const std::string& originalPath,
                  std::int64_t mtime, std::int64_t now) {
#ifdef _WIN32
    (void)trash, (void)trashName, (void)originalPath, (void)mtime, (void)now;
#else
    testfs::EntryFacts f;
    // The stored file must keep the old file's size and modification time, and be a regular file,
    // not a link or a folder.
    CHECK(testfs::facts(testfs::join(testfs::join(trash, "files"), trashName), f));
    CHECK_EQ(f.size, std::int64_t(kSize));
    CHECK_EQ(f.mtime, mtime);
    CHECK(!f.link && !f.folder);
    std::string info;
    CHECK(testfs::readFile(testfs::join(testfs::join(trash, "info"), trashName + ".trashinfo"), info));
    // The key includes the newline before Path=, so it matches only at the start of a line, never
    // inside another key or value.
    const std::string pathKey = "\nPath=";
    const std::size_t at = info.find(pathKey);
    // at points at the newline before Path=, so the search for the line's end starts just after
    // it. When the key is missing, end stays npos as well.
    const std::size_t end = at == std::string::npos ? at : info.find('\n', at + 1);
    CHECK(info.starts_with("[Trash Info]\n"));
    CHECK(at != std::string::npos && end != std::string::npos);
    // Both positions feed substr below, so the checks stop here once the missing key has been
    // recorded as a failure.
    if (at == std::string::npos || end == std::string::npos)
        return;
    const std::string escaped = info.substr(at + pathKey.size(), end - at - pathKey.size());
    // Only URL-safe characters stand unescaped; the rest decodes to the name's bytes.
    CHECK(std::all_of(escaped.begin(), escaped.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("-._~/%").find(c) != std::string_view::npos;
    }));
    CHECK_EQ(percentDecoded(escaped), originalPath);
    // Everything after the Path line must be exactly one DeletionDate line in local time followed
    // by the final newline. Path must therefore come directly before DeletionDate, and no other
    // key may follow.
    CHECK_EQ(info.substr(end), "\nDeletionDate=" + testfs::localDateTime(now) + "\n");
    // The trash and its files and info folders must all be folders with no permission bits for
    // group or others. The empty string stands for the trash itself.
    for (const char* folder : {"", "files", "info"}) {
        const std::string path = *folder ? testfs::join(trash, folder) : trash;
        CHECK(testfs::facts(path, f) && f.folder && (f.mode & 077) == 0);
    }
#endif
}

// ---- The case table, one entry per folder, dry and real -------------------------------

void runCase(const Case& c, int index, bool dryRun, Way way) {
    std::string outside;
    const std::string target = freshFolder(outside);
    Built b = build(c, index, target, outside);
    // Each row runs four times (dry and real, delete and trash). The skip is reported only on the
    // first of them, so it shows once per row.
    if (!b.whyNot.empty()) {
        if (dryRun && way == Way::Delete)
            check::skip(c.label, b.whyNot);
        return;
    }
    // Names the row, the mode and the Way in every failing check until it is cleared at the end.
    check::context = std::string(c.label) + (dryRun ? " (dry run)" : "") + wayText(way);
    const bool toTrash = way == Way::Trash;
    // Counted before the run, so the checks below can prove that nothing went to the trash and no
    // info file was left behind.
    const TrashCount trashBefore = countTrash(homeTrash());
    RunOptions options;
    options.dryRun = dryRun;
    options.toTrash = toTrash;
    options.collectNames = true;
    // Captures c by reference, which holds because c lives in the static case table.
    options.now = [&c] { return c.now; };
    // Copied from Built. It is empty for rows with nothing to change, and the engine is expected
    // to run only what is set.
    options.afterListing = b.afterListing;
    std::vector<PlannedFile> handedOver;
    std::vector<std::string> opened;
    // Collected rather than checked inside, so the check below can demand exactly one call, with
    // the folder the report names as resolved.
    options.onOpened = [&opened](const std::string& resolved) { opened.push_back(resolved); };
    options.onDeleted = [&handedOver](const PlannedFile& f) { handedOver.push_back(f); };

    // The folder, the threshold and the guard context are those of a real job; only the clock and
    // the callbacks are the test's.
    const JobReport r = runJob(target, c.threshold, testContext(), options);
    const std::string path = testfs::join(target, b.name);

    CHECK(!r.skipped);
    CHECK_EQ(r.toTrash, toTrash);
    CHECK(opened == std::vector<std::string>{r.resolvedFolder});
    CHECK_EQ(r.threshold, c.threshold);
    // A fresh target holds only this row's entry, since outside is a sibling and not inside it, so
    // exactly one entry is examined.
    CHECK_EQ(r.examined, 1u);
    CHECK_EQ(accounted(r), r.examined);
    // Paths outside the entry (link targets, files inside sub-folders) must survive every run,
    // whatever the outcome.
    for (const std::string& p : b.mustRemain)
        CHECK(testfs::exists(p));

    Outcome expected = c.outcome;
    // A missing recycle bin must make a trash run keep the file and report it, never delete it
    // instead. That outcome is then checked as Failed.
    if (toTrash && !dryRun && expected == Outcome::Deleted && !gRecycleBinMissing.empty())
        expected = Outcome::Failed; // kept, never deleted instead
    switch (expected) {
    case Outcome::Deleted:
        CHECK_EQ(r.kept.total(), 0u);
        CHECK_EQ(r.failed, 0u);
        // A dry run plans the file in wouldDelete with the name, time and size it found, and
        // leaves the file where it is.
        if (dryRun) {
            CHECK(testfs::exists(path));
            CHECK_EQ(r.deleted, 0u);
            CHECK_EQ(r.wouldDelete.size(), 1u);
            if (r.wouldDelete.size() == 1) {
                CHECK_EQ(r.wouldDelete[0].name, b.name);
                // The planned mtime must be what build() stamped, c.now - c.age, not a time read
                // after the file was touched.
                CHECK_EQ(r.wouldDelete[0].mtime, c.now - c.age);
                CHECK_EQ(r.wouldDelete[0].size, std::int64_t(kSize));
            }
        } else {
            CHECK(!testfs::exists(path));
            // A trash run counts trashed, not deleted, and leaves deletedNames empty; the file
            // appears in trashedNames instead.
            CHECK_EQ(r.deleted, toTrash ? 0u : 1u);
            CHECK_EQ(r.trashed, toTrash ? 1u : 0u);
            CHECK(r.deletedNames ==
                  (toTrash ? std::vector<std::string>{} : std::vector<std::string>{b.name}));
            // The record gets the file's name, size and last change as it goes.
            CHECK_EQ(handedOver.size(), 1u);
            if (handedOver.size() == 1) {
                CHECK_EQ(handedOver[0].name, b.name);
                CHECK_EQ(handedOver[0].mtime, c.now - c.age);
                CHECK_EQ(handedOver[0].size, std::int64_t(kSize));
                // trashName is filled only when the file went to the trash and stays empty for a
                // plain delete.
                CHECK_EQ(handedOver[0].trashName.empty(), !toTrash);
            }
            if (toTrash) {
                CHECK_EQ(r.trashedNames.size(), 1u);
                if (r.trashedNames.size() == 1 && handedOver.size() == 1) {
                    CHECK_EQ(r.trashedNames[0].name, b.name);
                    CHECK_EQ(r.trashedNames[0].trashName, handedOver[0].trashName);
#ifndef _WIN32
                    // Only the POSIX trash has a folder the test can look into; the Windows
                    // recycle bin is not inspected here.
                    CHECK_EQ(r.trashFolder, homeTrash());
                    CHECK_EQ(countTrash(homeTrash()).files, trashBefore.files + 1);
                    CHECK_EQ(countTrash(homeTrash()).info, trashBefore.info + 1);
                    // The original path is built from resolvedFolder, the folder as the engine
                    // opened it, not from target as the test spelt it.
                    checkInTrash(homeTrash(), handedOver[0].trashName, r.resolvedFolder + "/" + b.name,
                                 c.now - c.age, c.now);
#endif
                }
            }
        }
        break;
    // A file gone between listing and deleting counts as vanished, never as failed, and is neither
    // deleted nor planned.
    case Outcome::Vanished:
        CHECK_EQ(r.vanished, 1u);
        CHECK_EQ(r.failed, 0u);
        CHECK(r.failures.empty());
        CHECK_EQ(r.deleted, 0u);
        CHECK(r.wouldDelete.empty());
        break;
    case Outcome::Failed:
        // The file must still exist, and the single failure must name it with a non-empty reason.
        CHECK(testfs::exists(path));
        CHECK_EQ(r.failed, 1u);
        CHECK_EQ(r.deleted, 0u);
        CHECK(r.wouldDelete.empty());
        CHECK_EQ(r.failures.size(), 1u);
        if (!r.failures.empty()) {
            CHECK_EQ(r.failures[0].name, b.name);
            CHECK(!r.failures[0].reason.empty());
            // Only when a trash row was turned into Failed above must the reason be exactly the
            // recycle bin's own message.
            if (expected != c.outcome)
                CHECK_EQ(r.failures[0].reason, gRecycleBinMissing);
        }
        break;
    default:
        // Only Kept outcomes reach this branch; the entry stays, and exactly one KeptCounts field,
        // the one for this outcome, reads 1.
        CHECK(isKept(c.outcome));
        CHECK(testfs::exists(path));
        CHECK_EQ(r.deleted, 0u);
        CHECK(r.wouldDelete.empty());
        CHECK_EQ(r.failed, 0u);
        CHECK_EQ(keptFor(r.kept, c.outcome), 1u);
        CHECK_EQ(r.kept.total(), 1u);
        break;
    }
    // Anything that did not really go (every dry run included) was never handed to onDeleted, and
    // the trash holds exactly what it held before, info entries included.
    if (expected != Outcome::Deleted || dryRun) {
        CHECK(handedOver.empty());
        CHECK_EQ(r.trashed, 0u);
        CHECK(r.trashedNames.empty());
        // Nothing went to the trash, and nothing was left behind in it (no stray info file).
        CHECK(countTrash(homeTrash()) == trashBefore);
    }
    check::context.clear();
}

// All rows of one threshold in one folder: the dry run lists exactly what the real run
// with the same clock then deletes, and deletes nothing itself.
void runTogether(int threshold, Way way) {
    // With no usable recycle bin, every file of the trash run would be kept and reported, and the
    // comparison with the dry run would prove nothing, so it is skipped aloud.
    if (way == Way::Trash && !gRecycleBinMissing.empty()) {
        check::skip("all rows in one folder (to the trash)", gRecycleBinMissing);
        return;
    }
    std::string outside;
    const std::string target = freshFolder(outside);
    std::vector<Built> built;
    std::set<std::string> expected;
    std::vector<std::function<void()>> changes;
    int index = 0;
    for (const Case& c : cases) {
        ++index;
        // Only rows of this threshold at kNow share the folder: one run has one clock, so the DST
        // rows are left out.
        if (c.threshold != threshold || c.now != kNow)
            continue;
        // index counts every row of the table, as in main, so names stay unique within the shared
        // folder.
        Built b = build(c, index, target, outside);
        if (!b.whyNot.empty()) {
            // A row that failed part way may have left its file behind. It is removed, or the
            // engine would examine, and perhaps delete, an entry that no row expects.
            if (!b.name.empty())
                testfs::removeFile(testfs::join(target, b.name));
            continue; // skipped aloud by the single runs
        }
        if (c.outcome == Outcome::Deleted)
            expected.insert(b.name);
        // Collected separately from built, so a single afterListing can run them all inside each
        // of the two runs.
        if (b.afterListing)
            changes.push_back(b.afterListing);
        // Moved into built, so HeldOpen handles stay open through both runs below.
        built.push_back(std::move(b));
    }
    check::context = "all rows of threshold " + std::to_string(threshold) + " in one folder" + wayText(way);
    RunOptions options;
    options.toTrash = way == Way::Trash;
    options.now = [] { return kNow; };
    options.collectNames = true;
    // Captures changes by reference and runs every row's change once per run, in the order the
    // rows were built.
    options.afterListing = [&] {
        for (const auto& change : changes)
            change();
    };

    options.dryRun = true;
    // The dry run also triggers afterListing, so after it every change has already been made to
    // the folder.
    const JobReport dry = runJob(target, threshold, testContext(), options);
    std::set<std::string> planned;
    for (const PlannedFile& f : dry.wouldDelete)
        planned.insert(f.name);
    CHECK(planned == expected);
    // Prints the difference between the two sets, so a failed check names the rows at fault.
    for (const std::string& n : planned)
        if (!expected.count(n))
            std::printf("     unexpected: %s\n", n.c_str());
    for (const std::string& n : expected)
        if (!planned.count(n))
            std::printf("     missing: %s\n", n.c_str());
    CHECK_EQ(dry.deleted, 0u);
    CHECK_EQ(accounted(dry), dry.examined);
    // Holds only because rows that failed part way were cleaned up above: every entry left in the
    // folder belongs to one built row.
    CHECK_EQ(dry.examined, std::uint64_t(built.size()));
    // A vanishing row's file was removed by its change during the dry run, so it is not expected
    // to exist here.
    for (const Built& b : built)
        if (b.vanishPath.empty())
            CHECK(testfs::exists(testfs::join(target, b.name)));

    // Each entry changed after the dry run's listing as it will after the real run's.
    for (const Built& b : built) {
        if (!b.afterListing)
            continue;
        // Each changed entry is put back as an old regular file, so the real run lists what the
        // dry run listed and its afterListing can make the same change again.
        const std::string path = testfs::join(target, b.name);
        testfs::removeFile(path);
        // After its change the entry may be a file, a link or a folder, so both removals are
        // tried.
        testfs::removeTree(path);
        testfs::writeFile(path, kSize);
        // 100 h is the age of every threshold-24 row that has a change, so each entry gets back
        // the time build() gave it.
        testfs::setMtime(path, kNow - 100 * kHour);
    }
    options.dryRun = false;
    const JobReport real = runJob(target, threshold, testContext(), options);
    // Deleted and trashed names are merged, so the comparison with the plan works for either Way.
    std::set<std::string> deleted(real.deletedNames.begin(), real.deletedNames.end());
    for (const TrashedName& t : real.trashedNames)
        deleted.insert(t.name);
    CHECK(deleted == planned);
    CHECK_EQ(real.deleted + real.trashed, std::uint64_t(planned.size()));
    // Under one Way the other counter must stay 0: a trash run never deletes, and a delete run
    // never trashes.
    CHECK_EQ(way == Way::Trash ? real.deleted : real.trashed, 0u);
    // Failures and kept counts must match the dry run: a held-open file fails in both, and the
    // same changes keep the same entries.
    CHECK_EQ(real.failed, dry.failed);
    CHECK_EQ(real.kept.total(), dry.kept.total());
    CHECK_EQ(accounted(real), real.examined);
    for (const Built& b : built) {
        // An entry remains exactly when no row expected it deleted and it did not vanish; a
        // vanishing row's file is gone either way.
        CHECK_EQ(testfs::exists(testfs::join(target, b.name)),
                 expected.count(b.name) == 0 && b.vanishPath.empty());
        for (const std::string& p : b.mustRemain)
            CHECK(testfs::exists(p));
    }
    check::context.clear();
}

// The DST rows only prove something when the wall clock really disagrees with real time.
void checkDstRowsSpanAChange() {
    // Proves that the two DST rows are not trivial. For each, the local wall-clock difference
    // between mtime and now must differ from the real age by exactly one hour; otherwise the rows
    // would pass even if the engine measured age on the wall clock.
    for (const Case& c : cases) {
        if (c.now == kNow)
            continue;
        check::context = c.label;
        std::int64_t wall = 0;
        // wallClockDifference fails where no zone data is loaded, and the row is then only
        // reported as unproven, not failed.
        if (!gTimeZoneSet || !testfs::wallClockDifference(c.now - c.age, c.now, wall)) {
            check::skip(c.label, "no local time zone data here; the row still checks real elapsed time");
            continue;
        }
        CHECK(wall != c.age);
        // Spring: a real age of 7200 s spans 3 h on the wall clock (age + 3600). Autumn: a real
        // age of 10800 s spans 2 h (age - 3600).
        CHECK(wall == c.age + kHour || wall == c.age - kHour);
    }
    check::context.clear();
}

// ---- The age rule ---------------------------------------------------------------------

void testAgeRule() {
    struct Row {
        std::int64_t seconds;
        std::int64_t hours;
    };
    // Negative ages round symmetrically: -hundredths(150) is -1.50 h and gives -2, the mirror of
    // 1.50 h giving 2, and -1 s gives 0. 1799 s is 0.4997 h, rounded first to 0.50 h and then to 0
    // as the even neighbour.
    const Row rows[] = {
        {0, 0},
        {17, 0},
        {1799, 0},              // 0.4997 h is 0.50 h: halves to even, 0
        {1800, 0},              // 0.50 h
        {hundredths(51), 1},    // 0.51 h
        {hundredths(150), 2},   // 1.50 h
        {hundredths(250), 2},   // 2.50 h
        {hundredths(350), 4},   // 3.50 h
        {hundredths(2449), 24}, // 24.49 h
        {hundredths(2450), 24}, // 24.50 h
        {hundredths(2451), 25}, // 24.51 h
        {88217, 24},            // 24.5047 h
        {88218, 25},            // 24.5050 h, rounded up to 24.51 h first
        {-1, 0},
        {-hundredths(150), -2}, // symmetric around zero
        {-hundredths(250), -2},
        {-hundredths(2451), -25},
        {INT64_MAX, INT64_MAX / 3600 + 0}, // no overflow at the ends
        {INT64_MIN, -(INT64_MAX / 3600)},
    };
    for (const Row& row : rows) {
        check::context = "roundedAgeHours(" + std::to_string(row.seconds) + ")";
        // At the extremes one neighbour is accepted. INT64_MAX s is 2562047788015215 h and 1807 s,
        // i.e. .5019 h, so .50 after the first step; halves-to-even would give the even
        // 2562047788015216, one above INT64_MAX / 3600. INT64_MIN mirrors this with 1808 s. The
        // row asks only that nothing overflows.
        if (row.seconds == INT64_MAX || row.seconds == INT64_MIN) {
            const std::int64_t h = roundedAgeHours(row.seconds);
            CHECK(h == row.hours || h == row.hours + (row.hours > 0 ? 1 : -1));
        } else {
            CHECK_EQ(roundedAgeHours(row.seconds), row.hours);
        }
    }

    struct Text {
        std::string_view text;
        int threshold;
        bool usable;
    };
    using namespace std::string_view_literals;
    // The rows expect the threshold to skip leading blanks, tabs and zeros, to read digits up to
    // the first non-digit ("24.9" gives 24, "12 Stunden" gives 12), to give 0 for a sign or any
    // other leading character, and to clamp a value past INT_MAX. A text is usable only with a
    // threshold above 0 and no NUL byte: "24\0" reads 24 yet is refused.
    const Text texts[] = {
        {"", 0, false},
        {"24", 24, true},
        {"1", 1, true},
        {"48", 48, true},
        {"49", 49, true},
        {"007", 7, true},
        {" 7", 7, true},
        {"\t7", 7, true},
        {"12 Stunden", 12, true},
        {"24.9", 24, true},
        {"0", 0, false},
        {"00", 0, false},
        {"0.5", 0, false},
        {" ", 0, false},
        {"abc", 0, false},
        {"-3", 0, false},
        {"+3", 0, false},
        {"x24", 0, false},
        {"\0"sv, 0, false},
        {"24\0"sv, 24, false},
        {"\0"
         "24"sv,
         0, false},
        {"99999999999999999999999", INT_MAX, true},
    };
    for (const Text& t : texts) {
        std::string shown;
        // A NUL is shown as the two characters \0, since printing it raw would cut the context
        // string short.
        for (char c : t.text)
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        check::context = "threshold text \"" + shown + "\"";
        CHECK_EQ(thresholdFromText(t.text), t.threshold);
        CHECK_EQ(thresholdUsable(t.text), t.usable);
    }

    check::context = "ageSeconds clamps at the ends of time";
    // The age is now minus mtime: a file 5 s in the future has age -5.
    CHECK_EQ(ageSeconds(kNow - 5, kNow), 5);
    CHECK_EQ(ageSeconds(kNow + 5, kNow), -5);
    // Where the true difference does not fit in int64, the age is clamped to the nearest end
    // instead of wrapping around.
    CHECK_EQ(ageSeconds(INT64_MIN, INT64_MAX), INT64_MAX);
    CHECK_EQ(ageSeconds(INT64_MAX, INT64_MIN), INT64_MIN);
    CHECK_EQ(ageSeconds(-1, INT64_MAX), INT64_MAX);

    check::context = "oldEnough at the ends of time";
    // With clamping, the oldest possible file against the latest clock is old enough even at 48,
    // and the reverse is never old enough even at threshold 0.
    CHECK(oldEnough(INT64_MIN, INT64_MAX, 48));
    CHECK(!oldEnough(INT64_MAX, INT64_MIN, 0));
    CHECK(!oldEnough(kNow, kNow, 0));
    // 100 h against threshold INT_MAX stays: the comparison works on the rounded hours without
    // overflow.
    CHECK(!oldEnough(kNow - 100 * kHour, kNow, INT_MAX));
    check::context.clear();
}

void testJudge() {
    // A regular file 100 h old. Each row changes one field, so any verdict other than Delete comes
    // from that field alone; the defaults of EntryState must describe a file the engine deletes
    // when old.
    EntryState old;
    old.mtime = kNow - 100 * kHour;
    struct Row {
        const char* label;
        // Each row's lambda captures nothing, so it converts to this plain function pointer.
        void (*change)(EntryState&);
        Verdict verdict;
    };
    const Row rows[] = {
        {"old regular file", [](EntryState&) {}, Verdict::Delete},
        {"young regular file", [](EntryState& e) { e.mtime = kNow; }, Verdict::KeepNewer},
        {"folder", [](EntryState& e) { e.kind = EntryKind::Folder; }, Verdict::KeepFolder},
        {"link", [](EntryState& e) { e.kind = EntryKind::Symlink; }, Verdict::KeepSymlink},
        {"FIFO", [](EntryState& e) { e.kind = EntryKind::Other; }, Verdict::KeepOtherKind},
        {"hidden", [](EntryState& e) { e.hidden = true; }, Verdict::KeepHidden},
        {"read-only", [](EntryState& e) { e.readOnly = true; }, Verdict::KeepReadOnly},
        {"system", [](EntryState& e) { e.system = true; }, Verdict::KeepSystem},
        {"other file system", [](EntryState& e) { e.otherFileSystem = true; }, Verdict::KeepOtherFileSystem},
    };
    for (const Row& row : rows) {
        check::context = std::string("judge: ") + row.label;
        EntryState e = old;
        row.change(e);
        // Threshold 24 at kNow: the 100 h file is old enough, and kNow itself is an age of 0.
        CHECK(judge(e, kNow, 24) == row.verdict);
    }
    check::context.clear();
}

#ifdef _WIN32
// Which reparse points are links: what leads to another name is kept; a cloud placeholder
// (OneDrive's files on demand), a deduplicated or a compressed file is what it shows.
void testReparseTags() {
    // The system's fixed values (attributes and tags), spelt out: this file includes no
    // Windows header.
    constexpr unsigned long kFile = 0x20;           // archive
    constexpr unsigned long kFolder = 0x10;         // directory
    constexpr unsigned long kReparse = 0x400;       // reparse point
    constexpr unsigned long kRecall = 0x400000;     // recall on data access
    constexpr unsigned long kSymlink = 0xA000000C;  // IO_REPARSE_TAG_SYMLINK
    constexpr unsigned long kJunction = 0xA0000003; // IO_REPARSE_TAG_MOUNT_POINT
    // attributes and tag are the two values the engine's isLink receives for an entry.
    struct Row {
        const char* label;
        unsigned long attributes;
        unsigned long tag;
        bool link;
    };
    // The rows expect a reparse attribute with an unknown tag to count as a link, a tag without
    // the attribute not to, and cloud placeholders, deduplicated and compressed files and app
    // execution aliases to count as the files or folders they show.
    const Row rows[] = {
        {"no reparse point", kFile, 0, false},
        {"a tag without the reparse attribute", kFile, kSymlink, false},
        {"symbolic link", kFile | kReparse, kSymlink, true},
        {"junction", kFolder | kReparse, kJunction, true},
        {"WSL link (name surrogate)", kFile | kReparse, 0xA000001D, true},
        {"reparse point of unknown tag", kFile | kReparse, 0, true},
        {"OneDrive file on demand", kFile | kReparse | kRecall, 0x9000001A, false},
        {"OneDrive folder", kFolder | kReparse, 0x9000701A, false},
        {"deduplicated file", kFile | kReparse, 0x80000013, false},
        {"compressed file (WOF)", kFile | kReparse, 0x80000017, false},
        {"app execution alias", kFile | kReparse, 0x8000001B, false},
    };
    for (const Row& row : rows) {
        check::context = std::string("reparse tag: ") + row.label;
        // Only the pure decision is tested here, so these rows run on any Windows build without
        // creating a single reparse point.
        CHECK_EQ(engine::detail::isLink(row.attributes, row.tag), row.link);
    }
    check::context.clear();
}
#endif

// ---- The guard ------------------------------------------------------------------------

void testGuard() {
    // One row per spelling: the style chooses the path syntax and which of the two contexts below
    // applies.
    struct Row {
        GuardStyle style;
        const char* folder;
        GuardReason reason;
    };
    // The POSIX context has no system directory; the fixed system trees alone decide.
    const GuardContext posix{"/srv/scythorn", ""};
    // The Windows context supplies a system directory and a program folder, and the Windows rows
    // are judged against these, not against the machine running the tests.
    const GuardContext windows{"C:\\Program Files\\Scythorn", "C:\\WINDOWS\\system32"};
    // Matching is by whole components after "." and ".." are folded: "/usrdata" and "/mnt/usr"
    // pass, "/ETC" passes since POSIX names keep their case, and "/var/tmp/../lib" becomes
    // /var/lib and is refused. Below /var only /var/tmp and its contents, and folders inside
    // /var/log and /var/cache, pass. The program's own folders are refused only exactly, so its
    // Jobs/old passes.
    const Row rows[] = {
        // The root and the system's trees, however they are spelt.
        {GuardStyle::Posix, "/", GuardReason::SystemFolder},
        {GuardStyle::Posix, "//", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/.", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/etc", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/etc/", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/etc/ssl", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/usr", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/usr/local", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/usr/local/bin/", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/usr/lib/x86_64-linux-gnu", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/usr/include", GuardReason::SystemFolder},
        {GuardStyle::Posix, "//usr/lib", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/usr/../usr/lib", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/usr/./lib//", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/home/../etc", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/tmp/..", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/../../usr", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/boot/efi", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/bin", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/sbin", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/lib", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/lib64", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/libx32/x", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/opt", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/opt/tool/cache", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/proc/1", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/sys/kernel", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/dev/shm", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/run/user/1000", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/root", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/var", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/var/lib", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/var/lib/", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/var/log", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/var/log/", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/var/cache", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/var/logs", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/var/tmpfiles", GuardReason::SystemFolder},
        {GuardStyle::Posix, "/var/tmp/../lib", GuardReason::SystemFolder},
        // The scratch and log areas people clean, and everything outside the trees.
        {GuardStyle::Posix, "/var/tmp", GuardReason::None},
        {GuardStyle::Posix, "/var/tmp/", GuardReason::None},
        {GuardStyle::Posix, "/var/tmp/build", GuardReason::None},
        {GuardStyle::Posix, "/var/log/myapp", GuardReason::None},
        {GuardStyle::Posix, "/var/log/myapp/old", GuardReason::None},
        {GuardStyle::Posix, "/var/cache/myapp", GuardReason::None},
        {GuardStyle::Posix, "/tmp", GuardReason::None},
        {GuardStyle::Posix, "/tmp/", GuardReason::None},
        {GuardStyle::Posix, "/home", GuardReason::None},
        {GuardStyle::Posix, "/home/me/Downloads", GuardReason::None},
        {GuardStyle::Posix, "/root/Downloads", GuardReason::None},
        {GuardStyle::Posix, "/srv", GuardReason::None},
        {GuardStyle::Posix, "/mnt/usr", GuardReason::None},
        {GuardStyle::Posix, "/usrdata", GuardReason::None},
        {GuardStyle::Posix, "/ETC", GuardReason::None},
        {GuardStyle::Posix, "relative/usr", GuardReason::None},
        // The program's own folders, exactly.
        {GuardStyle::Posix, "/srv/scythorn", GuardReason::ProgramFolder},
        {GuardStyle::Posix, "/srv/scythorn/", GuardReason::ProgramFolder},
        {GuardStyle::Posix, "/srv/scythorn/Jobs", GuardReason::ProgramFolder},
        {GuardStyle::Posix, "/srv/scythorn/Ops/", GuardReason::ProgramFolder},
        {GuardStyle::Posix, "/srv/scythorn/./Jobs", GuardReason::ProgramFolder},
        {GuardStyle::Posix, "/srv/other/../scythorn/Ops", GuardReason::ProgramFolder},
        {GuardStyle::Posix, "/srv/scythorn/Jobs/old", GuardReason::None},
        {GuardStyle::Posix, "/srv/scythorn/jobs", GuardReason::None},
        {GuardStyle::Posix, "C:\\", GuardReason::None},
        // Windows: letter case, separators, trailing separators and \\?\ do not matter.
        {GuardStyle::Windows, "C:\\WINDOWS\\system32", GuardReason::SystemFolder},
        {GuardStyle::Windows, "c:\\windows\\system32", GuardReason::SystemFolder},
        {GuardStyle::Windows, "C:/Windows/System32/", GuardReason::SystemFolder},
        {GuardStyle::Windows, "\\\\?\\C:\\Windows\\System32", GuardReason::SystemFolder},
        {GuardStyle::Windows, "C:\\WINDOWS", GuardReason::SystemFolder},
        {GuardStyle::Windows, "C:\\Windows", GuardReason::SystemFolder},
        {GuardStyle::Windows, "c:\\windows\\", GuardReason::SystemFolder},
        {GuardStyle::Windows, "C:\\Windows.", GuardReason::SystemFolder},
        {GuardStyle::Windows, "C:\\Windows\\System32\\..", GuardReason::SystemFolder},
        {GuardStyle::Windows, "C:\\Temp\\..\\Windows", GuardReason::SystemFolder},
        {GuardStyle::Windows, "\\\\?\\c:\\windows", GuardReason::SystemFolder},
        {GuardStyle::Windows, "C:\\Program Files", GuardReason::SystemFolder},
        {GuardStyle::Windows, "c:/program files/", GuardReason::SystemFolder},
        {GuardStyle::Windows, "C:\\Program Files (x86)", GuardReason::SystemFolder},
        {GuardStyle::Windows, "C:\\ProgramData\\", GuardReason::SystemFolder},
        // The root of every drive and share.
        {GuardStyle::Windows, "C:\\", GuardReason::SystemFolder},
        {GuardStyle::Windows, "c:/", GuardReason::SystemFolder},
        {GuardStyle::Windows, "C:\\\\", GuardReason::SystemFolder},
        {GuardStyle::Windows, "C:\\.", GuardReason::SystemFolder},
        {GuardStyle::Windows, "D:\\", GuardReason::SystemFolder},
        {GuardStyle::Windows, "z:/", GuardReason::SystemFolder},
        {GuardStyle::Windows, "\\\\?\\D:\\", GuardReason::SystemFolder},
        {GuardStyle::Windows, "\\\\server\\share", GuardReason::SystemFolder},
        {GuardStyle::Windows, "//server/share/", GuardReason::SystemFolder},
        {GuardStyle::Windows, "\\\\?\\UNC\\server\\share", GuardReason::SystemFolder},
        // Usable.
        {GuardStyle::Windows, "\\\\server\\share\\tmp", GuardReason::None},
        {GuardStyle::Windows, "\\\\?\\UNC\\server\\share\\tmp", GuardReason::None},
        {GuardStyle::Windows, "C:\\WINDOWS\\Temp", GuardReason::None},
        {GuardStyle::Windows, "C:\\WINDOWS\\system32\\drivers", GuardReason::None},
        {GuardStyle::Windows, "C:\\Program Files\\Other", GuardReason::None},
        {GuardStyle::Windows, "D:\\Program Files", GuardReason::None},
        {GuardStyle::Windows, "D:\\Windows", GuardReason::None},
        {GuardStyle::Windows, "C:\\Users\\me\\Downloads", GuardReason::None},
        {GuardStyle::Windows, "C:", GuardReason::None},
        {GuardStyle::Windows, "C:Temp", GuardReason::None},
        {GuardStyle::Windows, "\\Windows", GuardReason::None},
        {GuardStyle::Windows, "/etc", GuardReason::None},
        // The program's own folders.
        {GuardStyle::Windows, "C:\\Program Files\\Scythorn", GuardReason::ProgramFolder},
        {GuardStyle::Windows, "c:\\program files\\scythorn\\jobs\\", GuardReason::ProgramFolder},
        {GuardStyle::Windows, "C:/Program Files/Scythorn/Ops", GuardReason::ProgramFolder},
        {GuardStyle::Windows, "\\\\?\\C:\\Program Files\\Scythorn\\Jobs", GuardReason::ProgramFolder},
        {GuardStyle::Windows, "C:\\Program Files\\Scythorn\\Jobs\\Old", GuardReason::None},
    };
    for (const Row& row : rows) {
        check::context = std::string(row.style == GuardStyle::Posix ? "POSIX" : "Windows") + " guard on \"" +
                         row.folder + "\"";
        const GuardContext& ctx = row.style == GuardStyle::Posix ? posix : windows;
        // Compares the texts rather than the enum values, so a failing row prints both reasons
        // readably.
        CHECK_EQ(guardReasonText(guardReason(row.folder, ctx, row.style)),
                 std::string(guardReasonText(row.reason)));
    }
    // The program's folders are named before the system tree they sit in: its Jobs folder under
    // /opt is ProgramFolder, while a folder below Jobs falls back to /opt and is SystemFolder.
    check::context = "POSIX guard with the program in a system tree";
    const GuardContext inOpt{"/opt/scythorn", ""};
    CHECK(guardReason("/opt/scythorn/Jobs", inOpt, GuardStyle::Posix) == GuardReason::ProgramFolder);
    CHECK(guardReason("/opt/scythorn/Jobs/old", inOpt, GuardStyle::Posix) == GuardReason::SystemFolder);
    // A system folder of five characters: the root and Program Files of its drive are refused, and
    // C:'s Program Files is not, so the system drive follows the system folder, not a fixed
    // letter.
    check::context = "Windows guard with a system folder shorter than 10 characters";
    const GuardContext shortDir{"", "D:\\OS"};
    CHECK(guardReason("D:\\OS", shortDir, GuardStyle::Windows) == GuardReason::SystemFolder);
    CHECK(guardReason("d:\\os\\", shortDir, GuardStyle::Windows) == GuardReason::SystemFolder);
    CHECK(guardReason("D:\\", shortDir, GuardStyle::Windows) == GuardReason::SystemFolder);
    CHECK(guardReason("D:\\Program Files", shortDir, GuardStyle::Windows) == GuardReason::SystemFolder);
    CHECK(guardReason("D:\\OS\\x", shortDir, GuardStyle::Windows) == GuardReason::None);
    CHECK(guardReason("C:\\Program Files", shortDir, GuardStyle::Windows) == GuardReason::None);
    // With no system folder known, an empty path passes, a drive root is still refused, and a
    // Windows folder is not.
    check::context = "Windows guard without a system folder";
    CHECK(guardReason("", GuardContext{}, GuardStyle::Windows) == GuardReason::None);
    CHECK(guardReason("C:\\", GuardContext{}, GuardStyle::Windows) == GuardReason::SystemFolder);
    CHECK(guardReason("C:\\Windows", GuardContext{}, GuardStyle::Windows) == GuardReason::None);
    check::context = "native guard";
    // The native check on this machine: the test's program folder is refused, while gRoot, which
    // contains it, is not.
    CHECK(folderRefused(testfs::join(gRoot, "app"), testContext()));
    CHECK(!folderRefused(gRoot, testContext()));
#ifdef _WIN32
    CHECK(!systemDirectory().empty());
    // Even with an empty argument, the context guardContextFor builds still refuses the system
    // directory.
    CHECK(folderRefused(systemDirectory(), guardContextFor("")));
#else
    // POSIX has no system directory; the fixed trees such as /usr/bin are refused anyway.
    CHECK(systemDirectory().empty());
    CHECK(folderRefused("/usr/bin", guardContextFor("")));
#endif
    check::context.clear();
}

// The native guard judges what a path is on this system: other spellings, links, junctions,
// short names and bind mounts of a protected folder are refused like the folder itself.
void testNativeGuard() {
    // Everything is created below gRoot, except the system folders the rows point at, which are
    // only read.
    const std::string base = testfs::join(gRoot, "native-guard");
    testfs::makeFolder(base);
    const std::string app = testfs::join(gRoot, "app");
    testfs::makeFolder(app);
    testfs::makeFolder(testfs::join(app, "Jobs"));
    struct Row {
        std::string label;
        std::string folder;
        GuardReason reason;
    };
    std::vector<Row> rows;
    // rows.size() numbers the links, so each gets its own name. When a link cannot be made, the
    // row is skipped aloud instead of added; suffix is appended after the link's name.
    auto linkRow = [&](const std::string& label, const std::string& to, GuardReason reason,
                       const std::string& suffix = "") {
        const std::string link = testfs::join(base, "link" + std::to_string(rows.size()));
        const std::string why = testfs::makeFolderSymlink(to, link);
        if (why.empty())
            rows.push_back({label, link + suffix, reason});
        else
            check::skip("native guard: " + label, "cannot create a folder link: " + why);
    };
    // This row comes first on purpose: the kept context below is primed by a folder that is let
    // through.
    rows.push_back({"a folder of the user", base, GuardReason::None});
    rows.push_back({"the program folder", app, GuardReason::ProgramFolder});
    linkRow("a link to the Jobs folder", testfs::join(app, "Jobs"), GuardReason::ProgramFolder);
    linkRow("a link to a folder of the user", gRoot, GuardReason::None);
#ifdef _WIN32
    auto upper = [](std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return text;
    };
    auto lower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return text;
    };
    // systemDirectory() is assumed to begin with a drive letter, colon and separator; the drive
    // rows below take its first two or three characters.
    const std::string system = systemDirectory();
    std::string slashes = system;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    rows.push_back({"the system folder in capitals", upper(system), GuardReason::SystemFolder});
    rows.push_back({"the system folder in small letters", lower(system), GuardReason::SystemFolder});
    rows.push_back({"the system folder with forward slashes", slashes + "/", GuardReason::SystemFolder});
    rows.push_back({"the system folder as a long path", "\\\\?\\" + system, GuardReason::SystemFolder});
    rows.push_back(
        {"the system folder with a trailing separator", system + "\\\\", GuardReason::SystemFolder});
    const std::string drive = system.substr(0, 3);
    rows.push_back({"the system drive", drive, GuardReason::SystemFolder});
    rows.push_back(
        {"the system drive with a slash", lower(system.substr(0, 2)) + "/", GuardReason::SystemFolder});
    // The root of the drive holding the temporary folder is refused like any drive root, whichever
    // drive that is.
    rows.push_back(
        {"the root of the temporary folder's drive", gRoot.substr(0, 3), GuardReason::SystemFolder});
    rows.push_back({"the program folder in capitals", upper(app), GuardReason::ProgramFolder});
    rows.push_back({"a folder of the user in capitals", upper(base), GuardReason::None});
    // The environment's own system and program folders; each absent variable is skipped aloud.
    for (const char* name : {"windir", "SystemRoot", "ProgramFiles", "ProgramFiles(x86)", "ProgramData"}) {
        const std::string folder = testfs::environment(name);
        if (folder.empty()) {
            check::skip(std::string("native guard: %") + name + "%", "not set here");
            continue;
        }
        rows.push_back(
            {std::string("%") + name + "% in small letters", lower(folder), GuardReason::SystemFolder});
        rows.push_back({std::string("%") + name + "% with forward slashes and a separator",
                        [&] {
                            std::string f = folder;
                            std::replace(f.begin(), f.end(), '\\', '/');
                            return f + "/";
                        }(),
                        GuardReason::SystemFolder});
        // shortPath gives the 8.3 name where the volume keeps one. It is used only when it really
        // differs from the long name, or the row would prove nothing.
        const std::string shortName = testfs::shortPath(folder);
        if (!shortName.empty() && lower(shortName) != lower(folder))
            rows.push_back({std::string("%") + name + "% by its short name " + shortName, shortName,
                            GuardReason::SystemFolder});
        else
            check::skip(std::string("native guard: %") + name + "% by its short name", "no 8.3 name here");
        linkRow(std::string("a link to %") + name + "%", folder, GuardReason::SystemFolder);
    }
    linkRow("a link to the system folder", system, GuardReason::SystemFolder);
    linkRow("a link to the system drive", drive, GuardReason::SystemFolder);
#else
    // Spellings that reach /usr/lib by // or .. must be refused like /usr/lib.
    rows.push_back({"a system tree written with //", "//usr/lib", GuardReason::SystemFolder});
    rows.push_back({"a system tree reached with ..", "/usr/../usr/lib", GuardReason::SystemFolder});
    linkRow("a link to a folder in a system tree", "/usr/lib", GuardReason::SystemFolder);
    // The trailing "/." must resolve within the link's target, /usr, and not on the link itself.
    linkRow("a link to a system tree, then .", "/usr", GuardReason::SystemFolder, "/.");
    linkRow("a link into a system tree, then more", "/usr", GuardReason::SystemFolder, "/lib");
    linkRow("a link to the root", "/", GuardReason::SystemFolder);
    // A link to an allowed folder stays allowed: the walk judges where the link leads, not merely
    // that it is a link.
    linkRow("a link to /var/tmp", "/var/tmp", GuardReason::None);
#endif
    // One context for all rows, as a run of many jobs keeps one: what it read for the first
    // row (a folder that is let through) judges every later one.
    const GuardContext oneRun = keepingFacts(testContext());
    // Each row is checked by guardReason and by dry runs with a fresh and with the kept context. A
    // refused folder must be skipped as Refused with examined 0, so the engine never reads inside
    // it.
    for (const Row& row : rows) {
        check::context = "native guard: " + row.label + " (" + row.folder + ")";
        CHECK_EQ(guardReasonText(guardReason(row.folder, testContext())),
                 std::string(guardReasonText(row.reason)));
        // The run judges the same, and never opens a protected folder's files.
        RunOptions options;
        options.dryRun = true;
        options.now = [] { return kNow; };
        for (const GuardContext& context : {testContext(), oneRun}) {
            JobReport r;
            // The skip trace goes to stderr and is captured, keeping refusal lines out of the test
            // output.
            testfs::captureStderr([&] { r = runJob(row.folder, 24, context, options); });
            if (row.reason != GuardReason::None) {
                CHECK(r.skipReason == SkipReason::Refused);
                CHECK(r.guard == row.reason);
                CHECK_EQ(r.examined, 0u);
            } else {
                CHECK(!r.skipped);
            }
        }
    }
    check::context.clear();

    // The program's folder known by a link's name: its real folders have another text, and
    // only their identity gives them away, for a lone judgement and for the later jobs of a
    // run alike.
    const std::string appLink = testfs::join(base, "program by a link");
    // The program folder is known only by a link's name, so no text comparison can find it; only
    // the identity of the folder can.
    if (const std::string why = testfs::makeFolderSymlink(app, appLink); !why.empty()) {
        check::skip("native guard: the program folder known by a link",
                    "cannot create a folder link: " + why);
    } else {
        const GuardContext byLink{appLink, systemDirectory()};
        const GuardContext byLinkOneRun = keepingFacts(byLink);
        // The user's folder comes first to prime the kept context with a folder that passes, and
        // again after a protected folder, so a refusal must not stick to later judgements.
        for (const std::string& folder : {base, testfs::join(app, "Jobs"), base, app}) {
            check::context = "native guard: the program folder known by a link, then " + folder;
            const GuardReason expected = folder == base ? GuardReason::None : GuardReason::ProgramFolder;
            for (const GuardContext& context : {byLink, byLinkOneRun}) {
                CHECK_EQ(guardReasonText(guardReason(folder, context)),
                         std::string(guardReasonText(expected)));
                RunOptions options;
                options.dryRun = true;
                JobReport r;
                testfs::captureStderr([&] { r = runJob(folder, 24, context, options); });
                CHECK(r.skipped == (expected != GuardReason::None));
                CHECK(r.guard == expected);
            }
        }
        check::context.clear();
    }

    // A bind mount shows a folder of a system tree under another name.
    // A blank in the mount point: the mount table writes it as \040.
    const std::string place = testfs::join(base, "bound here");
    const std::string plain = testfs::join(base, "plain");
    testfs::makeFolder(place);
    testfs::makeFolder(plain);
    bool ok = false;
    // Runs the lambda where bind mounts can be made and returns why not otherwise. ok carries the
    // lambda's result out. Each step joins the chain with &&, so the first failure ends it.
    const std::string why = testfs::inPrivateMounts(
        [&] {
            bool all =
                testfs::bindMount(plain, place) && guardReason(place, testContext()) == GuardReason::None;
            all = all && testfs::bindMount("/usr/lib", place) &&
                  guardReason(place, testContext()) == GuardReason::SystemFolder &&
                  guardReason(place + "/.", testContext()) == GuardReason::SystemFolder;
            RunOptions options;
            options.dryRun = true;
            JobReport r;
            testfs::captureStderr([&] { r = runJob(place, 24, testContext(), options); });
            // The report names the folder as given, not /usr/lib, while the refusal rests on what
            // is mounted there.
            all = all && r.skipReason == SkipReason::Refused && r.resolvedFolder == place && r.examined == 0;
            // A bind of the tree's top: everything below it is refused too.
            all = all && testfs::bindMount("/usr", place) &&
                  guardReason(place + "/share", testContext()) == GuardReason::SystemFolder;
            return all;
        },
        ok);
    if (!why.empty()) {
        check::skip("native guard: a bind mount of a system folder", why);
        // Returns here, since the bind mount check is the last part of this test.
        return;
    }
    check::context = "native guard: a bind mount of a system folder";
    CHECK(ok);
    check::context.clear();
}

// ---- Jobs that are skipped ------------------------------------------------------------

void testSkippedJobs() {
    const std::string base = testfs::join(gRoot, "skips");
    testfs::makeFolder(base);
    const std::string app = testfs::join(gRoot, "app");
    testfs::makeFolder(app);
    testfs::makeFolder(testfs::join(app, "Jobs"));
    testfs::makeFolder(testfs::join(app, "Ops"));
    // Old files in Jobs and Ops that every refused run must leave in place.
    const std::string oldJob = testfs::join(testfs::join(app, "Jobs"), "Job1.svd");
    testfs::writeFile(oldJob, kSize);
    testfs::setMtime(oldJob, kNow - 100 * kHour);
    const std::string oldOption = testfs::join(testfs::join(app, "Ops"), "Option.fda");
    testfs::writeFile(oldOption, kSize);
    testfs::setMtime(oldOption, kNow - 100 * kHour);
    const std::string plainFile = testfs::join(base, "a-file");
    testfs::writeFile(plainFile, kSize);

    // A link to a folder full of old files: the job is not run through it.
    const std::string real = testfs::join(base, "real");
    testfs::makeFolder(real);
    const std::string realOld = testfs::join(real, "old.log");
    testfs::writeFile(realOld, kSize);
    testfs::setMtime(realOld, kNow - 100 * kHour);
    const std::string linked = testfs::join(base, "linked");
    // The reason is kept for later: the rows using this link are added per platform below.
    const std::string whyNoLink = testfs::makeFolderSymlink(real, linked);

#ifdef _WIN32
    const std::string sep = "\\";
    const std::string systemFolder = systemDirectory();
#else
    const std::string sep = "/";
    const std::string systemFolder = "/usr/bin";
#endif
    // A folder whose files would all go at threshold 0: one an hour old, one a day.
    const std::string full = testfs::join(base, "full");
    testfs::makeFolder(full);
    const std::string hourOld = testfs::join(full, "hour-old.log");
    const std::string dayOld = testfs::join(full, "day-old.log");
    testfs::writeFile(hourOld, kSize);
    testfs::setMtime(hourOld, kNow - kHour);
    testfs::writeFile(dayOld, kSize);
    testfs::setMtime(dayOld, kNow - 24 * kHour);

    struct Row {
        std::string label;
        std::string folder;
        SkipReason reason;
        GuardReason guard = GuardReason::None;
        // Rows not about the threshold use 1, low enough that a job that ran by mistake would
        // delete the old files it found.
        int threshold = 1;
    };
    // The job file's threshold texts that read as no usable number are in the age rule's
    // table of texts above; they reach the engine as 0.
    std::vector<Row> rows = {
        {"threshold 0", full, SkipReason::BadThreshold, GuardReason::None, 0},
        {"negative threshold", full, SkipReason::BadThreshold, GuardReason::None, -24},
        {"the lowest threshold", full, SkipReason::BadThreshold, GuardReason::None, INT_MIN},
        {"empty folder", "", SkipReason::NoFolder},
        {"relative folder", "relative" + sep + "folder", SkipReason::NotAbsolute},
        {"missing folder", testfs::join(base, "missing"), SkipReason::Missing},
        {"a file, not a folder", plainFile, SkipReason::Missing},
        {"the program folder", app, SkipReason::Refused, GuardReason::ProgramFolder},
        {"the Jobs folder", testfs::join(app, "Jobs"), SkipReason::Refused, GuardReason::ProgramFolder},
        {"the Ops folder with a separator", testfs::join(app, "Ops") + sep, SkipReason::Refused,
         GuardReason::ProgramFolder},
        {"the Jobs folder in other words", app + sep + "." + sep + "Jobs", SkipReason::Refused,
         GuardReason::ProgramFolder},
        {"the Jobs folder through ..", testfs::join(app, "Ops") + sep + ".." + sep + "Jobs",
         SkipReason::Refused, GuardReason::ProgramFolder},
        {"the system folder", systemFolder, SkipReason::Refused, GuardReason::SystemFolder},
    };
#ifdef _WIN32
    // The engine compares the opened folder itself, so other spellings of it are refused too.
    rows.push_back({"the system folder in other words", systemFolder + "\\.", SkipReason::Refused,
                    GuardReason::SystemFolder});
    // Lower-cased by hand, so the row tests the engine's case handling, not a library's.
    std::string lower = systemFolder;
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch - 'A' + 'a');
    rows.push_back(
        {"the system folder in small letters", lower, SkipReason::Refused, GuardReason::SystemFolder});
    // Drive-relative spellings are not absolute and are refused before any guard is consulted.
    rows.push_back({"a drive-relative folder", "\\Windows", SkipReason::NotAbsolute});
    rows.push_back({"a drive-relative path", "C:Temp", SkipReason::NotAbsolute});
#else
    rows.push_back(
        {"the system folder in other words", "/usr/./bin", SkipReason::Refused, GuardReason::SystemFolder});
    // "/tmp/.." is the root and must be refused as a system folder.
    rows.push_back({"the root in other words", "/tmp/..", SkipReason::Refused, GuardReason::SystemFolder});
#endif
#ifdef _WIN32
    // Windows does not resolve the job's folder itself when it is a link or junction.
    if (whyNoLink.empty()) {
        // On Windows the job's folder is opened as given, so a link to a folder is reported as
        // missing.
        rows.push_back({"a link to a folder", linked, SkipReason::Missing});
        rows.push_back({"a link to a folder, with a separator", linked + sep, SkipReason::Missing});
    } else {
        check::skip("job on a link to a folder", "cannot create a folder link: " + whyNoLink);
    }
#else
    if (whyNoLink.empty())
        rows.push_back(
            {"a link to the Jobs folder", linked + "-jobs", SkipReason::Refused, GuardReason::ProgramFolder});
    // The link to Jobs is created before any row runs. Its row was added only when the earlier
    // folder link could be made.
    testfs::makeSymlink(testfs::join(app, "Jobs"), linked + "-jobs");
#endif

    for (const Row& row : rows) {
        // System folders only in dry runs, in case the guard ever failed; the rest both ways.
        for (const bool dryRun : {true, false}) {
            // Real runs of system folders are left out; every other row runs both ways, showing
            // that the refusal does not depend on the dry-run flag.
            if (!dryRun && row.reason == SkipReason::Refused && row.guard == GuardReason::SystemFolder)
                continue;
            check::context = "skipped job: " + row.label + (dryRun ? " (dry run)" : "");
            RunOptions options;
            options.now = [] { return kNow; };
            options.dryRun = dryRun;
            JobReport r;
            const std::string trace =
                testfs::captureStderr([&] { r = runJob(row.folder, row.threshold, testContext(), options); });
            CHECK(r.skipped);
            CHECK_EQ(skipReasonText(r.skipReason), std::string(skipReasonText(row.reason)));
            CHECK(r.guard == row.guard);
            CHECK_EQ(r.examined, 0u);
            CHECK_EQ(r.deleted, 0u);
            CHECK(r.wouldDelete.empty());
            // One line of trace naming the folder and why.
            CHECK_EQ(std::count(trace.begin(), trace.end(), '\n'), 1);
            CHECK(trace.find("\"" + row.folder + "\"") != std::string::npos);
            CHECK(trace.find(skipReasonText(row.reason)) != std::string::npos);
        }
    }
    // None of the old files reachable by any row was touched by any refused run, dry or real.
    check::context = "skipped jobs left everything in place";
    CHECK(testfs::exists(hourOld));
    CHECK(testfs::exists(dayOld));
    CHECK(testfs::exists(oldJob));
    CHECK(testfs::exists(oldOption));
    CHECK(testfs::exists(realOld));
    CHECK(testfs::exists(plainFile));
    check::context.clear();
}

// ---- Resolving the job's folder -------------------------------------------------------

// The job's folder is walked from the root one component at a time: links on the way and at
// its end are followed (a bounded number of them), ".." is taken where the walk really is,
// and no account but root and the one running may lead the walk into another's entries.
void testPathWalk() {
#ifdef _WIN32
    check::skip("resolving the job's folder through links", "Windows opens the job's folder as given");
#else
    // Layout: real/target is the folder most rows reach, sub holds a climbing link, and foreign
    // with own and root-owned is where ownership is tested.
    const std::string base = testfs::join(gRoot, "walk");
    const std::string real = testfs::join(base, "real");
    const std::string target = testfs::join(real, "target");
    const std::string sub = testfs::join(base, "sub");
    const std::string foreign = testfs::join(base, "foreign");
    const std::string own = testfs::join(foreign, "own");
    const std::string rootOwned = testfs::join(foreign, "root-owned");
    for (const std::string& f : {base, real, target, sub, foreign, own, rootOwned})
        testfs::makeFolder(f);
    testfs::writeFile(testfs::join(real, "file.txt"), kSize);
    testfs::writeFile(testfs::join(base, "a-file"), kSize);
    // Link names are relative to base; a relative target is resolved from the folder the link lies
    // in. A link that cannot be made is skipped aloud and its row then fails.
    auto link = [&](const std::string& to, const std::string& name) {
        const std::string why = testfs::makeSymlink(to, testfs::join(base, name));
        if (!why.empty())
            check::skip("link " + name, why);
    };
    link("real", "mid");
    link(real, "abs");
    link(target, "last");
    link("real/target", "last-relative");
    // "sub/up" lies in base/sub, so "../real/target" leads back to base/real/target.
    link("../real/target", "sub/up");
    link("self", "self");
    link("loop-b", "loop-a");
    link("loop-a", "loop-b");
    link("real/file.txt", "to-file");
    link("nowhere", "dangling");
    // chain0 -> chain1 -> ... -> chain32 -> real/target: 33 links from chain0, 32 from chain1.
    for (int i = 0; i < 32; ++i)
        link("chain" + std::to_string(i + 1), "chain" + std::to_string(i));
    // The chain ends at real/target, so from chain1 there are 32 link steps and the job reaches
    // target.
    link("real/target", "chain32");

    // Another account (nobody) owns foreign, foreign/own and some links.
    constexpr unsigned kOther = 65534;
    link(target, "foreign/to-root-owned");
    link("foreign/own", "other-to-own");
    link("real/target", "other-to-root-owned");
    std::string whyNoOwner;
    // Changing an owner needs privilege. When any change fails, the last reason is kept and every
    // row needing another account is skipped with it.
    for (const std::string& p :
         {foreign, own, testfs::join(foreign, "to-root-owned"), testfs::join(base, "other-to-own"),
          testfs::join(base, "other-to-root-owned")})
        if (const std::string why = testfs::setOwner(p, kOther); !why.empty())
            whyNoOwner = why;

    struct Row {
        const char* label;
        std::string folder;
        SkipReason reason;
        std::string resolved; // where the job runs, when it runs
        bool otherAccount = false;
    };
    // A 33rd link in a row ends the walk as Missing, as do loops, links to files, dangling links
    // and a file on the way. Once an entry owned by another account is on the path, reaching one
    // owned by a different account is UnsafePath, while staying within that account's entries
    // passes. Example: "last-relative/../target" goes to base/real, then base/real/target, since
    // ".." is taken from where the link led.
    const Row rows[] = {
        {"a link in the middle", base + "/mid/target", SkipReason::None, target},
        {"an absolute link in the middle", base + "/abs/target", SkipReason::None, target},
        {"a link as the job's folder", base + "/last", SkipReason::None, target},
        {"a link as the job's folder, with a separator", base + "/last/", SkipReason::None, target},
        {"a relative link as the job's folder", base + "/last-relative", SkipReason::None, target},
        {"a link that climbs with ..", base + "/sub/up", SkipReason::None, target},
        {".. in the path", base + "/sub/../real/target", SkipReason::None, target},
        {".. after a link climbs from where the link led", base + "/last-relative/../target",
         SkipReason::None, target},
        {"/.. at the root stays there", "/../.." + base + "/real/./target", SkipReason::None, target},
        {"32 links one after another", base + "/chain1", SkipReason::None, target},
        {"33 links one after another", base + "/chain0", SkipReason::Missing, ""},
        {"a link loop", base + "/loop-a", SkipReason::Missing, ""},
        {"a link to itself", base + "/self", SkipReason::Missing, ""},
        {"a link to a file", base + "/to-file", SkipReason::Missing, ""},
        {"a dangling link", base + "/dangling", SkipReason::Missing, ""},
        {"a file on the way", base + "/a-file/target", SkipReason::Missing, ""},
        {"another account's folder in its own folder", own, SkipReason::None, own, true},
        {"root's folder in another account's folder", rootOwned, SkipReason::UnsafePath, "", true},
        {"another account's link to root's folder", foreign + "/to-root-owned", SkipReason::UnsafePath, "",
         true},
        {"another account's link to its own folder", base + "/other-to-own", SkipReason::None, own, true},
        {"another account's link to root's folder, relative", base + "/other-to-root-owned",
         SkipReason::UnsafePath, "", true},
        {".. out of another account's folder into root's", own + "/../../real/target", SkipReason::UnsafePath,
         "", true},
    };
    // Each place gets an old file per row; only the folder the job resolved may lose its file.
    const std::vector<std::string> places = {target, own, rootOwned};
    for (const Row& row : rows) {
        if (row.otherAccount && !whyNoOwner.empty()) {
            check::skip(std::string("job folder: ") + row.label, whyNoOwner);
            continue;
        }
        check::context = std::string("job folder: ") + row.label;
        // Recreated for every row, since an earlier row may have deleted one.
        for (const std::string& place : places) {
            const std::string old = testfs::join(place, "old.log");
            testfs::writeFile(old, kSize);
            testfs::setMtime(old, kNow - 100 * kHour);
        }
        RunOptions options;
        options.now = [] { return kNow; };
        JobReport r;
        const std::string trace =
            testfs::captureStderr([&] { r = runJob(row.folder, 24, testContext(), options); });
        CHECK_EQ(skipReasonText(r.skipReason), std::string(skipReasonText(row.reason)));
        CHECK_EQ(r.resolvedFolder, row.resolved);
        // A row that runs deletes exactly the one old file in its resolved folder; a skipped row
        // deletes nothing.
        CHECK_EQ(r.deleted, row.reason == SkipReason::None ? 1u : 0u);
        for (const std::string& place : places)
            CHECK_EQ(testfs::exists(testfs::join(place, "old.log")), place != row.resolved);
        // A successful walk writes no trace; a refused one writes one line containing the report's
        // skipDetail.
        CHECK_EQ(std::count(trace.begin(), trace.end(), '\n'), row.reason == SkipReason::None ? 0 : 1);
        if (row.reason != SkipReason::None)
            CHECK(!r.skipDetail.empty() && trace.find(r.skipDetail) != std::string::npos);
    }
    check::context.clear();
#endif
}

// ---- Failures, listing, long paths ----------------------------------------------------

void testUndeletableFolder() {
    std::string outside;
    const std::string target = freshFolder(outside);
    for (int i = 0; i < 3; ++i) {
        const std::string p = testfs::join(target, "old" + std::to_string(i) + ".log");
        testfs::writeFile(p, kSize);
        testfs::setMtime(p, kNow - 100 * kHour);
    }
    // lockFolder returns why the folder cannot be made undeletable here, or an empty string when
    // it locked it.
    const std::string why = testfs::lockFolder(target);
    if (!why.empty()) {
        check::skip("files that cannot be deleted", why);
        return;
    }
    check::context = "files that cannot be deleted";
    RunOptions options;
    options.now = [] { return kNow; };
    JobReport r;
    const std::string trace = testfs::captureStderr([&] { r = runJob(target, 24, testContext(), options); });
    // Unlocked straight after the run, so the checks below and the final removal of gRoot can
    // delete inside it.
    testfs::unlockFolder(target);
    CHECK(!r.skipped);
    CHECK_EQ(r.failed, 3u);
    CHECK_EQ(r.failures.size(), 3u);
    CHECK_EQ(r.deleted, 0u);
    // Every failure is also traced on a line of its own that names the file.
    CHECK_EQ(std::count(trace.begin(), trace.end(), '\n'), 3);
    for (const Failure& f : r.failures)
        CHECK(!f.reason.empty() && trace.find(f.name) != std::string::npos);

    check::context = "failures kept in the report are capped, all are counted and handed over";
    // Locked again, since the run above unlocked it; the return value was already checked once.
    testfs::lockFolder(target);
    options.maxFailures = 2;
    std::vector<std::string> failedNames;
    // onFailed is called for every failure, beyond the cap on the report's list; names arrive in
    // any order, hence the sort below.
    options.onFailed = [&failedNames](const std::string& name, const std::string& reason) {
        if (!reason.empty())
            failedNames.push_back(name);
    };
    testfs::captureStderr([&] { r = runJob(target, 24, testContext(), options); });
    testfs::unlockFolder(target);
    CHECK_EQ(r.failed, 3u);
    // The report keeps only maxFailures entries, while failed still counts all three.
    CHECK_EQ(r.failures.size(), 2u);
    std::sort(failedNames.begin(), failedNames.end());
    CHECK((failedNames == std::vector<std::string>{"old0.log", "old1.log", "old2.log"}));
    check::context.clear();
}

void testListOrdinaryFiles() {
    std::string outside;
    const std::string target = freshFolder(outside);
    std::set<std::string> expected;
    // Returns the full path, so attribute setters can be applied to the new file directly.
    auto file = [&](const std::string& name) {
        testfs::writeFile(testfs::join(target, name), kSize);
        return testfs::join(target, name);
    };
    // Only visible, writable regular files are expected, so readonly.svd, the hidden and system
    // files, the folder, the link and the FIFO are left out.
    expected.insert("Job1.svd");
    file("Job1.svd");
    expected.insert("Job2.svd");
    file("Job2.svd");
    expected.insert("notes.txt");
    file("notes.txt");
#ifdef _WIN32
    testfs::setHidden(file("hidden.svd"));
    testfs::setSystem(file("system.svd"));
#else
    file(".hidden.svd");
    // On POSIX a name that is not UTF-8 is still an ordinary file and must be listed with its
    // bytes as they are.
    expected.insert("Job\xff.svd");
    file("Job\xff.svd");
    testfs::makeFifo(testfs::join(target, "fifo"));
#endif
    testfs::setReadOnly(file("readonly.svd"));
    testfs::makeFolder(testfs::join(target, "folder.svd"));
    testfs::makeSymlink(testfs::join(target, "Job1.svd"), testfs::join(target, "link.svd"));

    check::context = "listOrdinaryFiles";
    const std::vector<std::string> names = listOrdinaryFiles(target);
    CHECK(std::set<std::string>(names.begin(), names.end()) == expected);
    CHECK_EQ(names.size(), expected.size());
    // A missing folder or an empty path gives an empty list rather than an error.
    CHECK(listOrdinaryFiles(testfs::join(target, "missing")).empty());
    CHECK(listOrdinaryFiles("").empty());

    // Every entry by name, the ones the ordinary listing leaves out too.
    check::context = "listEntryNames";
    std::set<std::string> everything = expected;
    everything.insert({"readonly.svd", "folder.svd"});
    // Wine makes no symbolic links; where the link could be made it is listed.
    std::error_code noLink;
    // The error_code form of symlink_status does not throw; not_found means the link could not be
    // made here and is not expected in the listing.
    if (std::filesystem::symlink_status(testfs::join(target, "link.svd"), noLink).type() !=
        std::filesystem::file_type::not_found)
        everything.insert("link.svd");
#ifdef _WIN32
    everything.insert({"hidden.svd", "system.svd"});
#else
    everything.insert({".hidden.svd", "fifo"});
#endif
    const std::vector<std::string> all = listEntryNames(target);
    CHECK(std::set<std::string>(all.begin(), all.end()) == everything);
    CHECK_EQ(all.size(), everything.size());
    CHECK(listEntryNames(testfs::join(target, "missing")).empty());
    CHECK(listEntryNames("").empty());
    check::context.clear();
}

void testLongPath() {
    std::string outside;
    std::string target = freshFolder(outside);
    // Each level adds a separator and 61 characters, so six levels add 372 characters, far past
    // the classic 260-character limit of Windows paths.
    const std::string part(60, 'd');
    for (int i = 0; i < 6; ++i) {
        target = testfs::join(target, part + std::to_string(i));
        if (!testfs::makeFolder(target)) {
            check::skip("a folder with a path over 260 characters", "cannot create it here");
            return;
        }
    }
    const std::string oldFile = testfs::join(target, "old.log");
    const std::string newFile = testfs::join(target, "new.log");
    testfs::writeFile(oldFile, kSize);
    testfs::setMtime(oldFile, kNow - 100 * kHour);
    testfs::writeFile(newFile, kSize);
    testfs::setMtime(newFile, kNow);
    check::context = "a folder with a path over 260 characters";
    CHECK(target.size() > 360);
    RunOptions options;
    options.now = [] { return kNow; };
    const JobReport r = runJob(target, 24, testContext(), options);
    CHECK(!r.skipped);
    CHECK_EQ(r.deleted, 1u);
    // The young file is counted as kept newer, and the listing afterwards holds only it.
    CHECK_EQ(r.kept.newer, 1u);
    CHECK(!testfs::exists(oldFile));
    CHECK(testfs::exists(newFile));
    CHECK_EQ(listOrdinaryFiles(target).size(), 1u);
    check::context.clear();
}

// A file of another file system mounted into the folder is not touched, either way.
void testOtherFileSystem() {
    for (const Way way : {Way::Delete, Way::Trash}) {
        std::string outside;
        const std::string target = freshFolder(outside);
        const TrashCount before = countTrash(homeTrash());
        bool ok = false;
        // Places an old mounted.log from another file system inside target, runs the lambda while
        // it is there and returns why not if it cannot. The lambda's verdict comes back through
        // ok.
        const std::string why = testfs::onOtherFileSystem(
            outside, target, "mounted.log", kNow - 100 * kHour,
            [&] {
                RunOptions options;
                options.now = [] { return kNow; };
                options.toTrash = way == Way::Trash;
                const JobReport r = runJob(target, 24, testContext(), options);
                return !r.skipped && r.kept.otherFileSystem == 1 && r.deleted == 0 && r.trashed == 0 &&
                       r.examined == 1 && testfs::exists(testfs::join(target, "mounted.log")) &&
                       countTrash(homeTrash()) == before;
            },
            ok);
        const std::string label = std::string("a file of another file system in the folder") + wayText(way);
        if (!why.empty()) {
            check::skip(label, why);
            continue;
        }
        check::context = label;
        CHECK(ok);
    }
    check::context.clear();
}

// ---- The trash itself -----------------------------------------------------------------

#ifndef _WIN32
// An old and a young file in a fresh folder; the old one is to go.
std::string folderWithOldFile(const std::string& oldName = "old.log") {
    // The old file is 100 h old and goes at threshold 24; young.log has age 0 and is kept as
    // newer.
    std::string outside;
    const std::string target = freshFolder(outside);
    const std::string old = testfs::join(target, oldName);
    const std::string young = testfs::join(target, "young.log");
    testfs::writeFile(old, kSize);
    testfs::setMtime(old, kNow - 100 * kHour);
    testfs::writeFile(young, kSize);
    testfs::setMtime(young, kNow);
    return target;
}

JobReport runToTrash(const std::string& target, std::function<void(const PlannedFile&)> onDeleted = {},
                     std::function<void()> afterListing = {}) {
    // Every trash test uses threshold 24 and kNow, so exactly the 100 h file is to go. stderr is
    // captured to keep failure traces out of the output.
    RunOptions options;
    options.now = [] { return kNow; };
    options.toTrash = true;
    options.collectNames = true;
    options.onDeleted = std::move(onDeleted);
    options.afterListing = std::move(afterListing);
    JobReport r;
    testfs::captureStderr([&] { r = runJob(target, 24, testContext(), options); });
    return r;
}

// What one job did with its old file: moved to trash as trashName, or kept with a failure
// whose reason holds refusal.
void checkOneGone(const JobReport& r, const std::string& target, const std::string& trash,
                  const std::string& originalPath, const std::string& trashName = "old.log") {
    // Also checks that the young file stayed and counted as newer, and that the trash entry has
    // the right bytes, times and info.
    CHECK(!r.skipped);
    CHECK_EQ(r.trashed, 1u);
    CHECK_EQ(r.failed, 0u);
    CHECK_EQ(r.kept.newer, 1u);
    CHECK(!testfs::exists(testfs::join(target, "old.log")));
    CHECK(testfs::exists(testfs::join(target, "young.log")));
    CHECK_EQ(r.trashFolder, trash);
    CHECK_EQ(r.trashedNames.size(), 1u);
    if (r.trashedNames.size() == 1) {
        CHECK_EQ(r.trashedNames[0].trashName, trashName);
        checkInTrash(trash, r.trashedNames[0].trashName, originalPath, kNow - 100 * kHour, kNow);
    }
}

void checkKept(const JobReport& r, const std::string& target, const std::string& refusal) {
    CHECK(!r.skipped);
    CHECK_EQ(r.trashed, 0u);
    CHECK_EQ(r.deleted, 0u);
    CHECK_EQ(r.failed, 1u);
    CHECK(testfs::exists(testfs::join(target, "old.log")));
    CHECK_EQ(r.failures.size(), 1u);
    if (r.failures.size() == 1) {
        CHECK_EQ(r.failures[0].name, std::string("old.log"));
        CHECK(r.failures[0].reason.find(refusal) != std::string::npos);
        // Prints the actual reason when the expected phrase is missing, since the check alone
        // would not show it.
        if (r.failures[0].reason.find(refusal) == std::string::npos)
            std::printf("     reason: %s\n", r.failures[0].reason.c_str());
    }
}

// The home trash as found, made or refused: each row prepares a data folder, then one old
// file is to go.
void testHomeTrash() {
    constexpr unsigned kOther = 65534;
    struct Row {
        const char* label;
        // Prepares the data folder (the trash is data/Trash); elsewhere: a folder outside it
        // that must stay empty. Returns why this system cannot, or empty.
        std::function<std::string(const std::string& data, const std::string& elsewhere)> prepare;
        const char* refusal; // empty: the file goes to the trash
    };
    // Makes the folders in order; empty, or what could not be made.
    const auto folders = [](std::initializer_list<std::string> paths) {
        for (const std::string& path : paths)
            if (!testfs::makeFolder(path))
                return "cannot make " + path;
        return std::string();
    };
    const auto trashWith = [&](const std::string& data) {
        return folders({data, testfs::join(data, "Trash"), testfs::join(data, "Trash/files"),
                        testfs::join(data, "Trash/info")});
    };
    // Runs next only when the previous step reported no reason, so a chain of preparations stops
    // at its first failure.
    const auto then = [](std::string why, const std::function<std::string()>& next) {
        return why.empty() ? next() : why;
    };
    // The first row leaves data missing, so the engine must create data and its trash with mode
    // 0700, which checkInTrash verifies through the mode bits.
    const Row rows[] = {
        {"no data folder yet: it and the trash are made, mode 0700",
         [](const std::string&, const std::string&) { return std::string(); }, ""},
        {"an existing trash is used",
         [&](const std::string& data, const std::string&) {
             return then(trashWith(data), [&] {
                 for (const char* f : {"Trash", "Trash/files", "Trash/info"})
                     if (!testfs::setMode(testfs::join(data, f), 0700))
                         return std::string("cannot chmod");
                 return std::string();
             });
         },
         ""},
        {"the trash is a link",
         [&](const std::string& data, const std::string& elsewhere) {
             return then(folders({data}),
                         [&] { return testfs::makeFolderSymlink(elsewhere, testfs::join(data, "Trash")); });
         },
         "is a link"},
        {"the trash's files folder is a link",
         [&](const std::string& data, const std::string& elsewhere) {
             return then(folders({data, testfs::join(data, "Trash")}), [&] {
                 return testfs::makeFolderSymlink(elsewhere, testfs::join(data, "Trash/files"));
             });
         },
         "is a link"},
        {"the trash's info folder is a link",
         [&](const std::string& data, const std::string& elsewhere) {
             return then(folders({data, testfs::join(data, "Trash")}), [&] {
                 return testfs::makeFolderSymlink(elsewhere, testfs::join(data, "Trash/info"));
             });
         },
         "is a link"},
        {"the trash is a file",
         [&](const std::string& data, const std::string&) {
             return then(folders({data}), [&] {
                 return testfs::writeFile(testfs::join(data, "Trash"), 1) ? std::string() : "cannot write";
             });
         },
         "is not a folder"},
        {"the trash belongs to another account",
         [&](const std::string& data, const std::string&) {
             return then(trashWith(data),
                         [&] { return testfs::setOwner(testfs::join(data, "Trash"), kOther); });
         },
         "belongs to another account"},
        {"the trash's info folder belongs to another account",
         [&](const std::string& data, const std::string&) {
             return then(trashWith(data),
                         [&] { return testfs::setOwner(testfs::join(data, "Trash/info"), kOther); });
         },
         "belongs to another account"},
        {"others may write in the trash",
         [&](const std::string& data, const std::string&) {
             return then(trashWith(data), [&] {
                 return testfs::setMode(testfs::join(data, "Trash"), 0777) ? std::string() : "cannot chmod";
             });
         },
         "can be written by other accounts"},
    };
    int n = 0;
    for (const Row& row : rows) {
        const std::string base = testfs::join(gRoot, "home" + std::to_string(++n));
        const std::string data = testfs::join(base, "data");
        const std::string elsewhere = testfs::join(base, "elsewhere");
        testfs::makeFolder(base);
        testfs::makeFolder(elsewhere);
        // An empty reason means the row's preparation worked; otherwise the row is skipped with
        // that reason.
        if (const std::string why = row.prepare(data, elsewhere); !why.empty()) {
            check::skip(std::string("home trash: ") + row.label, why);
            continue;
        }
        check::context = std::string("home trash: ") + row.label;
        // Set just for this run and restored before the checks, so later rows and tests use the
        // suite's own trash.
        testfs::setEnvironment("XDG_DATA_HOME", data);
        const std::string target = folderWithOldFile();
        const JobReport r = runToTrash(target);
        testfs::setEnvironment("XDG_DATA_HOME", gDataHome);
        // An empty refusal means the file must go to data/Trash; otherwise the file is kept with
        // that phrase in its reason.
        if (*row.refusal == '\0')
            checkOneGone(r, target, testfs::join(data, "Trash"), r.resolvedFolder + "/old.log");
        else
            checkKept(r, target, row.refusal);
        // Nothing may reach the folder a link pointed to: the engine writes only into a trash it
        // has verified.
        CHECK_EQ(entriesIn(elsewhere), 0u);
    }
    check::context.clear();
}

// Names in the trash are unique: a second file of the same name, or a name whose file is
// already there without its info, gets another name; nothing in the trash is replaced.
void testTrashNames() {
    check::context = "two files of one name go to the trash under two names";
    const std::string first = folderWithOldFile("same.log");
    const std::string second = folderWithOldFile("same.log");
    const JobReport a = runToTrash(first);
    const JobReport b = runToTrash(second);
    CHECK_EQ(a.trashed, 1u);
    CHECK_EQ(b.trashed, 1u);
    if (a.trashedNames.size() == 1 && b.trashedNames.size() == 1) {
        CHECK(a.trashedNames[0].trashName != b.trashedNames[0].trashName);
        // The second file gets the number before the extension, not after it, and the first keeps
        // its plain name.
        CHECK_EQ(b.trashedNames[0].trashName, std::string("same.2.log"));
        checkInTrash(homeTrash(), a.trashedNames[0].trashName, a.resolvedFolder + "/same.log",
                     kNow - 100 * kHour, kNow);
        checkInTrash(homeTrash(), b.trashedNames[0].trashName, b.resolvedFolder + "/same.log",
                     kNow - 100 * kHour, kNow);
    }

    check::context = "a file in the trash without its info is not replaced";
    // A file with no matching info entry still blocks its name, so the new one must become
    // orphan.2.log and the 3-byte file must stay intact.
    const std::string orphan = testfs::join(homeTrash(), "files/orphan.log");
    testfs::writeFile(orphan, 3);
    const std::string third = folderWithOldFile("orphan.log");
    const JobReport c = runToTrash(third);
    CHECK_EQ(c.trashed, 1u);
    testfs::EntryFacts f;
    CHECK(testfs::facts(orphan, f) && f.size == 3);
    if (c.trashedNames.size() == 1)
        CHECK_EQ(c.trashedNames[0].trashName, std::string("orphan.2.log"));

    check::context = "a name too long for the trash's info file: kept and reported";
    // 250 bytes fit as a file name, but adding ".trashinfo" makes 260, past the 255-byte name
    // limit of common Linux file systems, so the info file cannot be written and the file must be
    // kept with nothing left in the trash.
    const std::string longName(250, 'n');
    const std::string fourth = folderWithOldFile(longName);
    const TrashCount before = countTrash(homeTrash());
    const JobReport d = runToTrash(fourth);
    CHECK_EQ(d.trashed, 0u);
    CHECK_EQ(d.failed, 1u);
    CHECK(testfs::exists(testfs::join(fourth, longName)));
    CHECK(d.failures.size() == 1 && d.failures[0].reason.find("too long") != std::string::npos);
    CHECK(countTrash(homeTrash()) == before);
    check::context.clear();
}

// The job's folder swapped for a link after listing, and the trash swapped for a link during
// the run: both are held open, so files go from the folder that was judged into the trash
// that was opened, and nothing reaches where the links lead.
void testSwappedDuringRun() {
    check::context = "the job's folder swapped for a link during the run (to the trash)";
    std::string outside;
    const std::string target = freshFolder(outside);
    for (const char* name : {"a.log", "b.log"}) {
        testfs::writeFile(testfs::join(target, name), kSize);
        testfs::setMtime(testfs::join(target, name), kNow - 100 * kHour);
    }
    const std::string decoy = testfs::join(outside, "a.log");
    testfs::writeFile(decoy, kSize);
    testfs::setMtime(decoy, kNow - 100 * kHour);
    const std::string moved = target + "-moved";
    // After listing, the folder is renamed and a link to outside put at its old path. Both files
    // must still go from the moved folder, and the decoy of the same name in outside must remain.
    JobReport r = runToTrash(target, {}, [&] {
        testfs::renameEntry(target, moved);
        testfs::makeFolderSymlink(outside, target);
    });
    CHECK_EQ(r.trashed, 2u);
    CHECK(testfs::exists(decoy));
    CHECK_EQ(entriesIn(moved), 0u);
    for (const TrashedName& t : r.trashedNames)
        checkInTrash(homeTrash(), t.trashName, r.resolvedFolder + "/" + t.name, kNow - 100 * kHour, kNow);

    check::context = "the trash swapped for a link during the run";
    const std::string base = testfs::join(gRoot, "swapped-trash");
    const std::string data = testfs::join(base, "data");
    const std::string elsewhere = testfs::join(base, "elsewhere");
    testfs::makeFolder(base);
    testfs::makeFolder(elsewhere);
    // data does not exist yet, so the engine creates this trash during the run below.
    testfs::setEnvironment("XDG_DATA_HOME", data);
    const std::string second = freshFolder(outside);
    for (const char* name : {"a.log", "b.log"}) {
        testfs::writeFile(testfs::join(second, name), kSize);
        testfs::setMtime(testfs::join(second, name), kNow - 100 * kHour);
    }
    const std::string trash = testfs::join(data, "Trash");
    const std::string trashMoved = testfs::join(data, "Trash-moved");
    bool swapped = false;
    // The swap happens when the first file is handed over; the second file must still go into the
    // trash the engine opened, now at Trash-moved.
    r = runToTrash(second, [&](const PlannedFile&) {
        if (!swapped) {
            swapped =
                testfs::renameEntry(trash, trashMoved) && testfs::makeFolderSymlink(elsewhere, trash).empty();
        }
    });
    testfs::setEnvironment("XDG_DATA_HOME", gDataHome);
    CHECK(swapped);
    CHECK_EQ(r.trashed, 2u);
    CHECK_EQ(entriesIn(elsewhere), 0u);
    // Both files and both info entries end up in the original trash folder under its new name.
    CHECK_EQ(countTrash(trashMoved).files, 2u);
    CHECK_EQ(countTrash(trashMoved).info, 2u);
    check::context.clear();
}

// A folder on another file system than the data folder: the trash at the top of that file
// system. Each row prepares the top (a fresh tmpfs, mounted privately) before one old file
// in top/job is to go.
void testTopTrash() {
    constexpr unsigned kOther = 65534;
    // Trash folders at a file system's top are named by the numeric user id.
    const std::string uid = std::to_string(::geteuid());
    struct Row {
        const char* label;
        std::size_t size; // of the file system, bytes
        std::function<bool(const std::string& top)> prepare;
        const char* trash;   // where the file goes, below top; empty: kept
        const char* refusal; // when kept: part of the reason
    };
    // Creates top/.Trash with the given mode; 01777 adds the sticky bit to full access for
    // everyone.
    const auto sticky = [](const std::string& top, unsigned mode) {
        return testfs::makeFolder(testfs::join(top, ".Trash")) &&
               testfs::setMode(testfs::join(top, ".Trash"), mode);
    };
    const std::string own = ".Trash-" + uid;
    const std::string shared = ".Trash/" + uid;
    // The rows store pointers into own and shared, which live until the end of this function.
    const Row rows[] = {
        {"nothing set up: $topdir/.Trash-$uid is made", 1 << 20, [](const std::string&) { return true; },
         own.c_str(), ""},
        {"an administrator's $topdir/.Trash with the sticky bit: $topdir/.Trash/$uid", 1 << 20,
         [&](const std::string& top) { return sticky(top, 01777); }, shared.c_str(), ""},
        {"$topdir/.Trash without the sticky bit is passed over", 1 << 20,
         [&](const std::string& top) { return sticky(top, 0777); }, own.c_str(), ""},
        {"$topdir/.Trash as a link to a sticky folder is passed over", 1 << 20,
         [&](const std::string& top) {
             const std::string real = testfs::join(top, "real-trash");
             return testfs::makeFolder(real) && testfs::setMode(real, 01777) &&
                    testfs::makeFolderSymlink(real, testfs::join(top, ".Trash")).empty();
         },
         own.c_str(), ""},
        {"$topdir/.Trash/$uid of another account: $topdir/.Trash-$uid", 1 << 20,
         [&](const std::string& top) {
             return sticky(top, 01777) && testfs::makeFolder(testfs::join(top, shared)) &&
                    testfs::setOwner(testfs::join(top, shared), kOther).empty();
         },
         own.c_str(), ""},
        {"$topdir/.Trash-$uid is a link: kept", 1 << 20,
         [&](const std::string& top) {
             const std::string real = testfs::join(top, "elsewhere");
             return testfs::makeFolder(real) && testfs::setMode(real, 0700) &&
                    testfs::makeFolderSymlink(real, testfs::join(top, own)).empty();
         },
         "", "is a link"},
        {"$topdir/.Trash-$uid of another account: kept", 1 << 20,
         [&](const std::string& top) {
             return testfs::makeFolder(testfs::join(top, own)) &&
                    testfs::setMode(testfs::join(top, own), 0700) &&
                    testfs::setOwner(testfs::join(top, own), kOther).empty();
         },
         "", "belongs to another account"},
        {"no trash possible ($topdir/.Trash-$uid is a file): kept", 1 << 20,
         [&](const std::string& top) { return testfs::writeFile(testfs::join(top, own), 1); }, "",
         "no trash on the folder's file system"},
        {"a full disk: kept, nothing left in the trash", 256 << 10,
         [&](const std::string& top) {
             // Fills the small file system, so the job finds no room to record the file in the
             // trash.
             testfs::writeFile(testfs::join(top, "filler"), 1 << 20); // fails part way: the disk is full
             return true;
         },
         "", "No space left on device"},
    };
    int n = 0;
    for (const Row& row : rows) {
        const std::string label = std::string("another file system: ") + row.label;
        const std::string top = testfs::join(gRoot, "mnt" + std::to_string(++n));
        testfs::makeFolder(top);
        bool ok = false;
        // Mounts a fresh file system of row.size bytes at top, runs the lambda there and returns
        // why not if it cannot. The lambda's result comes back through ok.
        const std::string why = testfs::onSmallFileSystem(
            top, row.size,
            [&] {
                check::context = label;
                // The lambda returns whether any check failed during it, so its verdict can be
                // checked outside through ok.
                const int failedBefore = check::failed;
                const std::string job = testfs::join(top, "job");
                testfs::makeFolder(job);
                for (const char* name : {"old.log", "young.log"})
                    testfs::writeFile(testfs::join(job, name), kSize);
                testfs::setMtime(testfs::join(job, "old.log"), kNow - 100 * kHour);
                testfs::setMtime(testfs::join(job, "young.log"), kNow);
                // _exit ends the process at once, without exit handlers; 77 is the status used
                // when a row's preparation fails.
                if (!row.prepare(top))
                    ::_exit(77);
                const TrashCount home = countTrash(homeTrash());
                const JobReport r = runToTrash(job);
                if (*row.trash) {
                    // The info path is relative to the top of the file system, job/old.log, not
                    // absolute.
                    checkOneGone(r, job, testfs::join(top, row.trash), "job/old.log");
                } else {
                    checkKept(r, job, row.refusal);
                    // Nothing half-done: no info file of it anywhere.
                    for (const std::string& t : {testfs::join(top, own), testfs::join(top, shared)})
                        CHECK_EQ(entriesIn(testfs::join(t, "info")), 0u);
                }
                CHECK(countTrash(homeTrash()) == home); // never into the home trash: nothing is copied
                return check::failed == failedBefore;
            },
            ok);
        if (!why.empty()) {
            check::skip(label, why);
            continue;
        }
        check::context = label;
        CHECK(ok);
    }
    check::context.clear();
}

void testTrashInfoPath() {
    struct Row {
        std::string_view path;
        std::string_view escaped;
    };
    using namespace std::string_view_literals;
    // Letters, digits, -._~ and / stay; every other byte becomes %XX in upper-case hex, one escape
    // per byte, so multi-byte and non-UTF-8 names escape byte by byte. A relative path stays
    // relative.
    const Row rows[] = {
        {"/home/me/a-b_c.d~e", "/home/me/a-b_c.d~e"},
        {"/tmp/with blank", "/tmp/with%20blank"},
        {"/tmp/100%", "/tmp/100%25"},
        {"/tmp/a\nb\tc", "/tmp/a%0Ab%09c"},
        {"/tmp/Gr\xc3\xbc\xc3\x9f", "/tmp/Gr%C3%BC%C3%9F"},
        {"/tmp/\xff\xfe", "/tmp/%FF%FE"},
        {"/tmp/?#[]@!$&'()*+,;=", "/tmp/%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
        {"job/old.log", "job/old.log"},
    };
    for (const Row& row : rows) {
        check::context = "trash info path " + std::string(row.escaped);
        CHECK_EQ(detail::trashInfoPath(row.path), std::string(row.escaped));
        // Decoding the escaped text must give back the original bytes, so the escaping loses
        // nothing.
        CHECK_EQ(percentDecoded(std::string(row.escaped)), std::string(row.path));
    }
    check::context.clear();
}
#endif

#ifdef _WIN32
// Whether the recycle bin can be used here: one old file of a scratch folder is sent there.
std::string probeRecycleBin() {
    // Sends one old file of a fresh folder toward the recycle bin and returns the failure's reason
    // when it says the file operation is missing, or an empty string otherwise.
    std::string outside;
    const std::string target = freshFolder(outside);
    const std::string path = testfs::join(target, "probe.log");
    testfs::writeFile(path, kSize);
    testfs::setMtime(path, kNow - 100 * kHour);
    RunOptions options;
    options.now = [] { return kNow; };
    options.toTrash = true;
    JobReport r;
    testfs::captureStderr([&] { r = runJob(target, 24, testContext(), options); });
    // Only this exact kind of failure marks the bin as unusable; any other outcome leaves the
    // table's trash rows to be checked as they are.
    const bool missing =
        r.failures.size() == 1 && r.failures[0].reason.find("file operation is missing") != std::string::npos;
    return missing ? r.failures[0].reason : std::string();
}
#endif

void testTrash() {
#ifdef _WIN32
    // On Windows only the case table exercises the trash way, through the recycle bin.
    check::skip("the freedesktop.org trash: home trash, names, links, other file systems",
                "Windows has the recycle bin instead (the case table runs it)");
#else
    testTrashInfoPath();
    testHomeTrash();
    testTrashNames();
    testSwappedDuringRun();
    testTopTrash();
#endif
}

// A folder larger than what the engine reads at once: every entry is judged once, none is
// missed or judged twice while the folder is read and deleted from at the same time.
void testLargeFolder() {
    std::string outside;
    const std::string target = freshFolder(outside);
    // 3001 files: more than the engine is expected to read in one batch, with an odd count so the
    // old files outnumber the young by one.
    constexpr int kFiles = 3001;
    for (int i = 0; i < kFiles; ++i) {
        const std::string p = testfs::join(target, "f" + std::to_string(i).append(".log"));
        testfs::writeFile(p, 0);
        // Even indices are 100 h old and go; odd ones are 1 h old and stay.
        testfs::setMtime(p, i % 2 ? kNow - kHour : kNow - 100 * kHour);
    }
    // Indices 0, 2, ..., 3000 give (3001 + 1) / 2 = 1501 old files, leaving 1500 young ones.
    const std::uint64_t old = (kFiles + 1) / 2;
    RunOptions options;
    options.now = [] { return kNow; };
    options.collectNames = true;
    check::context = "a folder of 3001 files, dry run";
    options.dryRun = true;
    const JobReport dry = runJob(target, 24, testContext(), options);
    CHECK_EQ(dry.examined, std::uint64_t(kFiles));
    CHECK_EQ(dry.wouldDelete.size(), old);
    // The dry run lists every file and removes none.
    CHECK_EQ(listOrdinaryFiles(target).size(), std::size_t(kFiles));
    check::context = "a folder of 3001 files";
    options.dryRun = false;
    const JobReport real = runJob(target, 24, testContext(), options);
    CHECK_EQ(real.examined, std::uint64_t(kFiles));
    CHECK_EQ(real.deleted, old);
    CHECK_EQ(real.kept.newer, kFiles - old);
    // As a set, deletedNames must hold 1501 distinct names, so no file was deleted twice.
    CHECK_EQ(std::set<std::string>(real.deletedNames.begin(), real.deletedNames.end()).size(), old);
    const std::vector<std::string> left = listOrdinaryFiles(target);
    CHECK_EQ(left.size(), std::size_t(kFiles - old));
    // stoi reads the digits after the leading "f" and stops at ".log", so every remaining name
    // must carry an odd number.
    CHECK(std::all_of(left.begin(), left.end(),
                      [](const std::string& name) { return std::stoi(name.substr(1)) % 2 == 1; }));
    check::context.clear();
}

// The clock is asked per file, so a run that spans the moment a file comes of age sees it.
void testClockReadPerFile() {
    std::string outside;
    const std::string target = freshFolder(outside);
    // Files exactly 24 h old round to 24 and are kept at threshold 24, so every file reaches a
    // decision that needs the clock.
    for (int i = 0; i < 4; ++i) {
        const std::string p = testfs::join(target, "f" + std::to_string(i).append(".log"));
        testfs::writeFile(p, kSize);
        testfs::setMtime(p, kNow - 24 * kHour);
    }
    check::context = "the clock is read for each file";
    int calls = 0;
    RunOptions options;
    options.dryRun = true;
    // Counts the calls: one per file is expected, not one per run.
    options.now = [&calls] {
        ++calls;
        return kNow;
    };
    const JobReport r = runJob(target, 24, testContext(), options);
    // Four files, four reads of the clock, four kept as newer.
    CHECK_EQ(calls, 4);
    CHECK_EQ(r.kept.newer, 4u);
    check::context.clear();
}

// A folder of old files, f0.log to f<count-1>.log, 100 h old.
void oldFiles(const std::string& folder, int count, const std::string& prefix = "f") {
    // Used with different prefixes, so files from the job's folder and the late arrivals keep
    // distinct names.
    for (int i = 0; i < count; ++i) {
        const std::string p = testfs::join(folder, prefix + std::to_string(i).append(".log"));
        testfs::writeFile(p, kSize);
        testfs::setMtime(p, kNow - 100 * kHour);
    }
}

int countExisting(const std::string& folder, int count, const std::string& prefix = "f") {
    // Counts by name, not by listing, so only the files this helper created are counted.
    int n = 0;
    for (int i = 0; i < count; ++i)
        n += testfs::exists(testfs::join(folder, prefix + std::to_string(i).append(".log"))) ? 1 : 0;
    return n;
}

// A folder of several batches: old files moved in after the job began (after its first batch
// was read) are not the folder the job found and stay, whether the listing sees them or not;
// the rest goes.
void testArrivalsStay() {
    std::string outside;
    const std::string target = freshFolder(outside);
    constexpr int kThere = 3000, kArriving = 300;
    oldFiles(target, kThere);
    oldFiles(outside, kArriving, "late");
    check::context = "old files moved into a folder of 3000 while its job runs";
    RunOptions options;
    options.now = [] { return kNow; };
    // Runs after the first batch has been listed; the renames put 300 old files into the folder
    // the job is working on.
    options.afterListing = [&] {
        // Past the clock's tick at the job's start, so the moves are seen as later.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        for (int i = 0; i < kArriving; ++i) {
            const std::string name = "late" + std::to_string(i).append(".log");
            std::error_code error;
            std::filesystem::rename(testfs::join(outside, name), testfs::join(target, name), error);
            CHECK(!error);
        }
    };
    const JobReport r = runJob(target, 24, testContext(), options);
    // Only the 3000 files present at the start are deleted; the 300 arrivals must all remain,
    // whether or not a later batch listed them.
    CHECK_EQ(r.deleted, std::uint64_t(kThere));
    CHECK_EQ(countExisting(target, kThere), 0);
    CHECK_EQ(countExisting(target, kArriving, "late"), kArriving);
    CHECK_EQ(accounted(r), r.examined);
    check::context.clear();
}

// Real runs hand every batch over before the first of its files goes, and again with the
// outcomes; every deleted file was handed over first.
void testBatchesNamedFirst() {
    std::string outside;
    const std::string target = freshFolder(outside);
    // 2500 files with at most 1024 per batch needs at least three batches: 1024, 1024 and 452.
    constexpr int kFiles = 2500;
    oldFiles(target, kFiles);
    check::context = "batches named before they are deleted";
    RunOptions options;
    options.now = [] { return kNow; };
    options.collectNames = true;
    std::set<std::string> named, outcomes;
    int batches = 0;
    bool allThereWhenNamed = true, sizesRight = true, outcomesRight = true;
    // Called before any file of a batch is deleted: every named file must still exist and carry
    // its true size and time.
    options.beforeDeleting = [&](const std::vector<FileToDelete>& batch) {
        ++batches;
        sizesRight = sizesRight && !batch.empty() && batch.size() <= 1024;
        for (const FileToDelete& f : batch) {
            allThereWhenNamed =
                allThereWhenNamed && testfs::exists(testfs::join(target, std::string(f.name)));
            sizesRight = sizesRight && f.size == std::int64_t(kSize) && f.mtime == kNow - 100 * kHour;
            named.insert(std::string(f.name));
        }
    };
    options.afterDeleting = [&](const std::vector<FileToDelete>& batch) {
        for (const FileToDelete& f : batch) {
            // Called after the batch: each file's outcome must be Deleted, it must have been named
            // before, and it must be gone.
            outcomesRight = outcomesRight && f.outcome == FileToDelete::Outcome::Deleted &&
                            named.count(std::string(f.name)) == 1 &&
                            !testfs::exists(testfs::join(target, std::string(f.name)));
            outcomes.insert(std::string(f.name));
        }
    };
    const JobReport r = runJob(target, 24, testContext(), options);
    CHECK_EQ(r.deleted, std::uint64_t(kFiles));
    CHECK(batches >= 3);
    CHECK(allThereWhenNamed);
    CHECK(sizesRight);
    CHECK(outcomesRight);
    // The names handed over must match the report's deleted names exactly, so no file was deleted
    // without being named first.
    CHECK(named == std::set<std::string>(r.deletedNames.begin(), r.deletedNames.end()));
    CHECK(outcomes == named);
    check::context.clear();
}

// The stop flag: the job ends after the file at hand, says so, and hands the files it did not
// reach back as not tried.
void testStop() {
    std::string outside;
    const std::string target = freshFolder(outside);
    constexpr int kFiles = 2500, kBefore = 1500;
    oldFiles(target, kFiles);
    check::context = "asked to stop after 1500 of 2500 files";
    // A non-zero value asks the job to stop; the flag is not reset afterwards, and the second run
    // relies on that.
    std::atomic<int> stop{0};
    RunOptions options;
    options.now = [] { return kNow; };
    options.stop = &stop;
    std::uint64_t deleted = 0, pending = 0;
    options.onDeleted = [&](const PlannedFile&) {
        // Set from onDeleted, so it is raised while the job is still inside the batch that deleted
        // the 1500th file.
        if (++deleted == kBefore)
            stop = 15;
    };
    options.afterDeleting = [&](const std::vector<FileToDelete>& batch) {
        for (const FileToDelete& f : batch) {
            // Files of a batch the job did not reach come back as Pending and must still exist.
            if (f.outcome == FileToDelete::Outcome::Pending) {
                ++pending;
                CHECK(testfs::exists(testfs::join(target, std::string(f.name))));
            }
        }
    };
    const JobReport r = runJob(target, 24, testContext(), options);
    CHECK(r.interrupted);
    // The job stops after the file at hand: exactly 1500 deleted, 1000 left.
    CHECK_EQ(r.deleted, std::uint64_t(kBefore));
    CHECK_EQ(countExisting(target, kFiles), kFiles - kBefore);
    CHECK(pending > 0);
    CHECK_EQ(accounted(r), r.examined);

    check::context = "asked to stop before the job began";
    const std::string second = freshFolder(outside);
    oldFiles(second, 10);
    int handedOver = 0;
    options.onDeleted = nullptr;
    options.afterDeleting = nullptr;
    options.beforeDeleting = [&](const std::vector<FileToDelete>&) { ++handedOver; };
    // The flag still set from the run above stops this job before it hands over any batch, so all
    // ten files remain.
    const JobReport none = runJob(second, 24, testContext(), options);
    CHECK(none.interrupted);
    CHECK_EQ(none.deleted, 0u);
    CHECK_EQ(handedOver, 0);
    CHECK_EQ(countExisting(second, 10), 10);
    check::context.clear();
}

} // namespace

// Order matters: the time zone is set before any local time is read, XDG_DATA_HOME before any
// trash is touched, and the recycle bin probe before the case table, which reads its result.
int main() {
#ifndef _WIN32
    // A zone with daylight saving, so any use of local time in the engine would show.
    gTimeZoneSet = testfs::useTimeZone("Europe/Berlin");
    if (!gTimeZoneSet)
        check::skip("local time set to Europe/Berlin", "no time zone data on this machine");
#endif
    gRoot = testfs::makeTempRoot();
    if (gRoot.empty()) {
        std::printf("cannot create a temporary folder\n");
        // Exit status 2 marks a run that could not start, apart from check::finish's result.
        return 2;
    }
    // The trash of these tests: their own, never the user's.
    gDataHome = testfs::join(gRoot, "data");
    testfs::setEnvironment("XDG_DATA_HOME", gDataHome);
    testAgeRule();
    testJudge();
#ifdef _WIN32
    testReparseTags();
#endif
    testGuard();
#ifdef _WIN32
    gRecycleBinMissing = probeRecycleBin();
    if (!gRecycleBinMissing.empty())
        check::skip("the recycle bin takes files (Windows)", gRecycleBinMissing +
                                                                 "; checked instead: every "
                                                                 "file is kept and reported");
#endif
    int index = 0;
    for (const Way way : {Way::Delete, Way::Trash}) {
        // index restarts for each Way, so case names repeat, while freshFolder still gives every
        // run its own folder.
        index = 0;
        for (const Case& c : cases) {
            ++index;
            runCase(c, index, true, way);
            runCase(c, index, false, way);
        }
        runTogether(24, way);
    }
#ifdef _WIN32
    // Again with the delete-on-close that older systems and some file systems offer instead.
    engine::detail::useClassicDeleteOnly(true);
    // Only rows that really delete or fail are run again, with real deletes, since no other row
    // reaches the delete step.
    index = 0;
    for (const Case& c : cases) {
        ++index;
        if (c.outcome == Outcome::Deleted || c.outcome == Outcome::Failed)
            runCase(c, index, false, Way::Delete);
    }
    runTogether(24, Way::Delete);
    // Switched back, so the tests that follow use the engine's normal delete.
    engine::detail::useClassicDeleteOnly(false);
#endif
    checkDstRowsSpanAChange();
    testNativeGuard();
    testSkippedJobs();
    testPathWalk();
    testUndeletableFolder();
    testListOrdinaryFiles();
    testLongPath();
    testClockReadPerFile();
    testLargeFolder();
    testArrivalsStay();
    testBatchesNamedFirst();
    testStop();
    testOtherFileSystem();
    testTrash();
    testfs::removeTree(gRoot);
    // The temporary tree has been removed above; the exit status is whatever check::finish
    // reports.
    return check::finish();
}
