// The search worker: the folder walk over the start folder, handing each wanted file to the view.
#include "kestrin/search_engine.h"

#include "kestrin/fs_redirection.h"
#include "kestrin/search_walk.h"

void SearchThreadProc(const SearchRequest& request) {
    const std::vector<std::string> startFolders =
        ExpandStartFolder(request.startFolder, request.localDrives, request.allDrives);
    SearchWalk walk(
        SearchSkippedFolders(), [] { return StopRequested(); },
        [&request](const std::string& path, int isIconFile) {
            SendToView(request.link, WM_FOUNDFILE, isIconFile ? 0 : 1, reinterpret_cast<LPARAM>(path.c_str()));
        });
    {
        // The folders the user named, as they are on disk: System32 is not SysWOW64 for a 32-bit process.
        FsRedirectionOff native;
        walk.Run(startFolders);
    }
    SendToView(request.link, WM_SEARCHDONE, 0, 0);
}
