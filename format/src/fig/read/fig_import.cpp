// From bytes to a document. The mapping of the message and the REST tree import are not in this
// build yet: their stand-ins say so plainly, and nothing pretends the file was read.
#include <functional>

#include "zelto/base/json.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/rest/rest_import.hpp"

namespace zelto {

namespace {

using ImageLookup = std::function<std::optional<std::vector<std::uint8_t>>(const std::string&)>;

struct MappedFile {
    Json file;
    std::vector<std::string> warnings;
};

std::expected<MappedFile, std::string> map_fig_message(const KiwiValue&, const std::string&) {
    return std::unexpected(std::string("not available: this build can't map .fig files yet"));
}

}  // namespace

std::expected<FigImported, std::string> import_fig_file(std::span<const std::uint8_t> bytes,
                                                        const std::string& fallback_name) {
    auto file = fig_read_file(bytes);
    if (!file) return std::unexpected(std::move(file.error()));
    auto mapped = map_fig_message(file->message.root, file->file_name.value_or(fallback_name));
    if (!mapped) return std::unexpected(std::move(mapped.error()));
    const FigFile& source = *file;
    auto imported = import_rest_tree(mapped->file, [&](const std::string& key) { return fig_image_loader(source, key); });
    if (!imported) return std::unexpected(std::move(imported.error()));
    FigImported out{std::move(imported->document), std::move(mapped->warnings)};
    fig_import_warnings(out.warnings, imported->warnings);
    return out;
}

}  // namespace zelto
