// The shell item helper over the portable identifier-list operations.
#include "shell/shell_pidl.h"

#include "shell/pidl_bytes.h"
#include "shell/strret_text.h"

#include <cstring>
#include <vector>

namespace {

// The pidl byte operations' allocator over an IMalloc, zero-filling as the shell's lists expect.
class ShellAllocator final : public pidl::Allocator {
public:
    // Holds the IMalloc without taking a reference, so it must not outlive the helper's malloc_.
    // With a null IMalloc every Alloc returns null and Free does nothing.
    explicit ShellAllocator(IMalloc* malloc) : malloc_(malloc) {}
    void* Alloc(size_t size) override {
        if (!malloc_)
            return nullptr;
        void* block = malloc_->Alloc(size);
        if (block)
            std::memset(block, 0, size);
        return block;
    }
    void Free(void* block) override {
        if (malloc_ && block)
            malloc_->Free(block);
    }

private:
    IMalloc* malloc_;
};

// The returned UniquePidl owns the block; a null block stays null.
UniquePidl Own(void* block) {
    return UniquePidl(static_cast<LPITEMIDLIST>(block));
}

} // namespace

// Works in two passes: the first asks for the size including the terminator (length -1), the
// second converts. Any failure leaves out empty and returns false.
bool WideToAnsi(const wchar_t* wide, std::string& out) {
    out.clear();
    if (!wide)
        return false;
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return false;
    std::vector<char> buffer(static_cast<size_t>(size));
    const int written = WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer.data(), size, nullptr, nullptr);
    if (written <= 0)
        return false;
    // The length comes from strlen, so the terminator written because of the -1 length is not
    // copied.
    out.assign(buffer.data(), std::strlen(buffer.data()));
    return true;
}

// A failed SHGetMalloc or SHGetDesktopFolder leaves that member null. Allocation then returns
// null, and desktop comparisons and names fail.
CShellPidlHelper::CShellPidlHelper() {
    if (FAILED(SHGetMalloc(malloc_.Put())))
        malloc_.Reset();
    if (FAILED(SHGetDesktopFolder(desktop_.Put())))
        desktop_.Reset();
}

CShellPidlHelper::~CShellPidlHelper() = default;

// Each call builds a new allocator over the shared IMalloc; the allocator keeps no state of its
// own.
LPITEMIDLIST CShellPidlHelper::Alloc(size_t size) {
    ShellAllocator allocator(malloc_.get());
    return static_cast<LPITEMIDLIST>(allocator.Alloc(size));
}

void CShellPidlHelper::Free(void* block) {
    ShellAllocator(malloc_.get()).Free(block);
}

LPCITEMIDLIST CShellPidlHelper::Next(LPCITEMIDLIST pidl) {
    return static_cast<LPCITEMIDLIST>(pidl::Next(pidl));
}

UINT CShellPidlHelper::Count(LPCITEMIDLIST pidl) {
    return static_cast<UINT>(pidl::Count(pidl));
}

UINT CShellPidlHelper::GetSize(LPCITEMIDLIST pidl) {
    return static_cast<UINT>(pidl::Size(pidl));
}

// Copies are made by the pidl:: byte operations in memory from the shell's IMalloc.
UniquePidl CShellPidlHelper::Copy(LPCITEMIDLIST pidl) {
    ShellAllocator allocator(malloc_.get());
    return Own(pidl::Copy(allocator, pidl));
}

UniquePidl CShellPidlHelper::CopyItem(LPCITEMIDLIST pidl, int n) {
    ShellAllocator allocator(malloc_.get());
    return Own(pidl::CopyItem(allocator, pidl, n));
}

UniquePidl CShellPidlHelper::CopyLast(LPCITEMIDLIST pidl) {
    ShellAllocator allocator(malloc_.get());
    return Own(pidl::CopyLast(allocator, pidl));
}

UniquePidl CShellPidlHelper::Concat(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    ShellAllocator allocator(malloc_.get());
    return Own(pidl::Concat(allocator, a, b));
}

// Lists count as equal only when CompareIDs returns exactly zero. A null list is never equal, and
// with a null folder both lists are compared as absolute ones.
bool CShellPidlHelper::IsEqual(IShellFolder* folder, LPCITEMIDLIST a, LPCITEMIDLIST b) const {
    if (!a || !b)
        return false;
    IShellFolder* compare = folder ? folder : desktop_.get();
    if (!compare)
        return false;
    return compare->CompareIDs(0, a, b) == 0;
}

