// The recycle bin for the Win32 back end, through the shell's file operation: the only way
// that lets the program refuse, file by file, what the bin would not take (the shell deletes
// such a file for good otherwise, without asking when no window may be shown).

#ifdef _WIN32

#include "engine/Trash.h"

#include <objbase.h>
#include <shobjidl.h>
#include <string>

namespace engine::detail {

namespace {

#ifndef FOFX_RECYCLEONDELETE
constexpr DWORD FOFX_RECYCLEONDELETE = 0x00080000;
#endif
constexpr DWORD kTsfDeleteRecycleIfPossible = 0x80; // TSF_DELETE_RECYCLE_IF_POSSIBLE

std::string narrowText(const wchar_t* text) {
    if (!text || !*text)
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 1), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

std::string hresultText(HRESULT hr) {
    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, DWORD(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = n && buffer ? narrowText(buffer) : std::string();
    if (buffer)
        ::LocalFree(buffer);
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(hr));
    return text.empty() ? std::string("error ") + code : text + " (" + code + ")";
}

template <typename T> struct Com {
    T* p = nullptr;
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p)
            p->Release();
    }
    T** out() { return &p; }
};

// Watches the one deletion: vetoes it unless the item goes to the bin, and learns where it went.
class Watch : public IFileOperationProgressSink {
  public:
    bool refused = false;  // the bin would not take it: vetoed
    bool deleted = false;  // the deletion ran
    HRESULT result = S_OK; // its outcome
    std::wstring inBin;    // the item in the bin, where the shell says

    // IUnknown: on the stack for one operation, so no counting is needed.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IFileOperationProgressSink) {
            *object = static_cast<IFileOperationProgressSink*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem*) override {
        if ((flags & kTsfDeleteRecycleIfPossible) == 0) {
            refused = true;
            return E_ABORT; // it would be deleted for good instead
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem*, HRESULT hr,
                                             IShellItem* newlyCreated) override {
        deleted = true;
        result = hr;
        wchar_t* path = nullptr;
        if (newlyCreated && SUCCEEDED(newlyCreated->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
            inBin = path;
            ::CoTaskMemFree(path);
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT,
                                          IShellItem*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }
};

// COM for the calling thread, for as long as one file takes.
class ComScope {
  public:
    ComScope() : hr_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_))
            ::CoUninitialize();
    }
    // Usable: initialised here, or already in another model by the caller.
    bool usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }
    HRESULT result() const { return hr_; }

  private:
    HRESULT hr_;
};

// The shell takes paths as people write them, without the \\?\ prefix.
std::wstring shellPath(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return path.substr(4);
    return path;
}

// Wine, for one, has the shell's file operation in name only.
std::string unusable(HRESULT hr) {
    return "cannot use the recycle bin: the shell's file operation is missing (" + hresultText(hr) + ")";
}

} // namespace

TrashResult recycle(const std::wstring& path, std::string& trashName, std::string& folder,
                    std::string& reason) {
    const ComScope com;
    if (!com.usable()) {
        reason = "cannot use the recycle bin: " + hresultText(com.result());
        return TrashResult::Failed;
    }
    const std::wstring plain = shellPath(path);
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return TrashResult::Vanished;
    }
    Com<IFileOperation> operation;
    HRESULT hr = ::CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_IFileOperation,
                                    reinterpret_cast<void**>(operation.out()));
    if (FAILED(hr)) {
        reason = unusable(hr);
        return TrashResult::Failed;
    }
    hr = operation.p->SetOperationFlags(FOF_NO_UI | FOF_ALLOWUNDO | FOFX_RECYCLEONDELETE);
    if (FAILED(hr))
        hr = operation.p->SetOperationFlags(FOF_NO_UI | FOF_ALLOWUNDO); // before Windows 8
    Com<IShellItem> item;
    if (SUCCEEDED(hr))
        hr = ::SHCreateItemFromParsingName(plain.c_str(), nullptr, IID_IShellItem,
                                           reinterpret_cast<void**>(item.out()));
    if (FAILED(hr)) {
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return TrashResult::Vanished;
        reason = hr == E_NOTIMPL ? unusable(hr) : "the recycle bin cannot take it: " + hresultText(hr);
        return TrashResult::Failed;
    }
    Watch watch;
    hr = operation.p->DeleteItem(item.p, &watch);
    if (SUCCEEDED(hr))
        hr = operation.p->PerformOperations();
    BOOL aborted = FALSE;
    operation.p->GetAnyOperationsAborted(&aborted);
    if (watch.refused) {
        reason = "the recycle bin cannot take it (no recycle bin on its drive, or too large for it)";
        return TrashResult::Failed;
    }
    if (FAILED(hr) || !watch.deleted || FAILED(watch.result) || aborted) {
        if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
            (::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND) &&
            !watch.deleted)
            return TrashResult::Vanished;
        const HRESULT why = FAILED(hr) ? hr : FAILED(watch.result) ? watch.result : HRESULT(E_ABORT);
        reason = hr == E_NOTIMPL ? unusable(hr) : "the recycle bin did not take it: " + hresultText(why);
        return TrashResult::Failed;
    }
    const std::size_t cut = watch.inBin.find_last_of(L'\\');
    if (cut != std::wstring::npos) {
        trashName = narrowText(watch.inBin.c_str() + cut + 1);
        folder = narrowText(watch.inBin.substr(0, cut).c_str());
    }
    return TrashResult::Trashed;
}

} // namespace engine::detail

#endif
