// The Win32 back end. Names stay UTF-16 from listing to deleting (a name that is not valid
// UTF-16 is still deleted); the UTF-8 of the interface is converted only at its edges.
// Each file is opened once, as itself (never through a reparse point), judged from what that
// handle reports and deleted through the same handle, so what is judged is what goes.

#ifdef _WIN32

#include "engine/Backend.h"
#include "engine/Trash.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <utility>
#include <windows.h>

namespace engine {

namespace {

// Not in every SDK's headers: the values are fixed by the operating system.
constexpr FILE_INFO_BY_HANDLE_CLASS kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD kDispositionDelete = 0x1;
constexpr DWORD kDispositionPosixSemantics = 0x2;
struct DispositionInfoEx {
    DWORD Flags;
};

constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000LL; // 100 ns units since 1601

std::wstring widen(const std::string& text, bool& ok) {
    ok = true;
    if (text.empty())
        return {};
    const int n =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
    if (n <= 0) {
        ok = false;
        return {};
    }
    std::wstring wide(std::size_t(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

std::string narrow(const wchar_t* text, std::size_t length) {
    if (length == 0)
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, int(length), out.data(), n, nullptr, nullptr);
    return out;
}
std::string narrow(const std::wstring& text) {
    return narrow(text.data(), text.size());
}

std::string errorText(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = n && buffer ? narrow(buffer, n) : std::string();
    if (buffer)
        ::LocalFree(buffer);
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (text.empty())
        text = "error " + std::to_string(error);
    return text;
}

// A full path in the form that has no length limit: \\?\C:\... or \\?\UNC\server\share\...
// "." and ".." are resolved first, as the \\?\ form takes them literally.
std::wstring longPath(const std::string& path, bool& ok) {
    std::wstring wide = widen(path, ok);
    if (!ok || wide.empty()) {
        ok = false;
        return {};
    }
    if (wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) {
        ok = false;
        return {};
    }
    std::wstring full(n, L'\0');
    n = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size()) {
        ok = false;
        return {};
    }
    full.resize(n);
    // No trailing separator, except at a drive's root.
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring childPath(const std::wstring& folder, const wchar_t* name) {
    std::wstring path = folder;
    if (path.back() != L'\\')
        path += L'\\';
    path += name;
    return path;
}

class Handle {
  public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (valid())
            ::CloseHandle(h_);
    }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }
    void close() {
        if (valid())
            ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE h_;
};

class Find {
  public:
    explicit Find(HANDLE h) : h_(h) {}
    Find(const Find&) = delete;
    Find& operator=(const Find&) = delete;
    ~Find() {
        if (h_ != INVALID_HANDLE_VALUE)
            ::FindClose(h_);
    }
    HANDLE get() const { return h_; }

  private:
    HANDLE h_;
};

std::int64_t unixSeconds(const FILETIME& t) {
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    const std::int64_t d = ticks - kUnixEpochAsFileTime;
    return d >= 0 ? d / 10000000 : -((-d + 9999999) / 10000000); // whole seconds, rounded down
}

EntryState stateOf(DWORD attributes, DWORD reparseTag, const FILETIME& lastWrite, std::int64_t size) {
    EntryState e;
    if (detail::isLink(attributes, reparseTag))
        e.kind = EntryKind::Symlink;
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        e.kind = EntryKind::Folder;
    else if (attributes & FILE_ATTRIBUTE_DEVICE)
        e.kind = EntryKind::Other;
    e.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    e.system = (attributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    e.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    e.mtime = unixSeconds(lastWrite);
    e.size = size;
    return e;
}

// The reparse tag a listing reports beside an entry's attributes.
DWORD tagOf(const WIN32_FIND_DATAW& data) {
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? data.dwReserved0 : 0;
}

// The reparse tag of an open entry; 0 when it has none or the system cannot say.
DWORD tagOf(HANDLE h, DWORD attributes) {
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return 0;
    FILE_ATTRIBUTE_TAG_INFO info{};
    return ::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &info, sizeof info) ? info.ReparseTag : 0;
}

bool isDotOrDotDot(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// Lists folder (a long path). Calls keep(findData) for every entry but . and ..
// Returns 0 or the error of a failed listing.
template <typename F> DWORD listFolder(const std::wstring& folder, F&& keep) {
    WIN32_FIND_DATAW data;
    const Find find(::FindFirstFileExW(childPath(folder, L"*").c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (find.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : error; // an empty folder (no . or ..: a root)
    }
    do {
        if (!isDotOrDotDot(data.cFileName))
            keep(data);
    } while (::FindNextFileW(find.get(), &data));
    const DWORD error = ::GetLastError();
    return error == ERROR_NO_MORE_FILES ? 0 : error;
}

// The identity of an open file or folder: volume and file number.
struct Identity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const Identity&) const = default;
};

bool identityOf(HANDLE h, Identity& id, BY_HANDLE_FILE_INFORMATION* info = nullptr) {
    BY_HANDLE_FILE_INFORMATION i;
    if (!::GetFileInformationByHandle(h, &i))
        return false;
    id = Identity{i.dwVolumeSerialNumber, i.nFileIndexHigh, i.nFileIndexLow};
    if (info)
        *info = i;
    return true;
}

// The folder a path names, following links: only to compare it with the target.
bool identityOfPath(const std::string& path, Identity& id) {
    bool ok = false;
    const std::wstring wide = longPath(path, ok);
    if (!ok)
        return false;
    const Handle h(::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return h.valid() && identityOf(h.get(), id);
}

// A long path as people write it: C:\... or \\server\share\...
std::wstring withoutLongPrefix(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return path.substr(4);
    return path;
}

// Asks one of the system's text getters, get(buffer, size), which answer the length of the
// text or, when the buffer is too small, the size it needs.
template <typename F> std::wstring systemText(F&& get) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto n = static_cast<std::size_t>(get(buffer.data(), DWORD(buffer.size())));
        if (n == 0)
            return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(n);
    }
    return {};
}

// The path of an open folder as the system knows it: its real letter case, long names
// instead of 8.3 ones, junctions on the way resolved.
std::wstring finalPath(HANDLE h) {
    return systemText([h](wchar_t* buffer, DWORD size) {
        return ::GetFinalPathNameByHandleW(h, buffer, size, FILE_NAME_NORMALIZED);
    });
}

// The path of an open file or folder from the root of its volume, as the system opened it
// (with the volume, unlike the final path, it has no length limit under Wine).
std::wstring volumePath(HANDLE h) {
    std::vector<char> buffer(sizeof(FILE_NAME_INFO) + MAX_PATH * sizeof(wchar_t));
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
        if (::GetFileInformationByHandleEx(h, FileNameInfo, info, DWORD(buffer.size())))
            return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
        if (::GetLastError() != ERROR_MORE_DATA)
            return {};
        buffer.resize(sizeof(FILE_NAME_INFO) + info->FileNameLength + sizeof(wchar_t));
    }
    return {};
}

// Whether path, the volume path of an open file, is the entry name directly in the folder
// whose volume path (with its trailing separator) is folder: not a file elsewhere that a
// link led to.
bool isEntryOf(const std::wstring& path, const std::wstring& folder, const wchar_t* name,
               std::size_t length) {
    if (path.size() != folder.size() + length)
        return false;
    const auto same = [](const wchar_t* a, const wchar_t* b, std::size_t n) {
        return ::CompareStringOrdinal(a, int(n), b, int(n), TRUE) == CSTR_EQUAL;
    };
    return same(path.data(), folder.data(), folder.size()) && same(path.data() + folder.size(), name, length);
}

} // namespace

struct GuardFacts {
    bool read = false;
    struct Guarded {
        Identity id;
        GuardReason reason;
    };
    std::vector<Guarded> guarded; // those that exist
};

namespace {

void readFacts(GuardFacts& facts, const GuardContext& context) {
    for (const detail::GuardedFolder& g : detail::guardedFolders(context)) {
        Identity id;
        if (identityOfPath(g.path, id))
            facts.guarded.push_back({id, g.reason});
    }
    facts.read = true;
}

// The guard on an open folder: by its final name, then by identity with every protected
// folder and with the root of its own volume.
GuardReason judgeOpened(HANDLE dir, const Identity& folderId, const GuardContext& context) {
    const std::wstring final = finalPath(dir);
    if (!final.empty()) {
        const GuardReason g = detail::guardByText(narrow(final), context, GuardStyle::Windows, true);
        if (g != GuardReason::None)
            return g;
    }
    GuardFacts fresh;
    GuardFacts& facts = context.facts ? *context.facts : fresh;
    if (!facts.read)
        readFacts(facts, context);
    for (const GuardFacts::Guarded& g : facts.guarded)
        if (g.id == folderId)
            return g.reason;
    if (!final.empty()) {
        std::wstring volume(final.size() + 2, L'\0');
        if (::GetVolumePathNameW(final.c_str(), volume.data(), DWORD(volume.size()))) {
            volume.resize(std::wcslen(volume.c_str()));
            Identity id;
            if (identityOfPath(narrow(volume), id) && id == folderId)
                return GuardReason::SystemFolder;
        }
    }
    return GuardReason::None;
}

bool classicDeleteOnly = false;

bool deleteThrough(HANDLE h, DWORD& error) {
    // POSIX semantics: the name goes at once, even while someone else still has it open
    // with delete sharing. Where that is not supported, the classic delete-on-close.
    DispositionInfoEx ex{kDispositionDelete | kDispositionPosixSemantics};
    if (!classicDeleteOnly && ::SetFileInformationByHandle(h, kFileDispositionInfoEx, &ex, sizeof ex))
        return true;
    error = classicDeleteOnly ? ERROR_NOT_SUPPORTED : ::GetLastError();
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION &&
        error != ERROR_CALL_NOT_IMPLEMENTED)
        return false;
    FILE_DISPOSITION_INFO classic{TRUE};
    if (::SetFileInformationByHandle(h, FileDispositionInfo, &classic, sizeof classic))
        return true;
    error = ::GetLastError();
    return false;
}

// Every entry of folder: each(data, its name); nothing when the folder cannot be read.
template <typename Each> void forEachEntry(const std::string& folder, Each&& each) {
    bool ok = false;
    const std::wstring path = longPath(folder, ok);
    if (!ok)
        return;
    listFolder(path, [&](const WIN32_FIND_DATAW& data) {
        each(data, narrow(data.cFileName, std::wcslen(data.cFileName)));
    });
}

// The names in folder whose entries keep accepts; empty when the folder cannot be read.
template <typename Keep> std::vector<std::string> namesWhere(const std::string& folder, Keep&& keep) {
    std::vector<std::string> names;
    forEachEntry(folder, [&](const WIN32_FIND_DATAW& data, std::string name) {
        if (keep(data))
            names.push_back(std::move(name));
    });
    return names;
}

bool isOrdinaryFile(const WIN32_FIND_DATAW& data) {
    const std::int64_t size =
        static_cast<std::int64_t>((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    const EntryState e = stateOf(data.dwFileAttributes, tagOf(data), data.ftLastWriteTime, size);
    return e.kind == EntryKind::Regular && !e.hidden && !e.readOnly && !e.system;
}

} // namespace

std::vector<std::string> listOrdinaryFiles(const std::string& folder) {
    return namesWhere(folder, isOrdinaryFile);
}

std::vector<std::string> listEntryNames(const std::string& folder) {
    return namesWhere(folder, [](const WIN32_FIND_DATAW&) { return true; });
}

std::vector<FolderEntry> listEntries(const std::string& folder) {
    std::vector<FolderEntry> entries;
    forEachEntry(folder, [&](const WIN32_FIND_DATAW& data, std::string name) {
        entries.push_back({std::move(name), isOrdinaryFile(data)});
    });
    return entries;
}

std::string systemDirectory() {
    return narrow(
        systemText([](wchar_t* buffer, DWORD size) { return ::GetSystemDirectoryW(buffer, size); }));
}

GuardContext keepingFacts(GuardContext context) {
    context.facts = std::make_shared<GuardFacts>();
    return context;
}

namespace detail {

std::vector<std::string> nativeSystemFolders() {
    std::vector<std::string> folders;
    // The per-user Windows folder of a terminal server, and the shared one.
    folders.push_back(
        narrow(systemText([](wchar_t* buffer, DWORD size) { return ::GetWindowsDirectoryW(buffer, size); })));
    folders.push_back(narrow(
        systemText([](wchar_t* buffer, DWORD size) { return ::GetSystemWindowsDirectoryW(buffer, size); })));
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"ProgramData"})
        folders.push_back(narrow(systemText(
            [name](wchar_t* buffer, DWORD size) { return ::GetEnvironmentVariableW(name, buffer, size); })));
    std::erase(folders, std::string());
    return folders;
}

GuardReason guardByIdentity(const std::string& folder, const GuardContext& context) {
    bool ok = false;
    const std::wstring path = longPath(folder, ok);
    if (!ok)
        return GuardReason::None;
    // Following links and junctions: the guard judges where they lead.
    const Handle dir(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    Identity id;
    if (!dir.valid() || !identityOf(dir.get(), id))
        return GuardReason::None;
    return judgeOpened(dir.get(), id, context);
}

bool isLink(DWORD attributes, DWORD reparseTag) {
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    // Symbolic links, junctions and every other tag that stands for another name (WSL's links,
    // global links) lead elsewhere; cloud placeholders, deduplicated or compressed files
    // (WOF) and the like are the file or folder they show. A tag the system cannot tell
    // counts as a link: kept rather than followed.
    return reparseTag == 0 || reparseTag == IO_REPARSE_TAG_SYMLINK ||
           reparseTag == IO_REPARSE_TAG_MOUNT_POINT || IsReparseTagNameSurrogate(reparseTag);
}

void useClassicDeleteOnly(bool on) {
    classicDeleteOnly = on;
}

void runInFolder(const std::string& folder, int threshold, const GuardContext& context,
                 const RunOptions& options, JobReport& report) {
    bool ok = false;
    const std::wstring path = longPath(folder, ok);
    if (!ok) {
        report.skipReason = SkipReason::Missing;
        report.skipDetail = "not a valid path";
        return;
    }
    // Held open for the whole job without delete sharing: the folder cannot be renamed,
    // removed or swapped for a link while its files are judged and deleted.
    const Handle dir(::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!dir.valid()) {
        const DWORD error = ::GetLastError();
        report.skipReason =
            (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
             error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME || error == ERROR_DIRECTORY ||
             error == ERROR_NOT_READY)
                ? SkipReason::Missing
                : SkipReason::Unreadable;
        report.skipDetail = errorText(error);
        return;
    }
    Identity folderId;
    BY_HANDLE_FILE_INFORMATION folderInfo;
    if (!identityOf(dir.get(), folderId, &folderInfo)) {
        report.skipReason = SkipReason::Unreadable;
        report.skipDetail = errorText(::GetLastError());
        return;
    }
    // A folder of OneDrive's files on demand is a reparse point too, but no link: it is run.
    const bool folderIsLink =
        isLink(folderInfo.dwFileAttributes, tagOf(dir.get(), folderInfo.dwFileAttributes));
    if (!(folderInfo.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || folderIsLink) {
        report.skipReason = SkipReason::Missing;
        report.skipDetail = folderIsLink ? "a link or junction" : "not a folder";
        return;
    }
    const std::wstring final = finalPath(dir.get());
    // What an entry opened directly in this folder calls its folder (empty: cannot be known).
    const std::wstring ownPath = volumePath(dir.get());
    const std::wstring entryFolder = ownPath.empty() ? std::wstring() : childPath(ownPath, L"");
    report.resolvedFolder = narrow(withoutLongPrefix(final.empty() ? path : final));
    // The same folder under another name (C:\WINDOWS\.\system32, c:\PROGRA~1, a junction to it).
    if (const GuardReason g = judgeOpened(dir.get(), folderId, context); g != GuardReason::None) {
        report.skipReason = SkipReason::Refused;
        report.guard = g;
        return;
    }
    if (options.onOpened)
        options.onOpened(report.resolvedFolder);

    // The names, as listed at the start of the job. What the listing already shows to stay
    // (folders, links, hidden, system and read-only files) is counted at once and not kept.
    NameList<wchar_t> names;
    const DWORD listError = listFolder(path, [&](const WIN32_FIND_DATAW& data) {
        ++report.examined;
        const EntryState e = stateOf(data.dwFileAttributes, tagOf(data), data.ftLastWriteTime, 0);
        const Verdict v = judge(e, 0, 0); // the age is judged later, from the file itself
        if (v == Verdict::Delete || v == Verdict::KeepNewer)
            names.add(data.cFileName, std::wcslen(data.cFileName));
        else
            countKept(report.kept, v);
    });
    if (listError != 0) {
        listingFailed(report, errorText(listError));
        return;
    }
    if (options.afterListing)
        options.afterListing();

    // Judged and deleted in batches: each batch's files are judged through a handle kept open,
    // handed over (a record names them first) and then deleted through the same handles, so
    // what is deleted is exactly what was judged.
    constexpr std::size_t kBatch = 1024;
    std::vector<FileToDelete> batch;
    std::vector<std::string> batchNames;             // the UTF-8 names batch points into
    std::vector<std::unique_ptr<Handle>> batchFiles; // parallel to batch
    std::vector<std::wstring> batchPaths;            // parallel to batch: for the recycle bin
    batchNames.reserve(kBatch);
    const auto deleteJudged = [&] {
        deleteBatch(
            report, options, batch,
            [&](FileToDelete& file, std::string& reason) {
                const std::size_t at = std::size_t(&file - batch.data());
                std::unique_ptr<Handle>& h = batchFiles[at];
                if (options.toTrash) {
                    // The shell opens the file itself; the folder stays held, so only this name
                    // can change.
                    h.reset();
                    std::string trashName, folder;
                    switch (recycle(batchPaths[at], trashName, folder, reason)) {
                    case TrashResult::Trashed:
                        if (!folder.empty())
                            report.trashFolder = folder;
                        file.trashName = trashName.empty() ? std::string(file.name) : trashName;
                        return DWORD(0);
                    case TrashResult::Vanished:
                        return DWORD(ERROR_FILE_NOT_FOUND);
                    case TrashResult::Failed:
                        break;
                    }
                    return DWORD(ERROR_GEN_FAILURE);
                }
                DWORD error = 0;
                const bool done = deleteThrough(h->get(), error);
                h.reset(); // the classic delete-on-close deletes here
                if (!done)
                    reason = errorText(error);
                return done ? DWORD(0) : error;
            },
            [](DWORD error) { return error == ERROR_FILE_NOT_FOUND; });
        batchNames.clear();
        batchFiles.clear();
        batchPaths.clear();
    };
    names.forEach([&](const wchar_t* name, std::size_t length) {
        if (report.interrupted || stopRequested(options)) {
            report.interrupted = true;
            ++report.untouched;
            return;
        }
        const std::wstring file = childPath(path, name);
        // The entry itself, never what a reparse point leads to; others may go on reading,
        // writing and deleting it meanwhile. A dry run opens it the same way, so it finds
        // the same files in use.
        auto h = std::make_unique<Handle>(
            ::CreateFileW(file.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!h->valid()) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                ++report.vanished;
            else
                addFailure(report, options, narrow(name, length), errorText(error));
            return;
        }
        BY_HANDLE_FILE_INFORMATION info;
        if (!::GetFileInformationByHandle(h->get(), &info)) {
            addFailure(report, options, narrow(name, length), errorText(::GetLastError()));
            return;
        }
        const std::int64_t size =
            static_cast<std::int64_t>((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
        EntryState e = stateOf(info.dwFileAttributes, tagOf(h->get(), info.dwFileAttributes),
                               info.ftLastWriteTime, size);
        e.otherFileSystem = info.dwVolumeSerialNumber != folderInfo.dwVolumeSerialNumber;
        // Wine opens a Unix symbolic link as the file it leads to and shows no reparse point:
        // what was opened must be this very entry of the folder, or it is kept as the link it is.
        if (e.kind == EntryKind::Regular) {
            const std::wstring opened = entryFolder.empty() ? std::wstring() : volumePath(h->get());
            if (opened.empty()) {
                const DWORD error = ::GetLastError();
                addFailure(report, options, narrow(name, length),
                           "cannot tell whether it is this folder's own file: " + errorText(error));
                return;
            }
            if (!isEntryOf(opened, entryFolder, name, length))
                e.kind = EntryKind::Symlink;
        }
        const auto nameOf = [&] { return narrow(name, length); };
        if (options.dryRun) {
            toDelete(report, options, e, threshold, {}, batch, nameOf);
            return;
        }
        batchNames.push_back(nameOf());
        if (!toDelete(report, options, e, threshold, batchNames.back(), batch, nameOf)) {
            batchNames.pop_back();
            return;
        }
        batchFiles.push_back(std::move(h));
        batchPaths.push_back(file);
        if (batch.size() == kBatch)
            deleteJudged();
    });
    deleteJudged();
}

} // namespace detail

} // namespace engine

#endif
