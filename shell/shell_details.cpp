// CShellDetails: the two interfaces a folder gives its column details through.
#include "shell/shell_details.h"

void CShellDetails::Attach(IUnknown* source) {
    // Reset adopts the pointer, so the reference it will later release is added here first. A null
    // source just clears the holder.
    if (source)
        source->AddRef();
    source_.Reset(source);
}

HRESULT CShellDetails::GetDetailsOf(LPCITEMIDLIST pidl, UINT column, SHELLDETAILS* details) const {
    if (!source_)
        return E_FAIL;
    ComPtr<IShellFolder2> folder2;
    // IShellFolder2 is tried first; the queried interfaces are released by their holders on
    // return.
    if (SUCCEEDED(source_->QueryInterface(IID_IShellFolder2, reinterpret_cast<void**>(folder2.Put()))) && folder2)
        return folder2->GetDetailsOf(pidl, column, details);
    ComPtr<IShellDetails> shellDetails;
    const HRESULT hr = source_->QueryInterface(IID_IShellDetails, reinterpret_cast<void**>(shellDetails.Put()));
    // A query that succeeds yet gives null is reported as E_NOINTERFACE.
    if (FAILED(hr) || !shellDetails)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    return shellDetails->GetDetailsOf(pidl, column, details);
}
