// The shell item helper that each shell control embeds: identifier lists in the shell allocator, parsing, names,
// string results and system icon indexes.
#pragma once

#include "framework/handles.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

// An owned identifier list. The shell allocator (SHGetMalloc) is the COM task allocator, so CoTaskMemFree frees it.
using UniquePidl = CoTaskMemory<ITEMIDLIST>;

// The hidden-item attribute as the shell reports it (SFGAO_GHOSTED's value, set on hidden and dot files).
constexpr ULONG kShellAttrHidden = 0x00080000;

// The ANSI-code-page text of a terminated wide string; false when the conversion fails (out is then empty).
bool WideToAnsi(const wchar_t* wide, std::string& out);

class CShellPidlHelper {
public:
    CShellPidlHelper();
    virtual ~CShellPidlHelper();
    CShellPidlHelper(const CShellPidlHelper&) = delete;
    CShellPidlHelper& operator=(const CShellPidlHelper&) = delete;

    IMalloc* allocator() const { return malloc_.get(); }
    IShellFolder* desktop() const { return desktop_.get(); }

    // Zero-filled block from the shell allocator; null when it fails or there is no allocator.
    LPITEMIDLIST Alloc(size_t size);
    // Frees through the shell allocator; nothing without one.
    void Free(void* block);

    static LPCITEMIDLIST Next(LPCITEMIDLIST pidl);
    static UINT Count(LPCITEMIDLIST pidl);
    static UINT GetSize(LPCITEMIDLIST pidl);

    UniquePidl Copy(LPCITEMIDLIST pidl);
    // n = 0: the first identifier; n >= 1: the n-th (1-based) or the last; null for n < 0 or an empty list (n = 0 on
    // an empty list gives an empty list).
    UniquePidl CopyItem(LPCITEMIDLIST pidl, int n);
    UniquePidl CopyLast(LPCITEMIDLIST pidl);
    // a's identifiers then b's; a null side is left out; the result always ends with the terminator.
    UniquePidl Concat(LPCITEMIDLIST a, LPCITEMIDLIST b);

    // CompareIDs of the folder (the desktop when null) with column 0; true only for exactly 0; false for a null list.
    bool IsEqual(IShellFolder* folder, LPCITEMIDLIST a, LPCITEMIDLIST b) const;

    // The text of a string result that belongs to `pidl`. A wide result's string is freed here on every path.
    // S_OK with text ("" for a type without text), E_FAIL when the text cannot be had (out is then "").
    virtual HRESULT StrRetToString(LPCITEMIDLIST pidl, STRRET& result, std::string& out);
    // ParseDisplayName of the folder (a desktop folder of its own when null) for a path of any length.
    virtual HRESULT ParsePath(const char* path, UniquePidl& out, IShellFolder* folder = nullptr);
    // GetDisplayNameOf of the folder (the desktop when null) as text; E_FAIL without a folder. Flags SHGDN_FORPARSING
    // with the desktop and an absolute list give the full file-system path.
    virtual HRESULT GetName(LPCITEMIDLIST pidl, std::string& out, IShellFolder* folder = nullptr,
                            DWORD flags = SHGDN_NORMAL);
    // GetDisplayNameOf and the conversion straight into out; false when the call fails, the type is unknown or the
    // text cannot be had (out is then "").
    bool GetNameNormal(IShellFolder* folder, LPCITEMIDLIST pidl, DWORD flags, std::string& out);

    // The system image list index (SHGetFileInfoA with SHGFI_PIDL added; flags 0 mean the small icon's index);
    // -1 when the shell gives none.
    int IconIndex(LPCITEMIDLIST pidl, UINT flags = 0) const;
    // The normal and the open (selected) small icon index.
    void IconPair(LPCITEMIDLIST pidl, int& normal, int& open) const;
    // The display name from SHGetFileInfoA; false (out "") when the shell gives none.
    bool DisplayName(LPCITEMIDLIST pidl, std::string& out) const;

private:
    ComPtr<IMalloc> malloc_;
    ComPtr<IShellFolder> desktop_;
};
