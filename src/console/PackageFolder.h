#pragma once
// Where the program file lies, as Windows users start it: unpacked, or (wrongly) from inside
// its zip, which Explorer opens by copying the file alone to a temporary folder named after
// the zip (...\Temp\Temp1_scythorn-1.0.0-win64.zip\scythorn-1.0.0-win64\scythorn.exe), and
// whether the files the program needs lie beside it. Qt-free: scythorn.exe and scythorn.com
// use it before Qt's DLLs are known to be there.

#ifdef _WIN32

#include <string>
#include <vector>
#include <windows.h>

namespace PackageFolder {

// The library that holds the program; scythorn.exe only checks its folder and starts it.
constexpr const wchar_t* kProgramLibrary = L"scythorn-program.dll";
// Its way in: int scythornMain(int argc, char* argv[]), the program's main().
constexpr const char* kProgramMainName = "scythornMain";
using ProgramMain = int (*)(int argc, char* argv[]);

// The folder of the running program file, with its trailing separator.
inline std::wstring ownFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    path.resize(length < path.size() ? length : 0);
    path.erase(path.find_last_of(L"\\/") + 1);
    return path;
}

// Whether folder lies in one of Explorer's temporary folders for a zip it shows: a folder
// named Temp<n>_<name>.zip (letter case aside).
inline bool isInsideZip(const std::wstring& folder) {
    std::size_t start = 0;
    while (start < folder.size()) {
        std::size_t end = folder.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = folder.size();
        const std::wstring part = folder.substr(start, end - start);
        start = end + 1;
        if (part.size() < 10 || ::CompareStringOrdinal(part.c_str(), 4, L"Temp", 4, TRUE) != CSTR_EQUAL)
            continue;
        std::size_t i = 4;
        while (i < part.size() && part[i] >= L'0' && part[i] <= L'9')
            ++i;
        if (i == 4 || i >= part.size() || part[i] != L'_')
            continue;
        if (::CompareStringOrdinal(part.c_str() + part.size() - 4, 4, L".zip", 4, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

inline bool isFile(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The names of the DLLs a DLL or program file imports, read from its file (never loaded: its
// own imports may be missing). Empty for a file that is no 64-bit Windows image.
inline std::vector<std::wstring> importsOf(const std::wstring& path) {
    std::vector<std::wstring> names;
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return names;
    LARGE_INTEGER size{};
    const HANDLE mapping = ::GetFileSizeEx(file, &size) && size.QuadPart > 0
                               ? ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)
                               : nullptr;
    const auto* base =
        mapping != nullptr
            ? static_cast<const unsigned char*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0))
            : nullptr;
    const unsigned long long length = static_cast<unsigned long long>(size.QuadPart);
    const auto fits = [length](unsigned long long offset, unsigned long long bytes) {
        return offset <= length && bytes <= length - offset;
    };
    if (base != nullptr && fits(0, sizeof(IMAGE_DOS_HEADER))) {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const unsigned long long ntAt = static_cast<unsigned long>(dos->e_lfanew);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + ntAt);
        if (dos->e_magic == IMAGE_DOS_SIGNATURE && fits(ntAt, sizeof(IMAGE_NT_HEADERS64)) &&
            nt->Signature == IMAGE_NT_SIGNATURE &&
            nt->OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC &&
            nt->OptionalHeader.NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_IMPORT) {
            const unsigned long long sectionsAt =
                ntAt + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt->FileHeader.SizeOfOptionalHeader;
            const unsigned sectionCount = nt->FileHeader.NumberOfSections;
            const bool sectionsFit = fits(sectionsAt, sectionCount * sizeof(IMAGE_SECTION_HEADER));
            const auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(base + sectionsAt);
            // Where an address of the loaded image lies in the file, or ~0 when nowhere.
            const auto fileOffset = [&](unsigned long long rva) -> unsigned long long {
                for (unsigned i = 0; sectionsFit && i < sectionCount; ++i) {
                    const IMAGE_SECTION_HEADER& s = sections[i];
                    if (rva >= s.VirtualAddress && rva - s.VirtualAddress < s.SizeOfRawData)
                        return s.PointerToRawData + (rva - s.VirtualAddress);
                }
                return ~0ULL;
            };
            unsigned long long at =
                fileOffset(nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
            for (; fits(at, sizeof(IMAGE_IMPORT_DESCRIPTOR)); at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
                const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + at);
                if (entry->Name == 0)
                    break;
                unsigned long long name = fileOffset(entry->Name);
                std::wstring text;
                for (; name < length && base[name] != 0 && text.size() < MAX_PATH; ++name)
                    text += wchar_t(base[name]);
                if (!text.empty())
                    names.push_back(text);
            }
        }
    }
    if (base != nullptr)
        ::UnmapViewOfFile(base);
    if (mapping != nullptr)
        ::CloseHandle(mapping);
    ::CloseHandle(file);
    return names;
}

// The files that file (in folder) needs and that are neither in folder nor Windows' own,
// following what it imports through the DLLs found in folder. file itself when it is missing.
inline std::vector<std::wstring> missingFiles(const std::wstring& folder, const std::wstring& file) {
    std::wstring system(MAX_PATH, L'\0');
    system.resize(::GetSystemDirectoryW(system.data(), MAX_PATH));
    system += L'\\';
    const auto same = [](const std::wstring& a, const std::wstring& b) {
        return ::CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
    };
    const auto startsWith = [&same](const std::wstring& name, const wchar_t* prefix) {
        const std::wstring p = prefix;
        return name.size() > p.size() && same(name.substr(0, p.size()), p);
    };
    std::vector<std::wstring> seen{file};
    std::vector<std::wstring> missing;
    for (std::size_t next = 0; next < seen.size(); ++next) {
        const std::wstring name = seen[next];
        if (!isFile(folder + name)) {
            // Windows' own: the API sets and whatever lies in the system folder.
            if (next > 0 &&
                (startsWith(name, L"api-ms-") || startsWith(name, L"ext-ms-") || isFile(system + name)))
                continue;
            missing.push_back(name);
            continue;
        }
        for (const std::wstring& imported : importsOf(folder + name)) {
            bool known = false;
            for (const std::wstring& s : seen)
                known = known || same(s, imported);
            if (!known)
                seen.push_back(imported);
        }
    }
    return missing;
}

// Whether the user reads German; everyone else gets English first.
inline bool germanFirst() {
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_GERMAN;
}

// A message in both languages, the user's first: the program's own language setting is in
// files that may not be there.
inline std::wstring bothLanguages(const std::wstring& english, const std::wstring& german) {
    return germanFirst() ? german + L"\n\n" + english : english + L"\n\n" + german;
}

// What to tell someone who started the program from inside its zip.
inline std::wstring unpackFirstText() {
    return bothLanguages(
        L"This program was started from inside its zip file, which Windows unpacks only into a temporary "
        L"folder: there it would miss files and lose its jobs. Unpack the whole zip first (right-click it, "
        L"Extract All...), then start scythorn.exe in the unpacked folder. Nothing was done.",
        L"Dieses Programm wurde aus seiner ZIP-Datei heraus gestartet, die Windows nur in einen temporären "
        L"Ordner entpackt: Dort fehlten ihm Dateien, und seine Jobs gingen verloren. Entpacken Sie zuerst "
        L"die "
        L"ganze ZIP-Datei (Rechtsklick darauf, „Alle extrahieren...“) und starten Sie dann scythorn.exe im "
        L"entpackten Ordner. Es wurde nichts getan.");
}

// What to tell someone whose program file lies without the files it needs, as Explorer leaves
// it when it runs a program from inside a zip.
inline std::wstring missingFilesText(const std::wstring& started, const std::wstring& folder,
                                     const std::vector<std::wstring>& missing) {
    std::wstring names;
    for (std::size_t i = 0; i < missing.size() && i < 5; ++i)
        names += (i > 0 ? L", " : L"") + missing[i];
    if (missing.size() > 5)
        names += L", ...";
    return bothLanguages(
        started + L" cannot start: the files it needs are not beside it in " + folder + L" (missing: " +
            names +
            L"). This happens when it is started from inside its zip file. Unpack the whole zip first "
            L"(right-click it, Extract All...), then start scythorn.exe in the unpacked folder. Nothing was "
            L"done.",
        started + L" kann nicht gestartet werden: Die Dateien, die es braucht, liegen nicht daneben in " +
            folder + L" (es fehlen: " + names +
            L"). Das geschieht, wenn es aus seiner ZIP-Datei heraus gestartet wird. Entpacken Sie zuerst die "
            L"ganze ZIP-Datei (Rechtsklick darauf, „Alle extrahieren...“) und starten Sie dann scythorn.exe "
            L"im entpackten Ordner. Es wurde nichts getan.");
}

// The system's own words for its last error, without the closing full stop and line end.
inline std::wstring systemReason(DWORD code) {
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = text != nullptr ? text : L"error " + std::to_wstring(code);
    ::LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L'.' ||
                               reason.back() == L' '))
        reason.pop_back();
    return reason;
}

