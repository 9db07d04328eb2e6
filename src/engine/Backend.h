#pragma once
// What each platform's back end provides to the common part of the engine, and what the
// common part offers them.

#include "engine/Engine.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace engine::detail {

// ---- Provided by the back end ---------------------------------------------------------

// Resolves and opens folder (already checked: non-empty, absolute, not refused by its text),
// refuses it when the guard refuses what it found, lists it, judges and deletes. Fills report.
void runInFolder(const std::string& folder, int threshold, const GuardContext& context,
                 const RunOptions& options, JobReport& report);

// The guard's judgement of what folder is on this system (where its links lead, its
// identity); None when it does not exist.
GuardReason guardByIdentity(const std::string& folder, const GuardContext& context);

// The system's own protected folders beyond the system folder (Windows: the Windows folder,
// Program Files, Program Files (x86), ProgramData as the system reports them); empty elsewhere.
std::vector<std::string> nativeSystemFolders();

// ---- Provided by the common part ------------------------------------------------------

// The guard by the text alone; style is Posix or Windows. nativeFolders: also the folders of
// nativeSystemFolders().
GuardReason guardByText(const std::string& folder, const GuardContext& context, GuardStyle style,
                        bool nativeFolders);

// The program's folder and its Ops and Jobs folders, as given (no normalisation).
std::vector<std::string> programFolders(const std::string& appPath, GuardStyle style);

// Every folder the native guard protects by name, to compare by identity with what a path
// leads to: the system folders of the platform's rules and the program's folders.
struct GuardedFolder {
    std::string path;
    GuardReason reason;
};
std::vector<GuardedFolder> guardedFolders(const GuardContext& context);

// Adds one entry's verdict to the report's counts (everything but Delete).
void countKept(KeptCounts& kept, Verdict verdict);

// The trace: one line on the standard error stream.
void traceSkip(const JobReport& report);
void traceFailure(const std::string& folder, const std::string& name, const std::string& reason,
                  bool toTrash);
void addFailure(JobReport& report, const RunOptions& options, const std::string& name, std::string reason);

std::int64_t systemNow();

// A listing that failed part way: the job is skipped as unreadable and counts nothing.
void listingFailed(JobReport& report, std::string reason);

// Judges one entry as it is now, right before it would be deleted, and books it unless it is
// to go: true when the caller is to delete it now. A dry run lists it instead (nameOf() gives
// its name, asked only then).
template <typename NameOf>
bool toDeleteNow(JobReport& report, const RunOptions& options, const EntryState& entry, int threshold,
                 NameOf&& nameOf) {
    const Verdict verdict = judge(entry, options.now ? options.now() : systemNow(), threshold);
    if (verdict != Verdict::Delete) {
        countKept(report.kept, verdict);
        return false;
    }
    if (options.dryRun) {
        report.wouldDelete.push_back(PlannedFile{nameOf(), entry.mtime, entry.size, {}});
        return false;
    }
    return true;
}

// Books one deleted entry (entry: its state as judged right before deleting).
template <typename NameOf>
void booked(JobReport& report, const RunOptions& options, const EntryState& entry, NameOf&& nameOf) {
    ++report.deleted;
    if (options.collectNames)
        report.deletedNames.push_back(nameOf());
    if (options.onDeleted)
        options.onDeleted(PlannedFile{nameOf(), entry.mtime, entry.size, {}});
}

// Books one entry moved to the trash under trashName.
template <typename NameOf>
void bookedTrashed(JobReport& report, const RunOptions& options, const EntryState& entry, NameOf&& nameOf,
                   const std::string& trashName) {
    ++report.trashed;
    if (options.collectNames)
        report.trashedNames.push_back(TrashedName{nameOf(), trashName});
    if (options.onDeleted)
        options.onDeleted(PlannedFile{nameOf(), entry.mtime, entry.size, trashName});
}

// The names of one folder, packed one after the other, each ended by a NUL, in blocks of
// about a megabyte: no allocation per name and no copying as the list grows (a million names
// of 20 bytes take about 21 MB). Char: char (POSIX) or wchar_t (Windows).
template <typename Char> class NameList {
  public:
    void add(const Char* name, std::size_t length) {
        if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < length + 1) {
            blocks_.emplace_back();
            blocks_.back().reserve(std::max<std::size_t>(kBlock, length + 1));
        }
        blocks_.back().append(name, length + 1);
    }
    // Empties the list, keeping its first block for the next names.
    void clear() {
        if (blocks_.size() > 1)
            blocks_.resize(1);
        if (!blocks_.empty())
            blocks_.front().clear();
    }
    template <typename F> void forEach(F&& f) const {
        for (const auto& block : blocks_) {
            const Char* p = block.data();
            const Char* end = p + block.size();
            while (p < end) {
                const std::size_t length = std::char_traits<Char>::length(p);
                f(p, length);
                p += length + 1;
            }
        }
    }

  private:
    static constexpr std::size_t kBlock = (std::size_t(1) << 20) / sizeof(Char);
    std::vector<std::basic_string<Char>> blocks_;
};

#ifdef _WIN32
// Tests: delete with the classic delete-on-close only, as where POSIX semantics are missing.
void useClassicDeleteOnly(bool on);
// Whether an entry with these attributes and reparse tag (0: none known) is a link to be
// kept rather than the file or folder it shows.
bool isLink(unsigned long attributes, unsigned long reparseTag);
#endif

} // namespace engine::detail
