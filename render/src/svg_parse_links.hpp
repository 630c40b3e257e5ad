#pragma once
// Files an SVG links to by a relative reference: read only from the SVG's own folder and below.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

enum class SvgLinkFault : std::uint8_t {
    not_linked,  // the reference is not a file reference at all (empty, a fragment of this document)
    outside,     // an absolute path, a network address or other scheme, or a path leaving the folder
    missing,     // no such file, not a regular file, unreadable, or larger than allowed
};

struct SvgLinkedFile {
    std::vector<std::uint8_t> bytes;
    std::string folder;  // the folder the file lies in, for the references it makes itself
};

// The file `href` names relative to `base` (a folder inside `root`), when it lies inside `root` once every
// symbolic link is followed, is a regular file and has at most `limit` bytes. An empty `root` loads nothing.
std::expected<SvgLinkedFile, SvgLinkFault> svg_read_linked(std::string_view href, const std::string& root,
                                                            const std::string& base, std::size_t limit);

// The warning for a link to `what` (an image, a style sheet) that was not loaded, or empty when it needs none.
std::string svg_link_warning(SvgLinkFault fault, std::string_view what = "image");

}  // namespace zelto
