// Resource ids of Kestrin's folder picker.
#pragma once

// The folder tree's image strip: 16 x 16 glyphs, black transparent.
#define IDB_FOLDER_IMAGES 147
