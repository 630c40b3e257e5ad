/*
 * Recognises and opens a design file that is either a bare stream beginning with `fig-` or a ZIP
 * archive holding `canvas.fig`. Either way the canvas bytes are split into chunks: the first is
 * inflated and decoded into a schema, and that schema is then used up in decoding the second, the
 * message. For a ZIP the archive stays with the result, where `fig_image_loader` later finds the
 * images; a bare stream leaves none, so the loader returns nothing for it.
 */
#include "zelto/format/fig/fig_read.hpp"

#include <cstring>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/format/fig/fig_container.hpp"
#include "zelto/format/zip_member.hpp"
#include "zelto/format/zip_sniff.hpp"

namespace zelto {

namespace {

bool begins_fig(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "fig-", 4) == 0;
}

// The name is optional: a missing, unreadable or malformed `meta.json`, or a blank name, gives no
// name and doesn't stop the file from opening.
std::optional<std::string> meta_file_name(const ZipArchive& archive) {
    auto meta = read_zip_member(archive, "meta.json", kFigMetaMax);
    if (!meta) return std::nullopt;
    auto json = codec_parse_json(std::string_view(reinterpret_cast<const char*>(meta->data()), meta->size()));
    if (!json || !json->is_object()) return std::nullopt;
    auto it = json->find("file_name");
    if (it == json->end() || !it->is_string()) return std::nullopt;
    const auto& name = it->get_ref<const std::string&>();
    if (doc_unicode_is_blank(name)) return std::nullopt;
    return name;
}

}  // namespace

// Looks at the opening bytes and, for a ZIP, for the member's name; the contents aren't decoded,
// so `fig_read_file` may still fail on a file accepted here.
bool is_fig_file(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > 3 && begins_fig(bytes)) return true;
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != 'K') return false;
    return zip_bytes_have_member(bytes, "canvas.fig");
}

std::expected<FigFile, std::string> fig_read_file(std::span<const std::uint8_t> bytes, const FigReadLimits& limits) {
    FigFile file;
    std::vector<std::uint8_t> canvas;
    if (!begins_fig(bytes)) {
        // The archive is kept in the result and read again for images, so it gets its own copy of
        // the bytes instead of the caller's span.
        auto archive = ZipArchive::open_bytes(std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
        if (!archive) return std::unexpected(fig_error(archive.error().text));
        auto member = read_zip_member(*archive, "canvas.fig", kFigMemberMax);
        if (!member) return std::unexpected(std::move(member.error().text));
        canvas = std::move(*member);
        // Has to come before the next line, which moves the archive away.
        file.file_name = meta_file_name(*archive);
        file.archive = std::make_shared<const ZipArchive>(std::move(*archive));
    } else {
        canvas.assign(bytes.begin(), bytes.end());
    }
    auto chunks = fig_split_chunks(canvas);
    if (!chunks) return std::unexpected(std::move(chunks.error()));
    auto schema_bytes = fig_inflate_chunk((*chunks)[0], limits.chunk);
    if (!schema_bytes) return std::unexpected(std::move(schema_bytes.error()));
    auto schema = decode_kiwi_schema(*schema_bytes);
    if (!schema) return std::unexpected(fig_error(schema.error()));
    // The inflated schema is released before the message is inflated, so that both needn't be held
    // at once.
    schema_bytes->clear();
    schema_bytes->shrink_to_fit();
    auto message_bytes = fig_inflate_chunk((*chunks)[1], limits.chunk);
    if (!message_bytes) return std::unexpected(std::move(message_bytes.error()));
    auto message = decode_fig_message(std::move(*schema), *message_bytes, limits.kiwi);
    if (!message) return std::unexpected(fig_error(message.error()));
    file.message = std::move(*message);
    return file;
}

// The key becomes part of a member name, so just hex digits are let through: "../a" is refused at
// its first dot. A key over 128 characters, or a member that can't be read, gives no image.
std::optional<std::vector<std::uint8_t>> fig_image_loader(const FigFile& file, std::string_view key) {
    if (key.empty() || key.size() > 128 || !file.archive) return std::nullopt;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return std::nullopt;
    std::string name = "images/";
    name += key;
    auto bytes = read_zip_member(*file.archive, name, kFigMemberMax);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

}  // namespace zelto
