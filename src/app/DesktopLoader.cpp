#include "app/DesktopLoader.h"

#include "desktop/DesktopEntryPoint.h"

#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace DesktopLoader {
namespace {

#ifdef _WIN32
using Path = std::wstring;

Path libraryPath(const char*) {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length < path.size() ? length : 0);
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + L"" SCYTHORN_DESKTOP_FILE;
}

std::wstring systemReason() {
    wchar_t* text = nullptr;
    const DWORD code = GetLastError();
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring reason = text != nullptr ? text : L"error " + std::to_wstring(code);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.')) {
        reason.pop_back();
    }
    return reason;
}

// Said on the error stream and, since that is seldom seen on Windows, in a box.
int refuse(const Path& path, const std::wstring& reason) {
    const std::wstring text = L"The program's windows cannot be loaded from " + path + L": " + reason +
                              L". Nothing was done; unpack the program again.";
    std::fwprintf(stderr, L"Scythorn: %ls\n", text.c_str());
    MessageBoxW(nullptr, text.c_str(), L"Scythorn", MB_OK | MB_ICONERROR);
    return 1;
}

int refuse(const Path& path, const std::string& reason) {
    return refuse(path, std::wstring(reason.begin(), reason.end())); // plain ASCII texts of ours
}
#else
using Path = std::string;

// The program file's own folder, as bytes: a folder name that is no valid text still leads
// to the library (start-up then refuses that folder with its own message).
Path libraryPath(const char* argv0) {
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    path = length > 0 && static_cast<std::size_t>(length) < PATH_MAX ? path.substr(0, std::size_t(length)) : argv0;
    const std::size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    return path + SCYTHORN_DESKTOP_FILE;
}

int refuse(const Path& path, const std::string& reason) {
    std::fprintf(stderr,
                 "Scythorn: the program's windows cannot be loaded from %s: %s. Nothing was done; unpack "
                 "the program again.\n",
                 path.c_str(), reason.c_str());
    return 1;
}
#endif

// Why the library found is not this program's own, or empty when it is.
std::string otherVersion(DesktopVersion version) {
    if (version == nullptr) {
        return "it is not this program's library of its windows";
    }
    const char* built = version();
    if (std::strcmp(built, SCYTHORN_VERSION_TEXT) != 0) {
        return std::string("it is of version ") + built + ", the program of version " SCYTHORN_VERSION_TEXT;
    }
    return {};
}

} // namespace

int start(int* argc, char** argv) {
    const Path path = libraryPath(argv[0]);
#ifdef _WIN32
    // The library's own folder first for what it needs: the program's Qt beside it.
    const HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) {
        return refuse(path, systemReason());
    }
    const auto symbol = [library](const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(library, name));
    };
#else
    void* library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        return refuse(path, std::string(::dlerror()));
    }
    const auto symbol = [library](const char* name) { return ::dlsym(library, name); };
#endif
    const std::string other = otherVersion(reinterpret_cast<DesktopVersion>(symbol(kDesktopVersionName)));
    const auto desktopMain = reinterpret_cast<DesktopMain>(symbol(kDesktopMainName));
    if (!other.empty() || desktopMain == nullptr) {
        return refuse(path, other.empty() ? std::string("it has no way in") : other);
    }
    // Never unloaded: the windows' objects live until the program ends.
    return desktopMain(argc, argv);
}

} // namespace DesktopLoader
