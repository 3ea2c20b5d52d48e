// Labels of module resource names.
#include "icons/resource_name.h"

std::string ResourceName::GroupLabel() const {
    if (isId_)
        return "Icon [" + std::to_string(id_) + "]";
    return "Icon [" + text_ + "]";
}
