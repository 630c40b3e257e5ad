// From bytes to a document: the decoded message is mapped to the REST-shaped tree, which the REST
// import turns into the document; vector networks and outlines skip the tree, read straight into their form.
#include <functional>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/format/fig/fig_map.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/rest/rest_import.hpp"

namespace zelto {

std::expected<FigImported, std::string> import_fig_file(std::span<const std::uint8_t> bytes,
                                                        const std::string& fallback_name) {
    auto file = fig_read_file(bytes);
    if (!file) return std::unexpected(std::move(file.error()));
    auto mapped = map_fig_message(file->message.root, file->file_name.value_or(fallback_name));
    // The decoded message is mapped; only the package's images are read from here on.
    file->message.release_tree();
    const FigFile& source = *file;
    auto imported = import_rest_tree(std::move(mapped.file), mapped.root,
                                     [&](const std::string& key) { return fig_image_loader(source, key); }, nullptr,
                                     std::move(mapped.networks), std::move(mapped.geometries), std::move(mapped.records));
    if (!imported) return std::unexpected(std::move(imported.error()));
    FigImported out{std::move(imported->document), std::move(mapped.warnings)};
    fig_import_warnings(out.warnings, imported->warnings);
    return out;
}

}  // namespace zelto
