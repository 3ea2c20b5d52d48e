// Times the two ways of reading a module's icon groups over every module of a folder tree, alternating: the system
// loader (LoadLibraryExA as a data file and the resource functions) and ModuleResources::Open (the file mapped and
// read by the PE reader). Prints modules opened, groups and images read and the wall time of each pass.
//   module_read_bench.exe FOLDER [ROUNDS]
#include "icons/module_resources.h"
#include "icons/source_types.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A module of the kinds the programs read (not an icon file).
bool IsModuleName(const std::string& name) {
    const std::string_view extension = FileNameExtension(name);
    return IsSourceExtension(extension) && !IsIconFileExtension(extension);
}

void CollectModules(const std::string& folder, int depth, std::vector<std::string>& out) {
    if (depth > 32)
        return;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                CollectModules(folder + name + "\\", depth + 1, out);
        } else if (IsModuleName(name)) {
            out.push_back(folder + name);
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: module_read_bench FOLDER [ROUNDS]\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '\\')
        folder += '\\';
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    std::vector<std::string> modules;
    CollectModules(folder, 0, modules);
    std::printf("%zu module files under %s\n", modules.size(), folder.c_str());

    using Opener = std::function<std::unique_ptr<ModuleResources>(const char*)>;
    const struct {
        const char* name;
        Opener open;
    } ways[] = {
        {"system loader", [](const char* path) { return OpenModuleWithSystemLoader(path); }},
        {"mapped reader", [](const char* path) { return ModuleResources::Open(path); }},
    };
    for (int round = 1; round <= rounds; ++round) {
        for (const auto& way : ways) {
            LARGE_INTEGER start;
            LARGE_INTEGER end;
            QueryPerformanceCounter(&start);
            size_t opened = 0;
            size_t groups = 0;
            size_t images = 0;
            for (const std::string& path : modules) {
                std::unique_ptr<ModuleResources> module = way.open(path.c_str());
                if (!module)
                    continue;
                ++opened;
                std::vector<ResourceName> names;
                if (!module->EnumGroupIconNames(names))
                    continue;
                for (const ResourceName& name : names) {
                    if (IconSetPtr set = ReadIconGroup(*module, path.c_str(), name)) {
                        ++groups;
                        images += set->count;
                    }
                }
            }
            QueryPerformanceCounter(&end);
            std::printf("round %d  %-14s opened %zu  groups %zu  images %zu  %.3f s\n", round, way.name, opened, groups,
                        images, Seconds(start, end));
        }
    }
    return 0;
}
