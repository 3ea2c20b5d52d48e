// Brontel.exe's entry point: runs the application object.
#include "brontel/brontel_app.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int showCommand) {
    CBrontelApp app;
    return app.Main(showCommand);
}
