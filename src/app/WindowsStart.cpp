// scythorn.exe on Windows: the file users start, the Task Scheduler runs and scythorn.com
// waits for. It carries the icon, the version and the manifest, imports nothing but Windows'
// own DLLs and links its runtime in, so it starts wherever it lies. The program itself (main.cpp
// and all it needs: Qt, the C++ runtime) is scythorn-program.dll beside it, run in this same
// process with the same arguments, console and exit status. A program file linked to Qt
// directly would not start at all without Qt's DLLs beside it (as when Explorer runs it from
// inside the zip, copying the file alone): Windows would end it before it could say why.

#include "console/PackageFolder.h"

#include <windows.h>

namespace {

constexpr int kExitNotSetUp = 2; // the program's "not set up yet: nothing was done"

// Said on the error stream when there is one (a console, a pipe, scythorn.com), else in a box.
int refuse(const std::wstring& text) {
    const HANDLE err = PackageFolder::standardHandle(STD_ERROR_HANDLE);
    if (err != nullptr)
        PackageFolder::writeLines(err, text);
    else
        PackageFolder::showBox(text);
    return kExitNotSetUp;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::wstring folder = PackageFolder::ownFolder();
    // Opened from inside the zip, Explorer runs a copy in a temporary folder: its jobs would be
    // lost with that folder, even where the DLLs came along.
    if (PackageFolder::isInsideZip(folder))
        return refuse(PackageFolder::unpackFirstText());

    // Its DLLs are looked for as a program file's own would be: beside it first. The loader's
    // own error boxes stay off; a missing file is named below instead.
    const std::wstring library = folder + PackageFolder::kProgramLibrary;
    DWORD errorMode = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &errorMode);
    const HMODULE program = ::LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD loadError = ::GetLastError();
    ::SetThreadErrorMode(errorMode, nullptr);
    if (program == nullptr) {
        const auto missing = PackageFolder::missingFiles(folder, PackageFolder::kProgramLibrary);
        return refuse(missing.empty()
                          ? PackageFolder::cannotLoadText(library, PackageFolder::systemReason(loadError))
                          : PackageFolder::missingFilesText(L"scythorn.exe", folder, missing));
    }
    const auto programMain = reinterpret_cast<PackageFolder::ProgramMain>(
        reinterpret_cast<void*>(::GetProcAddress(program, PackageFolder::kProgramMainName)));
    if (programMain == nullptr)
        return refuse(
            PackageFolder::cannotLoadText(library, PackageFolder::systemReason(ERROR_PROC_NOT_FOUND)));
    // Never unloaded: the program's objects live until the process ends.
    return programMain(argc, argv);
}
