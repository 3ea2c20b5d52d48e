// The column details of a listed folder: its IShellFolder2 where the folder answers it, else an IShellDetails.
#pragma once

#include "framework/handles.h"

#include <windows.h>
#include <shlobj.h>

class CShellDetails {
public:
    CShellDetails() = default;
    CShellDetails(const CShellDetails&) = delete;
    CShellDetails& operator=(const CShellDetails&) = delete;

    // Holds `source` (a reference is added) instead of the one held before; null holds nothing.
    void Attach(IUnknown* source);
    void Release() { source_.Reset(); }
    bool IsSet() const { return static_cast<bool>(source_); }

    // The details of an item (null: the column's title): IShellFolder2::GetDetailsOf when the held object answers
    // that interface, otherwise IShellDetails::GetDetailsOf, otherwise the interface query's failure. E_FAIL when
    // nothing is held.
    HRESULT GetDetailsOf(LPCITEMIDLIST pidl, UINT column, SHELLDETAILS* details) const;

private:
    ComPtr<IUnknown> source_;
};
