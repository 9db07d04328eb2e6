#ifdef _WIN32

#include "TestFs.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <windows.h>

namespace testfs {

namespace {

std::wstring widen(const std::string& text) {
    if (text.empty())
        return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

std::string narrow(const std::wstring& text) {
    if (text.empty())
        return {};
    const int n =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Long paths for the helpers too: \\?\ before a drive path (the tests build no . or ..).
std::wstring wide(const std::string& path) {
    std::wstring w = widen(path);
    for (wchar_t& c : w)
        if (c == L'/')
            c = L'\\';
    if (w.size() >= 3 && w[1] == L':' && w[2] == L'\\')
        return L"\\\\?\\" + w;
    return w;
}

std::string lastError() {
    return "error " + std::to_string(::GetLastError());
}

FILETIME fileTime(std::int64_t seconds) {
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds * 10000000LL + 116444736000000000LL);
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(ticks);
    t.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return t;
}

bool addAttribute(const std::string& path, DWORD attribute) {
    const std::wstring w = wide(path);
    const DWORD a = ::GetFileAttributesW(w.c_str());
    return a != INVALID_FILE_ATTRIBUTES && ::SetFileAttributesW(w.c_str(), a | attribute);
}

class Held : public HeldOpen {
  public:
    explicit Held(HANDLE h) : h_(h) {}
    ~Held() override { ::CloseHandle(h_); }

  private:
    HANDLE h_;
};

} // namespace

std::string makeTempRoot() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0)
        return {};
    std::string root = narrow(std::wstring(buffer, n));
    while (!root.empty() && root.back() == '\\')
        root.pop_back();
    root += "\\scythorn-engine-" + std::to_string(::GetCurrentProcessId()) + "-" +
            std::to_string(::GetTickCount());
    return makeFolder(root) ? root : std::string();
}

std::string join(const std::string& folder, const std::string& name) {
    return folder + "\\" + name;
}

bool makeFolder(const std::string& path) {
    return ::CreateDirectoryW(wide(path).c_str(), nullptr) != 0;
}

bool writeFile(const std::string& path, std::size_t size) {
    const HANDLE h = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const std::string data(size, 'x');
    DWORD written = 0;
    const bool ok =
        ::WriteFile(h, data.data(), DWORD(data.size()), &written, nullptr) && written == data.size();
    return ::CloseHandle(h) && ok;
}

