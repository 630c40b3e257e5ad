#include "zelto/format/image_members.hpp"

#include <fmt/format.h>

namespace zelto {

std::vector<std::string> native_image_member_names(const std::vector<std::string>& member_names) {
    std::vector<std::string> out;
    for (const auto& name : member_names)
        if (name.starts_with("images/")) out.push_back(name);
    return out;
}

std::vector<std::string> native_image_read_warnings(const std::vector<std::pair<std::string, FormatError>>& unreadable) {
    std::vector<std::string> out;
    out.reserve(unreadable.size());
    for (const auto& [key, error] : unreadable)
        out.push_back(fmt::format("image {} couldn't be read ({}): it is left out, and saving this file again drops it",
                                  key, error.text));
    return out;
}

}  // namespace zelto
