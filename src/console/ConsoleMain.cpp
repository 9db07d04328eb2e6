// scythorn.com: the program's console front end on Windows. scythorn.exe is a program with
// windows, so cmd and PowerShell neither wait for it nor see its exit status. Typed as
// "scythorn", cmd and PowerShell take this console program instead (.COM comes before .EXE),
// which starts scythorn.exe beside it with the same arguments, waits for it and ends with its
// status. What the program writes (UTF-8) reaches a console as UTF-16, so any code page shows
// it right, and a file or pipe byte for byte. No Qt and no runtime DLLs: it can still say
// what is wrong when it lies alone in a folder.

#include "console/PackageFolder.h"

#include <string>
#include <vector>
#include <windows.h>

namespace {

constexpr DWORD kExitNotSetUp = 2; // nothing was done

using PackageFolder::isConsole;
using PackageFolder::standardHandle;

// Text for the console in UTF-16; lines that are no valid UTF-8 (from a system without the
// UTF-8 code page) are read in the process code page instead.
std::wstring decode(const char* bytes, std::size_t length) {
    if (length == 0)
        return {};
    UINT codePage = CP_UTF8;
    int n = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, int(length), nullptr, 0);
    if (n <= 0) {
        codePage = CP_ACP;
        n = ::MultiByteToWideChar(codePage, 0, bytes, int(length), nullptr, 0);
    }
    std::wstring text(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(codePage, 0, bytes, int(length), text.data(), n);
    return text;
}

void writeConsole(HANDLE console, const std::wstring& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(text.size() - done < 8192 ? text.size() - done : 8192);
        if (!::WriteConsoleW(console, text.data() + done, chunk, &written, nullptr) || written == 0)
            return;
        done += written;
    }
}

// Said in this console and, when nobody typed the command (a double click gave this program a
// console of its own, which closes with it), in a box as well.
DWORD refuse(const std::wstring& text) {
    const HANDLE err = standardHandle(STD_ERROR_HANDLE);
    if (err != nullptr)
        PackageFolder::writeLines(err, text);
    DWORD processes[2];
    if (::GetConsoleProcessList(processes, 2) == 1)
        PackageFolder::showBox(text);
    return kExitNotSetUp;
}

// One of the program's output streams on its way to a console: whole lines, so that no
// character is cut between two reads.
struct Relay {
    HANDLE from = nullptr; // the pipe's reading end
    HANDLE to = nullptr;   // the console
    HANDLE thread = nullptr;
};

DWORD WINAPI relay(void* parameter) {
    const Relay& r = *static_cast<Relay*>(parameter);
    std::string pending;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(r.from, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        pending.append(buffer, got);
        const std::size_t end = pending.rfind('\n');
        if (end != std::string::npos) {
            writeConsole(r.to, decode(pending.data(), end + 1));
            pending.erase(0, end + 1);
        } else if (pending.size() > 65536) {
            // A very long line: out in pieces, each ending before a partial UTF-8 character.
            std::size_t cut = pending.size();
            while (cut > 0 && (static_cast<unsigned char>(pending[cut - 1]) & 0xC0) == 0x80)
                --cut;
            if (cut > 0 && static_cast<unsigned char>(pending[cut - 1]) >= 0xC0)
                --cut;
            writeConsole(r.to, decode(pending.data(), cut));
            pending.erase(0, cut);
        }
    }
    writeConsole(r.to, decode(pending.data(), pending.size()));
    return 0;
}

// The handle the program gets for one output stream: a console gets a pipe relayed by a
// thread; a file or pipe is handed over as it is.
HANDLE outputFor(HANDLE own, Relay& r) {
    if (own == nullptr)
        return nullptr;
    if (isConsole(own)) {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        HANDLE writeEnd = nullptr;
        if (!::CreatePipe(&r.from, &writeEnd, &inheritable, 0))
            return nullptr;
        ::SetHandleInformation(r.from, HANDLE_FLAG_INHERIT, 0);
        r.to = own;
        return writeEnd;
    }
    HANDLE copy = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &copy, 0, TRUE,
                      DUPLICATE_SAME_ACCESS);
    return copy;
}

// The arguments as typed, without the program's own name (which cmd passes as typed).
const wchar_t* argumentsOf(const wchar_t* commandLine) {
    const wchar_t* p = commandLine;
    if (*p == L'"') {
        ++p;
        while (*p != L'\0' && *p != L'"')
            ++p;
        if (*p == L'"')
            ++p;
    } else {
        while (*p != L'\0' && *p != L' ' && *p != L'\t')
            ++p;
    }
    return p;
}

} // namespace

int main() {
    const std::wstring folder = PackageFolder::ownFolder();
    const std::wstring program = folder + L"scythorn.exe";
    if (PackageFolder::isInsideZip(folder))
        return int(refuse(PackageFolder::unpackFirstText()));
    // What scythorn.exe needs too, so that a double-clicked front end (whose console closes
    // with it) can still show a box. The files a copy of one file lacks are looked for first;
    // only when one is missing are the imports followed to name all (milliseconds under Wine).
    const bool complete = PackageFolder::isFile(program) &&
                          PackageFolder::isFile(folder + PackageFolder::kProgramLibrary) &&
                          PackageFolder::isFile(folder + L"Qt6Core.dll");
    if (!complete) {
        std::vector<std::wstring> missing;
        if (!PackageFolder::isFile(program))
            missing.push_back(L"scythorn.exe");
        for (const std::wstring& name : PackageFolder::missingFiles(folder, PackageFolder::kProgramLibrary))
            missing.push_back(name);
        if (!missing.empty())
            return int(refuse(PackageFolder::missingFilesText(L"scythorn.com", folder, missing)));
    }

    std::wstring commandLine = L"\"" + program + L"\"" + argumentsOf(::GetCommandLineW());
    Relay out;
    Relay err;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    const HANDLE in = standardHandle(STD_INPUT_HANDLE);
    if (in != nullptr)
        ::DuplicateHandle(::GetCurrentProcess(), in, ::GetCurrentProcess(), &startup.hStdInput, 0, TRUE,
                          DUPLICATE_SAME_ACCESS);
    startup.hStdOutput = outputFor(standardHandle(STD_OUTPUT_HANDLE), out);
    startup.hStdError = outputFor(standardHandle(STD_ERROR_HANDLE), err);

    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                          nullptr, nullptr, &startup, &process);
    const DWORD startError = ::GetLastError();
    // Only the program holds the writing ends now: the relays end when it does.
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (h != nullptr)
            ::CloseHandle(h);
    if (!started)
        return int(refuse(PackageFolder::cannotLoadText(program, PackageFolder::systemReason(startError))));
    ::CloseHandle(process.hThread);
    for (Relay* r : {&out, &err})
        if (r->from != nullptr)
            r->thread = ::CreateThread(nullptr, 0, relay, r, 0, nullptr);

    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    // The rest of its output, then its status as this program's own.
    for (Relay* r : {&out, &err})
        if (r->thread != nullptr) {
            ::WaitForSingleObject(r->thread, 5000);
            ::CloseHandle(r->thread);
        }
    return int(status);
}
