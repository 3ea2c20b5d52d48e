// Command, dialog and control ids of Kestrin's view, filter dialog and clean-up box; included by C++ and .rc files.
#pragma once

// Commands of the view
#define ID_SET_FILTERS 32787
#define ID_START_SEARCH 32788
#define ID_STOP_SEARCH 32789
#define ID_SAVE_AS_ICON 32790
#define ID_SAVE_LIBRARY 32794
#define ID_READ_LIBRARY 32795
#define ID_CLEAR_LIBRARY 32796
#define ID_ICON_PROPERTIES 32797

// The icon grid inside the view
#define IDC_ICON_GRID 214

// The "please wait" box of the close sequence
#define IDD_CLEAN_CACHE 134
#define IDC_CLEAN_CACHE_TEXT 1000

// The filter dialog and its eighteen check boxes
#define IDD_FILTERS 148
#define IDC_SIZE_8 1133
#define IDC_ALL_SIZES 1134
#define IDC_SIZE_16 1135
#define IDC_SIZE_24 1136
#define IDC_SIZE_32 1137
#define IDC_SIZE_48 1138
#define IDC_ALL_COLORS 1139
#define IDC_ALL_FILES 1140
#define IDC_SIZE_64 1141
#define IDC_COLORS_2 1142
#define IDC_COLORS_16 1143
#define IDC_COLORS_256 1144
#define IDC_TRUE_COLORS 1145
#define IDC_FILES_EXE 1146
#define IDC_FILES_ICO 1147
#define IDC_FILES_DLL 1148
#define IDC_FILES_OCX 1149
#define IDC_FILES_SCR 1150
