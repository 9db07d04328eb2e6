// Test helper for scripts/test-windows.sh, run inside Wine's console (wineconsole):
//   console_dump --tall         gives the console a buffer of 2000 lines, so nothing scrolls away
//   console_dump <file>         writes every line shown so far, as UTF-8, to file
// What a console shows is read from the console itself, not from a pipe: the characters the
// programs before it wrote there, as the user sees them.

#include <string>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    const HANDLE console = ::GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (argc != 2 || !::GetConsoleScreenBufferInfo(console, &info))
        return 2;
    if (std::wstring(argv[1]) == L"--tall") {
        const COORD size{info.dwSize.X, 2000};
        return ::SetConsoleScreenBufferSize(console, size) ? 0 : 1;
    }
    std::wstring text;
    std::wstring row(std::size_t(info.dwSize.X), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        ::ReadConsoleOutputCharacterW(console, row.data(), DWORD(row.size()), COORD{0, y}, &read);
        std::wstring line = row.substr(0, read);
        while (!line.empty() && line.back() == L' ')
            line.pop_back();
        text += line + L"\n";
    }
    const int n =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(n > 0 ? n : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), n, nullptr, nullptr);
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    const bool ok =
        ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    ::CloseHandle(file);
    return ok ? 0 : 1;
}
