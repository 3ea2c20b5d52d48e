// The clean-up box: shown first, then one 100 ms timer runs the clean-up and closes the box as with OK.
#include "kestrin/clean_cache_dlg.h"

#include "kestrin/kestrin_view_ids.h"

CCleanCacheDlg::CCleanCacheDlg(std::function<void()> cleanUp, HWND parent)
    : Dialog(IDD_CLEAN_CACHE, parent), cleanUp_(std::move(cleanUp)) {}

bool CCleanCacheDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    SetTimer(hwnd(), kTimerId, kTimerPeriod, nullptr);
    return true;
}

bool CCleanCacheDlg::OnTimer(UINT_PTR timerId) {
    if (timerId != kTimerId)
        return false;
    KillTimer(hwnd(), kTimerId);
    if (cleanUp_)
        cleanUp_();
    OnOK();
    return true;
}
