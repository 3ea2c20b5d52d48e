// Resource ids of Brontel: the document template, the about box, the commands of the tool bar and menus, the icon
// context menu and the controls inside the panes; included by C++ code and .rc files.
#pragma once

#include "framework/framework_ids.h"

// The about box.
#define IDD_ABOUTBOX 100

// The document template: main menu, tool bar, accelerators, application icon and the template string.
#define IDR_MAINFRAME 128

// The context menu of the icon view and the group list: one pop-up with the three exports.
#define IDR_EXPORT_MENU 133

// Controls inside the panes: the group list's list box and the icon view's grid.
#define IDC_GROUP_LIST 101
#define IDC_ICON_GRID 214

// The tool-bar slot that becomes the filter selector, and the selector's id.
#define ID_FILTER_COMBO 32771
// Commands of the icon view: properties of one icon and the three exports.
#define ID_ICON_PROPERTIES 32772
#define ID_EXPORT_SELECTED_ICONS 32773
#define ID_EXPORT_ALL_ICONS 32775
#define ID_EXPORT_SHOWN_ICONS 32776
