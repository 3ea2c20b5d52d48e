// Resource ids of the icon property dialog; included by C++ code and .rc files.
#pragma once

#define IDD_ICON_PROPERTY 215

#define IDC_ICON_DIMENSIONS 1142
#define IDC_ICON_FORMAT 1143
#define IDC_ICON_DEPTH 1144
#define IDC_ICON_FILE_NAME_LABEL 1145
#define IDC_ICON_FULL_PATH_LABEL 1146
#define IDC_ICON_SIZE 1147
#define IDC_ICON_PREVIEW 1148
#define IDC_ICON_FOLDER 1149
#define IDC_ICON_FILE_NAME 1150
