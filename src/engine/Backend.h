#pragma once
// What each platform's back end provides to the common part of the engine, and what the
// common part offers them.

#include "engine/Engine.h"

#include <algorithm>
#include <atomic>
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
void traceSkip(const JobReport& report, const std::string& jobLabel);
void traceFailure(const std::string& folder, const std::string& name, const std::string& reason, bool toTrash,
                  const std::string& jobLabel);
void addFailure(JobReport& report, const RunOptions& options, const std::string& name, std::string reason);

std::int64_t systemNow();

// A listing that failed part way: the job is skipped as unreadable and counts nothing.
void listingFailed(JobReport& report, std::string reason);

// Judges one entry as it is now and books it unless it is to go. A real run adds it to batch
// (true: deleteBatch deletes it); a dry run lists it instead (nameOf() gives its name, asked
// only then).
template <typename NameOf>
bool toDelete(JobReport& report, const RunOptions& options, const EntryState& entry, int threshold,
              std::string_view name, std::vector<FileToDelete>& batch, NameOf&& nameOf) {
    const Verdict verdict = judge(entry, options.now ? options.now() : systemNow(), threshold);
    if (verdict != Verdict::Delete) {
        countKept(report.kept, verdict);
        return false;
    }
    if (options.dryRun) {
        report.wouldDelete.push_back(PlannedFile{nameOf(), entry.mtime, entry.size, {}});
        return false;
    }
    batch.push_back(FileToDelete{name, entry.mtime, entry.size});
    return true;
}

// True once RunOptions::stop asks the job to end.
inline bool stopRequested(const RunOptions& options) {
    return options.stop != nullptr && options.stop->load(std::memory_order_relaxed) != 0;
}

// Books one deleted file, or with RunOptions::toTrash one moved to the trash.
inline void booked(JobReport& report, const RunOptions& options, const FileToDelete& file) {
    ++(options.toTrash ? report.trashed : report.deleted);
    report.bytes += static_cast<std::uint64_t>(file.size);
    if (!options.collectNames && !options.onDeleted)
        return;
    std::string name(file.name);
    if (options.onDeleted)
        options.onDeleted(PlannedFile{name, file.mtime, file.size, file.trashName});
    if (options.collectNames) {
        if (options.toTrash)
            report.trashedNames.push_back(TrashedName{std::move(name), file.trashName});
        else
            report.deletedNames.push_back(std::move(name));
    }
}

// The second half of a batch: hands the judged files to beforeDeleting, deletes them one by one
// with remove(file) (0, or the system's error code with its text in reason; vanished(code): that
// code means the file is gone already), stopping when asked to, then hands them to
// afterDeleting with their outcomes. Empties batch.
template <typename Remove, typename Vanished>
void deleteBatch(JobReport& report, const RunOptions& options, std::vector<FileToDelete>& batch,
                 Remove&& remove, Vanished&& vanished) {
    if (batch.empty())
        return;
    if (stopRequested(options)) {
        report.interrupted = true;
        report.untouched += batch.size();
        batch.clear();
        return;
    }
    if (options.beforeDeleting)
        options.beforeDeleting(batch);
    for (FileToDelete& file : batch) {
        if (stopRequested(options)) {
            report.interrupted = true;
            ++report.untouched;
            continue;
        }
        std::string reason;
        const auto error = remove(file, reason);
        if (error == 0) {
            file.outcome = FileToDelete::Outcome::Deleted;
            booked(report, options, file);
        } else if (vanished(error)) {
            file.outcome = FileToDelete::Outcome::Vanished;
            ++report.vanished;
        } else {
            file.outcome = FileToDelete::Outcome::Failed;
            addFailure(report, options, std::string(file.name), std::move(reason));
        }
    }
    if (options.afterDeleting)
        options.afterDeleting(batch);
    batch.clear();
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
