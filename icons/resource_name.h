// A module resource name: an integer id below 65536 or an owned text name.
#pragma once

#include <cstdint>
#include <string>

class ResourceName {
public:
    ResourceName() = default;
    static ResourceName Id(uint16_t id) { return ResourceName(id); }
    static ResourceName Text(std::string text) { return ResourceName(std::move(text)); }

    bool IsId() const { return isId_; }
    uint16_t id() const { return id_; }
    const std::string& text() const { return text_; }

    // "Icon [%d]" with an id, "Icon [%s]" with a text name.
    std::string GroupLabel() const;

    bool operator==(const ResourceName&) const = default;

private:
    explicit ResourceName(uint16_t id) : isId_(true), id_(id) {}
    explicit ResourceName(std::string text) : isId_(false), text_(std::move(text)) {}

    bool isId_ = true;
    uint16_t id_ = 0;
    std::string text_;
};
