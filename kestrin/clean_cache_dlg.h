// CCleanCacheDlg: the caption-less "please wait" box (resource 134) that runs the view's clean-up on its timer.
#pragma once

#include "framework/dialog.h"

#include <functional>

class CCleanCacheDlg : public Dialog {
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimerPeriod = 100; // milliseconds

    CCleanCacheDlg(std::function<void()> cleanUp, HWND parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool OnTimer(UINT_PTR timerId) override;

private:
    std::function<void()> cleanUp_;
};
