// From bytes to a document. The REST tree import is not in this build yet: its stand-in says so
// plainly, and nothing pretends the file was read.
#include <functional>

#include "zelto/base/json.hpp"
#include "zelto/format/fig/fig_map.hpp"
#include "zelto/format/fig/fig_read.hpp"

namespace zelto {

namespace {

using ImageLookup = std::function<std::optional<std::vector<std::uint8_t>>(const std::string&)>;

std::expected<FigImported, std::string> import_rest_tree(const Json&, const ImageLookup&) {
    return std::unexpected(std::string("not available: this build can't import REST JSON yet"));
}

}  // namespace

std::expected<FigImported, std::string> import_fig_file(std::span<const std::uint8_t> bytes,
                                                        const std::string& fallback_name) {
    auto file = fig_read_file(bytes);
    if (!file) return std::unexpected(std::move(file.error()));
    auto mapped = map_fig_message(file->message.root, file->file_name.value_or(fallback_name));
    const FigFile& source = *file;
    auto imported = import_rest_tree(mapped.file, [&](const std::string& key) { return fig_image_loader(source, key); });
    if (!imported) return std::unexpected(std::move(imported.error()));
    FigImported out{std::move(imported->document), std::move(mapped.warnings)};
    fig_import_warnings(out.warnings, imported->warnings);
    return out;
}

}  // namespace zelto
