// Resource ids of the list control library: its context menus, their commands and the empty-list text. Included
// by C++ code and by the .rc of every program that uses the library.
#pragma once

// The row context menu (its first sub-menu is shown) and the header context menu (first item: hide the column).
#define IDR_UILIST_ROWMENU 204
#define IDR_UILIST_HEADERMENU 205

// Row menu: view type.
#define ID_UILIST_LARGEICONS 42771
#define ID_UILIST_SMALLICONS 42772
#define ID_UILIST_DETAILS 42773
#define ID_UILIST_LIST 42774
// Row menu: extended styles, row selection, column sizing, label editing.
#define ID_UILIST_GRIDLINES 42775
#define ID_UILIST_CHECKBOXES 42777
#define ID_UILIST_HEADERDRAGDROP 42778
#define ID_UILIST_FULLROWSELECT 42779
#define ID_UILIST_TRACKSELECT 42780
#define ID_UILIST_COLUMNSIZING 42781
#define ID_UILIST_EDITLABEL 42786

// Header menu: hide the column under the click, forget it, show every hidden column again.
#define ID_UILIST_HIDECOLUMN 42782
#define ID_UILIST_KEEPCOLUMN 42783
#define ID_UILIST_RESTORECOLUMNS 42784

// The text drawn in a list that holds no item.
#define IDS_UILIST_EMPTY 42816
