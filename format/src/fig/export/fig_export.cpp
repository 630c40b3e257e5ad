/*
 * Turns a document into the bytes of a .fig package. The entry point at the bottom opens a task
 * arena of limited size and runs the export in it: a FigWriter walks the document into one value
 * tree, which is encoded against the compiled schema and put in a container together with that
 * schema. The container, the optional thumbnail, a small JSON description and the images then
 * become members of a zip archive. The document has to be written first, because the images and
 * warnings read later come from the same writer. A failing step ends the export with its error.
 */
#include "zelto/format/fig/fig_export.hpp"

#include <algorithm>

#include <tbb/task_arena.h>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/format/fig/fig_container.hpp"
#include "zelto/format/fig/fig_writer.hpp"
#include "zelto/format/fig/kiwi_encode.hpp"
#include "zelto/format/fig/schema_text.hpp"

namespace zelto {

namespace {

// Reads four bytes with the highest first, so 00 00 01 90 gives 400. There is no bounds check: the
// caller must make sure that at + 3 lies inside the vector.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | static_cast<std::uint32_t>(b[at + 3]);
}

// Archive failures of the export are of the invalid kind, with the archive's text.
std::unexpected<FormatError> as_invalid(const FormatError& e) { return std::unexpected(FormatError::invalid(e.text)); }

}  // namespace

Color fig_first_page_background(const Document& doc) {
    // Opaque white is the answer when there are no pages, when the first page's id finds no node
    // and when that node isn't a page.
    if (doc.pages.empty()) return Color{1, 1, 1, 1};
    const Node* page = doc_nodes_get(doc.nodes, doc.pages.front());
    const auto* kind = page ? doc_kind_get<PageKind>(page->kind) : nullptr;
    return kind ? kind->background : Color{1, 1, 1, 1};
}

std::string fig_meta_json(const Color& background, const std::optional<std::vector<std::uint8_t>>& thumbnail,
                          std::string_view file_name) {
    Json client = Json::object();
    client["background_color"] = Json{{"a", static_cast<double>(background.a)},
                                      {"b", static_cast<double>(background.b)},
                                      {"g", static_cast<double>(background.g)},
                                      {"r", static_cast<double>(background.r)}};
    // A PNG keeps its width at bytes 16 to 19 and its height at 20 to 23, so both reads need at
    // least 24 bytes. A shorter thumbnail only loses this entry.
    if (thumbnail && thumbnail->size() >= 24)
        client["thumbnail_size"] = Json{{"height", be32(*thumbnail, 20)}, {"width", be32(*thumbnail, 16)}};
    Json root = Json::object();
    root["client_meta"] = std::move(client);
    root["file_name"] = std::string(file_name);
    // With the library's default handler a name that isn't valid UTF-8 would make dump throw;
    // replace puts a substitute character there instead.
    return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::expected<std::vector<std::uint8_t>, FormatError> fig_write_package(
    std::span<const std::uint8_t> canvas, const std::optional<std::vector<std::uint8_t>>& thumbnail,
    std::string_view meta_json, const std::vector<std::pair<std::string, SharedBytes>>& images,
    std::uint64_t package_limit) {
    ZipWriter zip;
    if (auto r = write_zip_member(zip, "canvas.fig", kStoredMemberSettings, canvas); !r) return as_invalid(r.error());
    if (thumbnail) {
        if (auto r = write_zip_member(zip, "thumbnail.png", kStoredMemberSettings, std::span<const std::uint8_t>(*thumbnail));
            !r)
            return as_invalid(r.error());
    }
    if (auto r = write_zip_member(zip, "meta.json", kJsonMemberSettings, meta_json); !r) return as_invalid(r.error());
    // Sizes are added up before compression, and an image is checked before it goes into the
    // archive. With a limit of 100, a canvas of 60 and images of 30 and 20, the first brings the
    // total to 90 and is written, the second brings it to 110 and ends the export.
    std::uint64_t total = canvas.size();
    for (const auto& [digest, bytes] : images) {
        total += bytes ? bytes->size() : 0;
        if (total > package_limit) return std::unexpected(FormatError::invalid(std::string(kFigTooLarge)));
        // An image without bytes still gets its member, with no content.
        const std::span<const std::uint8_t> data = bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>{};
        if (auto r = write_zip_member(zip, "images/" + digest, kStoredMemberSettings, data); !r)
            return as_invalid(r.error());
    }
    auto done = zip.finish();
    if (!done) return as_invalid(done.error());
    return done;
}

namespace {

std::expected<FigExportResult, FormatError> export_fig_here(const Document& doc,
                                                            const std::optional<std::vector<std::uint8_t>>& thumbnail,
                                                            const FigExportLimits& limits) {
    FigWriter w(doc);
    const KiwiValue root = fig_write_document(w);
    auto schema = compile_schema_text(fig_export_schema_text());
    if (!schema) return std::unexpected(FormatError::invalid(fmt::format(".fig export: {}", schema.error())));
    auto index = kiwi_find_definition(*schema, "Message");
    if (!index) return std::unexpected(FormatError::invalid(".fig export: the schema has no Message"));
    KiwiBytes message;
    if (auto r = encode_kiwi_message(*schema, *index, root, message, 0); !r)
        return std::unexpected(FormatError::invalid(fmt::format(".fig export: {}", r.error())));
    const KiwiBytes schema_bytes = encode_kiwi_schema(*schema);
    auto canvas = write_fig_container(schema_bytes, message, limits.container);
    if (!canvas) return std::unexpected(canvas.error());
    message = {};
    const std::string meta = fig_meta_json(fig_first_page_background(doc), thumbnail, doc.name);
    auto bytes = fig_write_package(*canvas, thumbnail, meta, w.images, limits.package);
    if (!bytes) return std::unexpected(bytes.error());
    return FigExportResult{std::move(*bytes), fig_counted_warnings(w)};
}

}  // namespace

std::expected<FigExportResult, FormatError> export_fig_file(const Document& doc,
                                                               const std::optional<std::vector<std::uint8_t>>& thumbnail,
                                                               const FigExportLimits& limits) {
    // The placeholder error is overwritten inside the arena; execute returns only after the lambda
    // has finished, so the references it captures stay valid.
    std::expected<FigExportResult, FormatError> out = std::unexpected(FormatError::invalid(std::string()));
    // A thread limit of 0 becomes 1 and one of 1000 becomes 256.
    tbb::task_arena arena(static_cast<int>(std::clamp<std::uint32_t>(limits.threads, 1, 256)));
    arena.execute([&] { out = export_fig_here(doc, thumbnail, limits); });
    return out;
}

}  // namespace zelto