// Copies the STRRET's active field into StrRetFields: the wide text for STRRET_WSTR, the offset
// into pidl for STRRET_OFFSET, and the inline buffer for STRRET_CSTR. Only a Failed status gives
// E_FAIL.
HRESULT CShellPidlHelper::StrRetToString(LPCITEMIDLIST pidl, STRRET& result, std::string& out) {
    // The shell allocated a wide result's string; it is freed whatever happens to the conversion.
    CoTaskMemory<wchar_t> wide(result.uType == STRRET_WSTR ? result.pOleStr : nullptr);
    if (result.uType == STRRET_WSTR)
        result.pOleStr = nullptr;

    StrRetFields fields;
    fields.type = result.uType;
    fields.wide = reinterpret_cast<const char16_t*>(wide.get());
    fields.offset = result.uType == STRRET_OFFSET ? result.uOffset : 0;
    fields.inlineText = result.uType == STRRET_CSTR ? result.cStr : nullptr;
    const WideToAnsiFn convert = [](const char16_t* text, std::string& ansi) {
        return WideToAnsi(reinterpret_cast<const wchar_t*>(text), ansi);
    };
    return StrRetToText(fields, pidl, convert, out) == StrRetStatus::Failed ? E_FAIL : S_OK;
}

// Converts the path with the ANSI code page and parses it through folder, or through a desktop
// folder of its own. out is reset first, so any failure leaves it empty, and a list returned with
// a failure is freed here.
HRESULT CShellPidlHelper::ParsePath(const char* path, UniquePidl& out, IShellFolder* folder) {
    out.Reset();
    if (!path)
        return E_INVALIDARG;
    const int size = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, path, -1, nullptr, 0);
    if (size <= 0)
        return E_INVALIDARG;
    std::vector<wchar_t> wide(static_cast<size_t>(size));
    if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, path, -1, wide.data(), size) <= 0)
        return E_INVALIDARG;
    wide.back() = L'\0';

    ComPtr<IShellFolder> ownDesktop;
    if (!folder) {
        if (FAILED(SHGetDesktopFolder(ownDesktop.Put())) || !ownDesktop)
            return E_FAIL;
        folder = ownDesktop.get();
    }
    LPITEMIDLIST parsed = nullptr;
    const HRESULT hr = folder->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, &parsed, nullptr);
    if (SUCCEEDED(hr))
        out.Reset(parsed);
    else if (parsed)
        CoTaskMemFree(parsed);
    return hr;
}

// A null folder means the desktop, so pidl must then be an absolute list.
HRESULT CShellPidlHelper::GetName(LPCITEMIDLIST pidl, std::string& out, IShellFolder* folder, DWORD flags) {
    out.clear();
    IShellFolder* source = folder ? folder : desktop_.get();
    if (!source || !pidl)
        return E_FAIL;
    STRRET result = {};
    const HRESULT hr = source->GetDisplayNameOf(pidl, flags, &result);
    if (FAILED(hr))
        return hr;
    return StrRetToString(pidl, result, out);
}

// Unlike GetName, this needs an explicit folder, and it returns false for an unknown STRRET type
// even when the conversion reports success.
bool CShellPidlHelper::GetNameNormal(IShellFolder* folder, LPCITEMIDLIST pidl, DWORD flags, std::string& out) {
    out.clear();
    if (!folder || !pidl)
        return false;
    STRRET result = {};
    if (FAILED(folder->GetDisplayNameOf(pidl, flags, &result)))
        return false;
    const bool knownType = result.uType == STRRET_WSTR || result.uType == STRRET_OFFSET || result.uType == STRRET_CSTR;
    return SUCCEEDED(StrRetToString(pidl, result, out)) && knownType;
}

// flags 0 means the small system icon. SHGFI_PIDL is always added, so the path argument is read as
// the list. Returns -1 on failure.
int CShellPidlHelper::IconIndex(LPCITEMIDLIST pidl, UINT flags) const {
    if (!pidl)
        return -1;
    if (flags == 0)
        flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
    SHFILEINFOA info = {};
    info.iIcon = -1;
    if (!SHGetFileInfoA(reinterpret_cast<LPCSTR>(pidl), 0, &info, sizeof(info), flags | SHGFI_PIDL))
        return -1;
    return info.iIcon;
}

// Two queries give the closed and the open small system icon indices, each -1 on failure.
void CShellPidlHelper::IconPair(LPCITEMIDLIST pidl, int& normal, int& open) const {
    normal = IconIndex(pidl, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_PIDL);
    open = IconIndex(pidl, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON | SHGFI_PIDL);
}

// The last byte is forced to zero before the copy, so out never reads past the buffer.
bool CShellPidlHelper::DisplayName(LPCITEMIDLIST pidl, std::string& out) const {
    out.clear();
    if (!pidl)
        return false;
    SHFILEINFOA info = {};
    if (!SHGetFileInfoA(reinterpret_cast<LPCSTR>(pidl), 0, &info, sizeof(info), SHGFI_DISPLAYNAME | SHGFI_PIDL))
        return false;
    info.szDisplayName[sizeof(info.szDisplayName) - 1] = 0;
    out = info.szDisplayName;
    return true;
}
