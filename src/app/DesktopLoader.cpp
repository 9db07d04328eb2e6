#include "app/DesktopLoader.h"

#include "app/DesktopEntryPoint.h"

#include <cstdio>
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
std::wstring libraryPath() {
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

int refuse(const std::wstring& path, const std::wstring& reason) {
    const std::wstring text = L"The program's windows cannot be loaded from " + path + L": " + reason +
                              L". Nothing was done; unpack the program again.";
    std::fwprintf(stderr, L"Scythorn: %ls\n", text.c_str());
    MessageBoxW(nullptr, text.c_str(), L"Scythorn", MB_OK | MB_ICONERROR);
    return 1;
}
#else
// The program file's own folder, as bytes: a folder name that is no valid text still leads
// to the library (start-up then refuses that folder with its own message).
std::string libraryPath(const char* argv0) {
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    path = length > 0 && static_cast<std::size_t>(length) < PATH_MAX ? path.substr(0, std::size_t(length)) : argv0;
    const std::size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    return path + SCYTHORN_DESKTOP_FILE;
}
#endif

} // namespace

int start(int* argc, char** argv, bool verbose) {
#ifdef _WIN32
    const std::wstring path = libraryPath();
    // The library's own folder first for what it needs: the program's Qt beside it.
    const HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) {
        return refuse(path, systemReason());
    }
    const auto desktopMain = reinterpret_cast<DesktopMain>(
        reinterpret_cast<void*>(GetProcAddress(library, kDesktopMainName)));
    if (desktopMain == nullptr) {
        return refuse(path, systemReason());
    }
#else
    const std::string path = libraryPath(argv[0]);
    void* library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "Scythorn: the program's windows cannot be loaded: %s. Nothing was done; unpack the program again.\n",
                     ::dlerror());
        return 1;
    }
    const auto desktopMain = reinterpret_cast<DesktopMain>(::dlsym(library, kDesktopMainName));
    if (desktopMain == nullptr) {
        std::fprintf(stderr, "Scythorn: the program's windows cannot be loaded: %s. Nothing was done; unpack the program again.\n",
                     ::dlerror());
        return 1;
    }
#endif
    // Never unloaded: the windows' objects live until the program ends.
    return desktopMain(argc, argv, verbose ? 1 : 0);
}

} // namespace DesktopLoader
