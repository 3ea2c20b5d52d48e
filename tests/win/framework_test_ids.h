// Resource ids of the framework test program.
#pragma once

// Resource ids: the frame's tool bar and menu, two bars, the context menu, a dialog and its
// controls; the tests load them by these numbers.
#define IDR_TEST_FRAME 128
#define IDR_BAD_VERSION_BAR 129
#define IDR_SHORT_BAR 130
#define IDR_TEST_CONTEXT 131
#define IDD_EXCHANGE 200
#define IDC_CHECK_FIRST 1001
#define IDC_CHECK_SECOND 1002
#define IDC_NAME_EDIT 1003
#define IDC_LABEL 1004
#define IDC_NUMBER_EDIT 1005

// Command ids shared by menu items and tool-bar buttons; the tests find items by them and send
// them as WM_COMMAND ids.
#define ID_TEST_START 32788
#define ID_TEST_STOP 32789
#define ID_TEST_MODE 32790
#define ID_TEST_GAP 32791
#define ID_TEST_UNHANDLED 32792
