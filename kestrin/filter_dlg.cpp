// The filter dialog: data exchange of the eighteen boxes and the three "all" enabling rules.
#include "kestrin/filter_dlg.h"

#include "kestrin/kestrin_view_ids.h"

#include <iterator>

namespace {

// These are the value boxes of each group, without the group's "all" box; the enabling rules
// switch exactly these.
constexpr int kSizeBoxes[] = {IDC_SIZE_8, IDC_SIZE_16, IDC_SIZE_24, IDC_SIZE_32, IDC_SIZE_48, IDC_SIZE_64};
constexpr int kColorBoxes[] = {IDC_COLORS_2, IDC_COLORS_16, IDC_COLORS_256, IDC_TRUE_COLORS};
constexpr int kFileBoxes[] = {IDC_FILES_ICO, IDC_FILES_EXE, IDC_FILES_DLL, IDC_FILES_OCX, IDC_FILES_SCR};

} // namespace

// The dialog works on a copy of the global filters, so closing without OK leaves g_filterSettings
// unchanged; only OnOK writes the copy back.
CFilterDlg::CFilterDlg(HWND parent) : Dialog(IDD_FILTERS, parent), fields_(g_filterSettings) {}

void CFilterDlg::DoDataExchange(DataExchange& dx) {
    // Each check box maps to one int flag of FilterSettings, in the struct's order: sizes,
    // colours, file types.
    DDX_Check(dx, IDC_ALL_SIZES, fields_.allSizes);
    DDX_Check(dx, IDC_SIZE_8, fields_.size8);
    DDX_Check(dx, IDC_SIZE_16, fields_.size16);
    DDX_Check(dx, IDC_SIZE_24, fields_.size24);
    DDX_Check(dx, IDC_SIZE_32, fields_.size32);
    DDX_Check(dx, IDC_SIZE_48, fields_.size48);
    DDX_Check(dx, IDC_SIZE_64, fields_.size64);
    DDX_Check(dx, IDC_ALL_COLORS, fields_.allColors);
    DDX_Check(dx, IDC_COLORS_2, fields_.colors2);
    DDX_Check(dx, IDC_COLORS_16, fields_.colors16);
    DDX_Check(dx, IDC_COLORS_256, fields_.colors256);
    DDX_Check(dx, IDC_TRUE_COLORS, fields_.trueColors);
    DDX_Check(dx, IDC_ALL_FILES, fields_.allFiles);
    DDX_Check(dx, IDC_FILES_ICO, fields_.ico);
    DDX_Check(dx, IDC_FILES_EXE, fields_.exe);
    DDX_Check(dx, IDC_FILES_DLL, fields_.dll);
    DDX_Check(dx, IDC_FILES_OCX, fields_.ocx);
    DDX_Check(dx, IDC_FILES_SCR, fields_.scr);
}

bool CFilterDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // The enabling states are set from the starting values. With the defaults, where all three
    // "all" flags are 1, every value box starts disabled.
    ApplySizeRule();
    ApplyColorRule();
    ApplyFileRule();
    return true;
}

bool CFilterDlg::OnCommand(UINT id, UINT code, HWND /*control*/) {
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_ALL_SIZES:
        // UpdateData(true) first pulls the clicked check state into fields_. Without it, the rule
        // would use the value from before the click.
        UpdateData(true);
        ApplySizeRule();
        return true;
    case IDC_ALL_COLORS:
        UpdateData(true);
        ApplyColorRule();
        return true;
    case IDC_ALL_FILES:
        UpdateData(true);
        ApplyFileRule();
        return true;
    default:
        return false;
    }
}

void CFilterDlg::OnOK() {
    // All boxes are read before the copy, so the stored settings match the check states shown.
    UpdateData(true);
    g_filterSettings = fields_;
    Dialog::OnOK();
}

void CFilterDlg::ApplySizeRule() {
    // The rule passes the negation of allSizes: ticking "all sizes" disables the six size boxes,
    // and clearing it enables them again.
    EnableBoxes(kSizeBoxes, static_cast<int>(std::size(kSizeBoxes)), !fields_.allSizes);
}

void CFilterDlg::ApplyColorRule() {
    EnableBoxes(kColorBoxes, static_cast<int>(std::size(kColorBoxes)), !fields_.allColors);
}

void CFilterDlg::ApplyFileRule() {
    EnableBoxes(kFileBoxes, static_cast<int>(std::size(kFileBoxes)), !fields_.allFiles);
}

// ids must point to at least count control ids of this dialog.
void CFilterDlg::EnableBoxes(const int* ids, int count, bool enable) {
    for (int i = 0; i < count; ++i)
        EnableWindow(GetItem(ids[i]), enable ? TRUE : FALSE);
}
