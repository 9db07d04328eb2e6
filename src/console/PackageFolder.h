#pragma once
// Where the program file lies, as Windows users start it: unpacked, or (wrongly) from inside
// its zip, which Explorer opens by copying the file alone to a temporary folder named after
// the zip (...\Temp\Temp1_scythorn-1.0.0-win64.zip\scythorn-1.0.0-win64\scythorn.exe). Qt-free:
// the console front end uses it before the program and its DLLs are known to be there.

#ifdef _WIN32

#include <string>
#include <windows.h>

namespace PackageFolder {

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

// What to tell someone who started the program from inside its zip.
inline const wchar_t* unpackFirstText() {
    return L"This program was started from inside its zip file, which Windows unpacks only into a "
           L"temporary folder: there it would miss files and lose its jobs. Unpack the whole zip first "
           L"(right-click it, Extract All...), then start scythorn.exe in the unpacked folder. Nothing was "
           L"done.";
}

} // namespace PackageFolder

#endif
