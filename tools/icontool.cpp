// icontool: command-line access to icon files and module icon groups.
#include "tools/list_command.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr char kUsage[] = "usage: icontool list PATH...\n"
                          "  Lists every image of the given icon files (.ico) and modules (.exe, .dll, .ocx, .scr),\n"
                          "  one tab-separated line each: path, group, index, width, height, bit depth, bytes,\n"
                          "  bmp or png. Directories are walked recursively.\n";

int Usage(std::FILE* stream, int status) {
    std::fputs(kUsage, stream);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage(stderr, 2);
    const char* command = argv[1];
    if (std::strcmp(command, "help") == 0 || std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        return Usage(stdout, 0);
    }
    if (std::strcmp(command, "list") != 0 || argc < 3)
        return Usage(stderr, 2);

#ifdef _WIN32
    // Lines end in '\n' alone, as natively.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // One write per buffer-full rather than per line, also when the output is a terminal.
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    const std::vector<std::string> paths(argv + 2, argv + argc);
    return RunListCommand(paths, stdout, stderr);
}
