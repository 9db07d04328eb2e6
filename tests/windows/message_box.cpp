// Test helper for scripts/test-windows.sh, run under Wine:
//   message_box [--wait-for FILE] REPORT PROGRAM [ARGUMENT...]
// starts PROGRAM as Explorer does (no console, no standard handles), waits up to 60 s for a
// message box of that process, writes its title and text to REPORT (UTF-8), then (once FILE
// exists, when given: time for a picture) presses its OK button, waits for the program to end
// and writes REPORT again with its exit status:
//   title: Scythorn
//   text: ...
//   status: 2
// Without a box the report says "no box" and the status. Exits 0 when the program ended.

#include <string>
#include <windows.h>

namespace {

struct Box {
    DWORD process = 0;
    HWND window = nullptr;
};

BOOL CALLBACK findBox(HWND window, LPARAM parameter) {
    Box& box = *reinterpret_cast<Box*>(parameter);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t kind[16] = {};
    ::GetClassNameW(window, kind, 16);
    if (process == box.process && std::wstring(kind) == L"#32770" && ::IsWindowVisible(window)) {
        box.window = window;
        return FALSE;
    }
    return TRUE;
}

std::wstring textOf(HWND window) {
    std::wstring text(std::size_t(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(std::size_t(::GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

// The box's message: the longest text among its static controls (the other is the icon).
BOOL CALLBACK findText(HWND child, LPARAM parameter) {
    std::wstring& found = *reinterpret_cast<std::wstring*>(parameter);
    wchar_t kind[16] = {};
    ::GetClassNameW(child, kind, 16);
    const std::wstring text = textOf(child);
    if (::lstrcmpiW(kind, L"Static") == 0 && text.size() > found.size())
        found = text;
    return TRUE;
}

bool exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring quoted(const std::wstring& argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int first = 1;
    std::wstring waitFor;
    if (argc > 2 && std::wstring(argv[1]) == L"--wait-for") {
        waitFor = argv[2];
        first = 3;
    }
    if (argc - first < 2)
        return 2;
    const std::wstring report = argv[first];
    const std::wstring program = argv[first + 1];
    std::wstring commandLine = quoted(program);
    for (int i = first + 2; i < argc; ++i)
        commandLine += L" " + quoted(argv[i]);

    // No standard handles at all, as for a program started by a double click.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                          nullptr, nullptr, &startup, &process))
        return 1;

    Box box{process.dwProcessId, nullptr};
    std::wstring text = L"no box\n";
    for (int i = 0; i < 600 && box.window == nullptr; ++i) {
        if (::WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0)
            break;
        ::EnumWindows(findBox, reinterpret_cast<LPARAM>(&box));
    }
    const auto write = [&report](const std::wstring& text) {
        const int n =
            ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
        std::string bytes(std::size_t(n > 0 ? n : 0), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), n, nullptr, nullptr);
        const HANDLE file =
            ::CreateFileW(report.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        const bool ok = file != INVALID_HANDLE_VALUE &&
                        ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        return ok;
    };
    if (box.window != nullptr) {
        std::wstring message;
        ::EnumChildWindows(box.window, findText, reinterpret_cast<LPARAM>(&message));
        text = L"title: " + textOf(box.window) + L"\ntext: " + message + L"\n";
        write(text);
        while (!waitFor.empty() && !exists(waitFor) &&
               ::WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT) {
        }
        ::PostMessageW(box.window, WM_COMMAND, IDOK, 0);
    }
    const bool ended = ::WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    text += ended ? L"status: " + std::to_wstring(status) + L"\n" : L"status: still running\n";
    if (!ended)
        ::TerminateProcess(process.hProcess, 1);
    return write(text) && ended ? 0 : 1;
}
