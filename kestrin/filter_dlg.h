// CFilterDlg: the modal "Filters" dialog (resource 148) over the eighteen search filter flags.
#pragma once

#include "framework/dialog.h"
#include "kestrin/filter_settings.h"

class CFilterDlg : public Dialog {
public:
    // Takes its fields from g_filterSettings.
    explicit CFilterDlg(HWND parent = nullptr);

    // The dialog's own copy of the eighteen flags, exchanged with the check boxes as check states.
    const FilterSettings& Fields() const { return fields_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    void DoDataExchange(DataExchange& dx) override;

private:
    // Each group's value boxes are enabled exactly when its "all" box is clear.
    void ApplySizeRule();
    void ApplyColorRule();
    void ApplyFileRule();
    void EnableBoxes(const int* ids, int count, bool enable);

    FilterSettings fields_;
};