bool setMtime(const std::string& path, std::int64_t seconds) {
    const HANDLE h = ::CreateFileW(
        wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const FILETIME t = fileTime(seconds);
    const bool ok = ::SetFileTime(h, nullptr, &t, &t);
    ::CloseHandle(h);
    return ok;
}

bool exists(const std::string& path) {
    return ::GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool removeFile(const std::string& path) {
    const std::wstring w = wide(path);
    ::SetFileAttributesW(w.c_str(), FILE_ATTRIBUTE_NORMAL);
    return ::DeleteFileW(w.c_str()) != 0;
}

void removeTree(const std::string& path) {
    const std::wstring w = wide(path);
    const DWORD a = ::GetFileAttributesW(w.c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        return;
    ::SetFileAttributesW(w.c_str(),
                         a & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
        ::DeleteFileW(w.c_str());
        return;
    }
    if (!(a & FILE_ATTRIBUTE_REPARSE_POINT)) { // never into a link
        WIN32_FIND_DATAW data;
        const HANDLE find = ::FindFirstFileW((w + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                if (name != L"." && name != L"..")
                    removeTree(path + "\\" + narrow(name));
            } while (::FindNextFileW(find, &data));
            ::FindClose(find);
        }
    }
    ::RemoveDirectoryW(w.c_str());
}

bool setReadOnly(const std::string& path) {
    return addAttribute(path, FILE_ATTRIBUTE_READONLY);
}
bool setHidden(const std::string& path) {
    return addAttribute(path, FILE_ATTRIBUTE_HIDDEN);
}
bool setSystem(const std::string& path) {
    return addAttribute(path, FILE_ATTRIBUTE_SYSTEM);
}

namespace {

bool isReparsePoint(const std::string& path) {
    const DWORD a = ::GetFileAttributesW(wide(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A junction (mount point) from link, a new empty folder, to target: the folder link that
// needs no privilege. The reparse data layout is fixed by the operating system.
std::string makeJunction(const std::string& target, const std::string& link) {
    if (!makeFolder(link))
        return "cannot create the junction's folder: " + lastError();
    std::wstring substitute = L"\\??\\" + widen(target);
    const std::wstring print = widen(target);
    std::vector<char> buffer(8 + 8 + (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t));
    auto put16 = [&](std::size_t at, std::size_t v) {
        buffer[at] = char(v & 0xFF);
        buffer[at + 1] = char((v >> 8) & 0xFF);
    };
    const std::size_t subBytes = substitute.size() * sizeof(wchar_t);
    const std::size_t printBytes = print.size() * sizeof(wchar_t);
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buffer.data(), &tag, 4);
    put16(4, buffer.size() - 8);           // ReparseDataLength
    put16(8, 0);                           // SubstituteNameOffset
    put16(10, subBytes);                   // SubstituteNameLength
    put16(12, subBytes + sizeof(wchar_t)); // PrintNameOffset
    put16(14, printBytes);                 // PrintNameLength
    std::memcpy(buffer.data() + 16, substitute.c_str(), subBytes + sizeof(wchar_t));
    std::memcpy(buffer.data() + 16 + subBytes + sizeof(wchar_t), print.c_str(), printBytes + sizeof(wchar_t));
    const HANDLE h = ::CreateFileW(wide(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        ::RemoveDirectoryW(wide(link).c_str());
        return "cannot open the junction's folder: " + lastError();
    }
    DWORD returned = 0;
    const bool ok = ::DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()),
                                      nullptr, 0, &returned, nullptr);
    const std::string why = ok ? std::string() : lastError();
    ::CloseHandle(h);
    if (ok && isReparsePoint(link))
        return {};
    ::RemoveDirectoryW(wide(link).c_str());
    return "cannot make a junction: " + (why.empty() ? std::string("no reparse point resulted") : why);
}

} // namespace

std::string makeSymlink(const std::string& target, const std::string& link) {
    if (::CreateSymbolicLinkW(wide(link).c_str(), wide(target).c_str(),
                              SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        // Some implementations (Wine 8) report success and create nothing.
        if (isReparsePoint(link))
            return {};
        removeFile(link);
        return "CreateSymbolicLinkW reported success but made no link";
    }
    return lastError();
}

std::string makeFolderSymlink(const std::string& target, const std::string& link) {
    std::string why;
    if (::CreateSymbolicLinkW(wide(link).c_str(), wide(target).c_str(),
                              SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        if (isReparsePoint(link))
            return {};
        ::RemoveDirectoryW(wide(link).c_str());
        why = "CreateSymbolicLinkW reported success but made no link";
    } else {
        why = "CreateSymbolicLinkW: " + lastError();
    }
    const std::string junction = makeJunction(target, link);
    return junction.empty() ? std::string() : why + "; " + junction;
}

std::string makeUnixSymlink(const std::string& target, const std::string& link) {
    // Wine's own functions: the Unix name of a path, the Windows name of a Unix one.
    using UnixName = char* (*)(const wchar_t*);
    using DosName = wchar_t* (*)(const char*);
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(kernel, "wine_get_unix_file_name")));
    const auto dosName = reinterpret_cast<DosName>(
        reinterpret_cast<void*>(::GetProcAddress(kernel, "wine_get_dos_file_name")));
    if (!unixName || !dosName)
        return "not under Wine";
    const auto unixPath = [&](const std::string& path) {
        char* name = unixName(widen(path).c_str());
        std::string out = name ? name : "";
        ::HeapFree(::GetProcessHeap(), 0, name);
        return out;
    };
    const std::string from = unixPath(target);
    // The link's folder exists; the link itself does not yet.
    const std::size_t slash = link.find_last_of('\\');
    const std::string to = unixPath(link.substr(0, slash)) + "/" + link.substr(slash + 1);
    wchar_t* ln = dosName("/bin/ln");
    if (from.empty() || ln == nullptr)
        return "Wine gives no Unix names here";
    const std::wstring program = ln;
    ::HeapFree(::GetProcessHeap(), 0, ln);
    // Wine starts a Unix program as it would a Windows one.
    std::wstring command = L"ln -s \"" + widen(from) + L"\" \"" + widen(to) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return "cannot start ln: " + lastError();
    // Wine's status of a Unix program says little; the link itself is what counts, and it
    // may arrive a moment after the wait.
    ::WaitForSingleObject(process.hProcess, 30000);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    for (int i = 0; i < 100 && !exists(link); ++i)
        ::Sleep(50);
    // What the case is about: Wine shows the link as an ordinary file.
    const DWORD attributes = ::GetFileAttributesW(wide(link).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
        return "Wine does not show the Unix link as an ordinary file";
    return {};
}

std::string makeFifo(const std::string&) {
    return "Windows has no FIFOs in folders";
}

std::unique_ptr<HeldOpen> holdOpen(const std::string& path, std::string& whyNot) {
    // Others may read and write, but not delete: as an editor or a log writer holds a file.
    const HANDLE h = ::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        whyNot = "cannot open the file: " + lastError();
        return nullptr;
    }
    return std::make_unique<Held>(h);
}

std::string lockFolder(const std::string&) {
    return "no plain way to forbid deleting in a folder here; a file held open covers the failure path";
}
void unlockFolder(const std::string&) {}

std::string onOtherFileSystem(const std::string&, const std::string&, const std::string&, std::int64_t,
                              const std::function<bool()>&, bool&) {
    return "needs a second volume mounted inside a folder";
}

std::string setOwner(const std::string&, unsigned) {
    return "accounts own files differently on Windows";
}

std::string inPrivateMounts(const std::function<bool()>&, bool&) {
    return "no private mounts on Windows";
}
bool bindMount(const std::string&, const std::string&) {
    return false;
}

std::string shortPath(const std::string& path) {
    const std::wstring w = widen(path);
    const DWORD n = ::GetShortPathNameW(w.c_str(), nullptr, 0);
    if (n == 0)
        return {};
    std::wstring out(n, L'\0');
    const DWORD m = ::GetShortPathNameW(w.c_str(), out.data(), n);
    if (m == 0 || m >= n)
        return {};
    out.resize(m);
    return narrow(out);
}

std::string environment(const char* name) {
    const DWORD n = ::GetEnvironmentVariableW(widen(name).c_str(), nullptr, 0);
    if (n == 0)
        return {};
    std::wstring value(n, L'\0');
    const DWORD m = ::GetEnvironmentVariableW(widen(name).c_str(), value.data(), n);
    value.resize(m < n ? m : 0);
    return narrow(value);
}

std::string captureStderr(const std::function<void()>& f) {
    std::fflush(stderr);
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (!::GetTempPathW(MAX_PATH + 1, folder) || !::GetTempFileNameW(folder, L"err", 0, name)) {
        f();
        return "<stderr not captured>";
    }
    const int file = ::_wopen(name, _O_RDWR | _O_BINARY | _O_TRUNC);
    const int saved = ::_dup(::_fileno(stderr));
    ::_dup2(file, ::_fileno(stderr));
    f();
    std::fflush(stderr);
    ::_dup2(saved, ::_fileno(stderr));
    ::_close(saved);
    std::string text;
    ::_lseek(file, 0, SEEK_SET);
    char buffer[4096];
    int n;
    while ((n = ::_read(file, buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(n));
    ::_close(file);
    ::DeleteFileW(name);
    return text;
}

bool readFile(const std::string& path, std::string& content) {
    const HANDLE h = ::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    content.clear();
    char buffer[4096];
    DWORD n = 0;
    bool ok = true;
    while ((ok = ::ReadFile(h, buffer, sizeof buffer, &n, nullptr)) && n > 0)
        content.append(buffer, n);
    ::CloseHandle(h);
    return ok;
}

bool facts(const std::string& path, EntryFacts& out) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data))
        return false;
    const std::int64_t ticks = static_cast<std::int64_t>(
        (std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime);
    out.size = static_cast<std::int64_t>((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    out.mtime = (ticks - 116444736000000000LL) / 10000000;
    out.mode = 0;
    out.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    out.link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    return true;
}

bool setMode(const std::string&, unsigned) {
    return false;
}

bool setEnvironment(const char* name, const std::string& value) {
    return ::SetEnvironmentVariableW(widen(name).c_str(), widen(value).c_str()) != 0;
}

bool renameEntry(const std::string& from, const std::string& to) {
    return ::MoveFileExW(wide(from).c_str(), wide(to).c_str(), 0) != 0;
}

std::string localDateTime(std::int64_t) {
    return {};
}

std::string onSmallFileSystem(const std::string&, std::size_t, const std::function<bool()>&, bool&) {
    return "no private mounts on this system";
}

bool useTimeZone(const char*) {
    return false;
}
bool wallClockDifference(std::int64_t, std::int64_t, std::int64_t&) {
    return false;
}

} // namespace testfs

#endif
