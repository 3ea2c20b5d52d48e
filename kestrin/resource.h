// Resource ids of Kestrin's main frame: template, menu, tool bar, icon, the combo placeholder and status panes.
#pragma once

#include "framework/framework_ids.h"
#include "kestrin/kestrin_view_ids.h"

// The document template: menu, tool bar and its bitmap, application icon and the template string.
#define IDR_MAINFRAME 128

// The tool-bar placeholder that becomes the gap holding the folder combo box, and the combo's id.
#define ID_FOLDER_COMBO 32791

// Status-bar pane ids: the count texts (panes 0 and 1), the current item, and an empty pane.
#define ID_PANE_COUNT 300
#define ID_PANE_ITEM 301
#define ID_PANE_SPARE 302