// What to tell someone whose files are all there but one will not load (damaged, or of
// another build).
inline std::wstring cannotLoadText(const std::wstring& path, const std::wstring& reason) {
    return bothLanguages(L"The program cannot be started: " + path + L" cannot be loaded (" + reason +
                             L"). Unpack the whole zip again. Nothing was done.",
                         L"Das Programm kann nicht gestartet werden: " + path + L" lässt sich nicht laden (" +
                             reason +
                             L"). Entpacken Sie die ganze ZIP-Datei noch einmal. Es wurde nichts getan.");
}

inline HANDLE standardHandle(DWORD which) {
    const HANDLE h = ::GetStdHandle(which);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

inline bool isConsole(HANDLE h) {
    DWORD mode = 0;
    return h != nullptr && ::GetConsoleMode(h, &mode);
}

// text on one of the standard handles: to a console as UTF-16 (right in any code page), to a
// file or pipe as UTF-8, each of its lines after "Scythorn: ".
inline void writeLines(HANDLE h, const std::wstring& text) {
    std::wstring lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        if (end > start)
            lines += L"Scythorn: " + text.substr(start, end - start) + L"\r\n";
        start = end + 1;
    }
    if (isConsole(h)) {
        DWORD written = 0;
        ::WriteConsoleW(h, lines.data(), DWORD(lines.size()), &written, nullptr);
        return;
    }
    const int n =
        ::WideCharToMultiByte(CP_UTF8, 0, lines.data(), int(lines.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(n > 0 ? n : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, lines.data(), int(lines.size()), bytes.data(), n, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

inline void showBox(const std::wstring& text) {
    ::MessageBoxW(nullptr, text.c_str(), L"Scythorn", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace PackageFolder

#endif
