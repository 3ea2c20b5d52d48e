// Kestrin.exe's entry point: runs the application object.
#include "kestrin/kestrin_app.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int showCommand) {
    CKestrinApp app;
    return app.Main(showCommand);
}
