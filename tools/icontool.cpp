// icontool: command-line access to icon files and module icon groups.
#include "tools/extract_command.h"
#include "tools/list_command.h"
#include "tools/search_command.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
// True when the stream is a terminal; both streams are tested to decide whether a progress line is
// shown.
#define ICONTOOL_ISATTY(stream) (_isatty(_fileno(stream)) != 0)
#else
#include <unistd.h>
#define ICONTOOL_ISATTY(stream) (isatty(fileno(stream)) != 0)
#endif

namespace {

// Printed on stdout for "help", and on stderr after each usage error.
constexpr char kUsage[] =
    "usage: icontool list [-L] PATH...\n"
    "       icontool extract [--images] [--png] [-v] [-L] PATH... -o DIR\n"
    "       icontool search [--size LIST] [--colors LIST] [--types LIST] [-L] [-o DIR [--png]] FOLDER...\n"
    "       icontool COMMAND --help\n"
    "Icon files (.ico) and the icon groups of modules (.exe, .dll, .ocx, .scr, and the resource-only .mun files\n"
    "of Windows 10 and later) are read; folders are walked for them.\n";

// Printed by "list --help". list accepts only -L and help as options, and main enforces this.
constexpr char kListHelp[] =
    "usage: icontool list [-L] PATH...\n"
    "  Lists every image of the given icon files (.ico) and modules (.exe, .dll, .ocx, .scr, .mun), one\n"
    "  tab-separated line each: path, group (\"-\" for an icon file), index, width, height, bit depth, bytes,\n"
    "  bmp or png. Folders are walked recursively in name order for those extensions.\n"
    "  -L  follow symbolic links to folders (each folder is walked once however many links reach it)\n"
    "Exit status: 0, 1 when a file or folder could not be read (named on stderr), 2 for a usage error.\n";

constexpr char kExtractHelp[] =
    "usage: icontool extract [--images] [--png] [-v] [-L] PATH... -o DIR\n"
    "  Writes every icon group of the given modules (.exe, .dll, .ocx, .scr, .mun) and every icon file (.ico),\n"
    "  named or found in the given folders, into DIR (created when missing) as .ico files named after the source\n"
    "  and the group: \"shell32.dll_Icon [4].ico\", \"name.ico\". Names are made safe for file names; a name used\n"
    "  before in the same run gets \" (2)\", \" (3)\"... DIR itself is never walked.\n"
    "  -o DIR      the output folder (required)\n"
    "  --images    one file per image: \"shell32.dll_Icon [4]_0.ico\"; PNG-compressed images as .png, bitmap\n"
    "              images as one-image .ico files\n"
    "  --png       with --images (implied), bitmap images are converted to .png too (alpha from the 32-bit data,\n"
    "              or from the mask for lower depths)\n"
    "  -v          print one line per written file: the source's list columns and the written path\n"
    "  -L          follow symbolic links to folders (each folder is walked once)\n"
    "Exit status: 0, 1 when anything could not be read or written (named on stderr), 2 for a usage error.\n";

constexpr char kSearchHelp[] =
    "usage: icontool search [--size LIST] [--colors LIST] [--types LIST] [-L] [-o DIR [--png]] FOLDER...\n"
    "  Kestrin's search: walks the folders for icon files (.ico) and modules (.exe, .dll, .ocx, .scr, .mun) and\n"
    "  prints the list line (path, group, index, width, height, bit depth, bytes, bmp/png) of every image that\n"
    "  passes the filters. Kestrin's temporary icon folder and DIR are never walked. Without filters every image\n"
    "  passes.\n"
    "  --size LIST    square images of these sizes: 8,16,24,32,48,64 (other sizes always pass, as in Kestrin)\n"
    "  --colors LIST  these colour depths: 2 (1 bit), 16 (4 bits), 256 (8 bits), true (15, 16, 24, 32 bits)\n"
    "  --types LIST   these file types: ico,exe,dll,ocx,scr,mun (default: all six)\n"
    "  -o DIR         also write every matching image into DIR as `extract --images` does\n"
    "  --png          with -o, bitmap images as .png too\n"
    "  -L             follow symbolic links to folders (each folder is walked once)\n"
    "Exit status: 0, 1 when a folder is missing or anything could not be read or written (named on stderr),\n"
    "2 for a usage error.\n";

// Prints the problem and the general usage on stderr and returns 2, the usage-error status. detail
// is appended as it stands, so a message followed by a detail ends in a space.
int UsageError(const char* message, const char* detail = "") {
    std::fprintf(stderr, "icontool: %s%s\n", message, detail);
    std::fputs(kUsage, stderr);
    return 2;
}

bool IsHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

// Takes the value of an option given as "--name VALUE", "--name=VALUE" or, for a short option, "-oVALUE".
std::optional<std::string> OptionValue(std::string_view arg, std::string_view name, int& i, int argc, char** argv,
                                       bool& missing) {
    // Separate form: the next argument is taken whatever it looks like, so "-o -v" uses "-v" as
    // the folder, and i moves past it. When the name is the last argument, missing is set and
    // nullopt returned.
    if (arg == name) {
        if (i + 1 >= argc) {
            missing = true;
            return std::nullopt;
        }
        return std::string(argv[++i]);
    }
    // Joined forms: a two-character name takes the rest directly ("-oout" gives "out"). A longer
    // one needs '=' ("--size=16,32"), so "--sizes" does not match "--size".
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name) {
        const std::string_view rest = arg.substr(name.size());
        if (name.size() == 2)
            return std::string(rest);
        if (rest[0] == '=')
            return std::string(rest.substr(1));
    }
    // nullopt without missing means the argument is some other option.
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return UsageError("no command given");
    const std::string_view command = argv[1];
    if (command == "help" || IsHelp(command)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The help text picked here is also what "COMMAND --help" prints and what follows a rejected
    // filter value.
    const char* help = command == "list"      ? kListHelp
                       : command == "extract" ? kExtractHelp
                       : command == "search"  ? kSearchHelp
                                              : nullptr;
    if (help == nullptr)
        return UsageError("unknown command ", argv[1]);

    bool follow = false;
    ExtractOptions extract;
    bool outGiven = false;
    SearchOptions search;
    std::vector<std::string> paths;
    bool onlyPaths = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An argument that does not start with '-', an empty one, a lone "-" and everything after
        // "--" are all paths.
        if (onlyPaths || arg.empty() || arg[0] != '-' || arg == "-") {
            paths.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyPaths = true;
            continue;
        }
        // Help is printed as soon as it is seen, even when later arguments are bad.
        if (IsHelp(arg)) {
            std::fputs(help, stdout);
            return 0;
        }
        if (arg == "-L") {
            follow = true;
            continue;
        }
        // Every option besides -L and help fails for list, before the -o check is reached.
        if (command == "list")
            return UsageError("unknown option ", argv[i]);
        bool missing = false;
        // -o is tried first, and --output only when -o neither matched nor ran out of arguments.
        // extract and search both accept them.
        if (std::optional<std::string> dir = OptionValue(arg, "-o", i, argc, argv, missing);
            dir || (!missing && (dir = OptionValue(arg, "--output", i, argc, argv, missing)))) {
            // An empty value, as from -o "", is refused.
            if (dir->empty())
                return UsageError("-o needs a directory");
            extract.outDir = *dir;
            outGiven = true;
            continue;
        }
        // missing can only be set here by "-o" or "--output" given as the last argument.
        if (missing)
            return UsageError("missing value after ", argv[i]);
        // --png is taken by extract and search alike; for search it needs -o, which is checked
        // after the loop.
        if (arg == "--png") {
            extract.png = true;
            continue;
        }
        if (command == "extract") {
            if (arg == "--images") {
                extract.images = true;
                continue;
            }
            if (arg == "-v" || arg == "--verbose") {
                extract.verbose = true;
                continue;
            }
            return UsageError("unknown option ", argv[i]);
        }
        using Parser = bool (*)(std::string_view, SearchOptions&, std::string&);
        // Only search reaches this point. Each filter name is tried in turn, and the first match
        // hands its value to that filter's parser.
        const std::pair<std::string_view, Parser> filters[] = {
            {"--size", ParseSizeFilter}, {"--colors", ParseColorFilter}, {"--types", ParseTypeFilter}};
        bool parsed = false;
        for (const auto& [name, parser] : filters) {
            // Copied before OptionValue can advance i, after which argv[i] would be the value
            // rather than the option.
            const std::string option(arg);
            const std::optional<std::string> value = OptionValue(arg, name, i, argc, argv, missing);
            if (missing)
                return UsageError("missing value after ", option.c_str());
            if (!value)
                continue;
            std::string error;
            // A rejected value prints the command's own help rather than the short usage, and
            // still exits 2.
            if (!parser(*value, search, error)) {
                std::fprintf(stderr, "icontool: %s: %s is not a value it takes\n", option.c_str(), error.c_str());
                std::fputs(help, stderr);
                return 2;
            }
            parsed = true;
            break;
        }
        // The argument starts with '-' but matches no filter name.
        if (!parsed)
            return UsageError("unknown option ", argv[i]);
    }
    // These checks run only after every argument has been parsed, so an option given after the
    // paths still counts.
    if (paths.empty())
        return UsageError(command == "search" ? "no folder given" : "no path given");
    if (command == "extract" && !outGiven)
        return UsageError("extract needs -o DIR");
    if (command == "search" && extract.png && !outGiven)
        return UsageError("--png needs -o DIR");

#ifdef _WIN32
    // Lines end in '\n' alone, as natively.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // One write per buffer-full rather than per line, also when the output is a terminal.
    static char outBuffer[1 << 16];
    // setvbuf must come before any other operation on stdout. The only earlier stdout writes are
    // help texts, and those return at once.
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    // extract without -v writes nothing to stdout; WantProgress weighs this together with whether
    // each stream is a terminal.
    const bool printsToStdout = command != "extract" || extract.verbose;
    Progress progress(stderr, WantProgress(ICONTOOL_ISATTY(stdout), ICONTOOL_ISATTY(stderr), printsToStdout));

    SourceWalkOptions walk;
    walk.followFolderLinks = follow;
    if (command == "list")
        return RunListCommand(paths, stdout, stderr, walk, &progress);
    if (command == "extract")
        return RunExtractCommand(paths, extract, stdout, stderr, walk, &progress);
    // search takes link following through its own options. Its output settings are the extract
    // options gathered above, so --png reaches its writer, and search.extract is set only when -o
    // was given.
    search.followFolderLinks = follow;
    search.extract = outGiven;
    search.output = extract;
    return RunSearchCommand(paths, search, stdout, stderr, &progress);
}
