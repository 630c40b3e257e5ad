// From bytes to a document: the decoded message is mapped to the REST-shaped tree, which the REST
// import turns into the document; vector networks and outlines skip the tree, read straight into their form.
#include <functional>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "zelto/base/json.hpp"
#include "zelto/format/fig/fig_map.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/rest/rest_import.hpp"

namespace zelto {

namespace {

// The root's long lists are freed on the pool, as they were built there: freeing the records of a large
// file one by one cost the import as much as checking them.
void free_message(KiwiValue& root) {
    if (root.is(KiwiValue::Kind::Object)) {
        for (KiwiEntry& e : root.entries()) {
            if (!e.value.is(KiwiValue::Kind::Array) || e.value.items().size() < kKiwiSplitElements) continue;
            auto& items = e.value.items();
            tbb::parallel_for(tbb::blocked_range<std::size_t>(0, items.size(), 256), [&](const auto& range) {
                for (std::size_t i = range.begin(); i < range.end(); ++i) items[i] = KiwiValue();
            });
        }
    }
    root = KiwiValue();
}

}  // namespace

std::expected<FigImported, std::string> import_fig_file(std::span<const std::uint8_t> bytes,
                                                        const std::string& fallback_name) {
    auto file = fig_read_file(bytes);
    if (!file) return std::unexpected(std::move(file.error()));
    auto mapped = map_fig_message(file->message.root, file->file_name.value_or(fallback_name));
    // The decoded message is mapped; only the package's images are read from here on.
    free_message(file->message.root);
    const FigFile& source = *file;
    auto imported = import_rest_tree(std::move(mapped.file), mapped.root,
                                     [&](const std::string& key) { return fig_image_loader(source, key); }, nullptr,
                                     std::move(mapped.networks), std::move(mapped.geometries));
    if (!imported) return std::unexpected(std::move(imported.error()));
    FigImported out{std::move(imported->document), std::move(mapped.warnings)};
    fig_import_warnings(out.warnings, imported->warnings);
    return out;
}

}  // namespace zelto
