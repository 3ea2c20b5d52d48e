// Portable, bounds-checked reader of the resources of a PE module (PE32 and PE32+) mapped flat as a data file.
#pragma once

#include "icons/module_resources.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The language a default-language lookup prefers after LANG_NEUTRAL (the user's locale; en-US here).
inline constexpr uint16_t kDefaultUserLanguage = 0x0409;

// Reads the resource tree type -> name -> language -> data of module bytes it does not own. Answers follow the
// Windows loader's rules for a module loaded as a data file: RVAs are converted through the section table, names
// are enumerated in stored order, lookups binary-search the sorted entries, and a default-language lookup tries
// neutral, the user's language, English and then the first language stored.
class PeResourceReader {
public:
    explicit PeResourceReader(std::span<const uint8_t> file, uint16_t userLanguage = kDefaultUserLanguage);

    // True when the bytes start with the DOS and PE headers (what loading as a data file asks).
    bool isImage() const { return isImage_; }
    // True when the image also has a resource directory.
    bool valid() const { return valid_; }
    bool is64() const { return is64_; }

    // The names under `type` in stored order; false when there are none.
    bool EnumNames(uint16_t type, std::vector<ResourceName>& names) const;
    // The bytes of (type, name) in the default language; false when missing or not inside the file.
    bool Find(uint16_t type, const ResourceName& name, std::span<const uint8_t>& bytes) const;
    // The bytes of (type, name) in exactly `language`.
    bool FindLanguage(uint16_t type, const ResourceName& name, uint16_t language,
                      std::span<const uint8_t>& bytes) const;

private:
    struct Section {
        uint32_t virtualAddress;
        uint32_t rawSize;
        uint32_t rawOffset;
    };
    struct Directory {
        size_t offset = 0; // file offset of the directory header
        uint32_t namedCount = 0;
        uint32_t idCount = 0;
    };
    struct Entry {
        uint32_t name = 0;   // id, or string offset with the high bit set
        uint32_t target = 0; // data entry offset, or subdirectory offset with the high bit set
    };

    void Parse();
    bool RvaToOffset(uint32_t rva, size_t& offset) const;
    bool ReadDirectory(size_t offset, Directory& dir) const;
    bool ReadEntry(const Directory& dir, uint32_t index, Entry& entry) const;
    bool ReadName(uint32_t nameField, std::u16string& text) const;
    // A child directory of `parent` found by key; `ancestors` guards against a tree that loops.
    bool FindChild(const Directory& parent, const ResourceName& key, std::span<const size_t> ancestors,
                   Directory& child) const;
    bool FindById(const Directory& dir, uint16_t id, bool wantDirectory, uint32_t& target) const;
    bool FindByName(const Directory& dir, const std::u16string& name, bool wantDirectory, uint32_t& target) const;
    bool SubDirectory(uint32_t target, std::span<const size_t> ancestors, Directory& dir) const;
    bool FindNameDirectory(uint16_t type, const ResourceName& name, Directory& dir) const;
    bool DataBytes(uint32_t target, std::span<const uint8_t>& bytes) const;

    std::span<const uint8_t> file_;
    uint16_t userLanguage_;
    bool isImage_ = false;
    bool valid_ = false;
    bool is64_ = false;
    size_t root_ = 0;
    std::vector<Section> sections_;
};

// Converts UTF-16 text to the ANSI text Windows gives for it: code page 1252 with its best-fit replacements, '?'
// where neither applies. Stops at a NUL.
std::string Utf16ToAnsi(std::u16string_view text);

// Module files larger than this are not read (they would not fit a 32-bit process's view either).
inline constexpr uint64_t kMaxModuleFileBytes = uint64_t{1} << 31;

// A ModuleResources read by the PE reader from file bytes that keepAlive holds (a mapped view, a buffer) for as
// long as the module lives; none when the bytes are not a PE image. SourceBytes reports sourceBytes (0: unknown).
std::unique_ptr<ModuleResources> OpenPeModule(std::span<const uint8_t> file, std::shared_ptr<const void> keepAlive,
                                              uint64_t sourceBytes, uint16_t userLanguage = kDefaultUserLanguage);

// A ModuleResources over module bytes held in memory (tests pass patched copies; the Windows test reads files).
std::unique_ptr<ModuleResources> OpenPeModuleBytes(std::vector<uint8_t> bytes,
                                                   uint16_t userLanguage = kDefaultUserLanguage);
