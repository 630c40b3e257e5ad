/*
 * Finds a small picture and a background colour for a file without opening it in full. The path's
 * extension picks the route: raster images are read and decoded directly, while the two archive
 * kinds give up their stored thumbnail and a colour taken from their JSON. Failures are never
 * reported; the missing part is simply empty. Size caps on what is read keep a preview cheap even
 * for a huge file.
 */
#include "zelto/format/preview.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "zelto/base/ascii.hpp"
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/preview_codec.hpp"
#include "zelto/format/zip_member.hpp"

namespace zelto {

namespace {

// In order 8, 64, 1 and 32 MiB: shifting by 20 multiplies by 1,048,576.
constexpr std::uint64_t kThumbnailCap = 8u << 20;
constexpr std::uint64_t kPreviewDocumentCap = 64u << 20;
constexpr std::uint64_t kMetaCap = 1u << 20;
constexpr std::uint64_t kRasterCap = 32u << 20;

std::string_view as_text(const std::vector<std::uint8_t>& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// The whole of a regular file of at most `cap` bytes.
std::optional<std::vector<std::uint8_t>> read_small_file(const std::string& path, std::uint64_t cap) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the type is checked
    // only afterwards.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file that is read below,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || std::uint64_t(st.st_size) > cap)
        return std::nullopt;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // read may return fewer bytes than asked, so it is repeated until the buffer is full. An
    // interrupted call is tried again; an end of file before that means the file shrank, and gives
    // nothing.
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return out;
}

std::optional<Thumbnail> archive_thumbnail(const ZipArchive& archive, std::uint32_t size) {
    auto bytes = read_zip_member(archive, "thumbnail.png", kThumbnailCap);
    if (!bytes) return std::nullopt;
    return decode_thumbnail(*bytes, size);
}

std::optional<Color> archive_background(const ZipArchive& archive) {
    // The members present decide the source, not the extension. If document.json is there but
    // can't be read or is over its cap, meta.json isn't tried.
    if (archive.has_member("document.json")) {
        auto bytes = read_zip_member(archive, "document.json", kPreviewDocumentCap);
        return bytes ? first_page_background(as_text(*bytes)) : std::nullopt;
    }
    auto bytes = read_zip_member(archive, "meta.json", kMetaCap);
    return bytes ? fig_meta_background(as_text(*bytes)) : std::nullopt;
}

// The root's `pages` and every node's `background`, all else skipped unread.
bool read_pages_and_backgrounds(JsonReader& r, std::vector<std::uint64_t>& pages, bool& have_pages,
                                std::map<std::string, Json, std::less<>>& backgrounds) {
    if (r.peek() != '{' || !r.begin_object()) return false;
    bool first = true;
    std::string_view key;
    for (;;) {
        auto more = r.next_key(first, key);
        if (!more) return false;
        if (!*more) break;
        const std::string root_key(key);
        if (!r.colon()) return false;
        if (root_key == "pages") {
            if (r.peek() != '[' || !r.begin_array()) return false;
            have_pages = true;
            // Should the key appear twice, the later list replaces the earlier one; `nodes` is
            // treated the same way.
            pages.clear();
            bool f = true;
            for (;;) {
                auto next = r.next_element(f);
                if (!next) return false;
                if (!*next) break;
                auto id = r.token();
                // A page id must be an unsigned integer. A single string or negative number in the
                // list fails the whole read.
                if (!id || id->kind != FoundValue::Kind::u64) return false;
                pages.push_back(id->u);
            }
        } else if (root_key == "nodes") {
            auto nodes = json_de_preview_nodes_f(r);
            if (!nodes) return false;
            backgrounds.clear();
            for (auto& [id, node] : *nodes)
                if (node.background) backgrounds[id] = std::move(*node.background);
        } else if (!r.skip()) {
            return false;
        }
    }
    return static_cast<bool>(r.finish());
}

// Out-of-range channels are pulled in rather than refused: 1.5 becomes 1 and -0.2 becomes 0.
float unit(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

}  // namespace

// Only the last extension of the last path part counts, in any case: "a/b.tar.PNG" is raster. A
// name with no dot, or with its only dot in front like ".png", is other, and so is "x.fig/readme",
// whose dot is in the folder.
FileKind file_kind_of_path(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name == "..") return FileKind::other;
    const std::string ext = ascii_lower(name.substr(dot + 1));
    if (ext == "zelto") return FileKind::native;
    if (ext == "fig") return FileKind::fig;
    if (ext == "svg") return FileKind::svg;
    for (const char* r : {"png", "jpg", "jpeg", "gif", "bmp", "tif", "tiff", "webp"})
        if (ext == r) return FileKind::raster;
    return FileKind::other;
}

std::optional<Color> color_from_json(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    auto part = [&](const char* k) -> std::optional<double> {
        auto it = value.find(k);
        if (it == value.end() || !it->is_number()) return std::nullopt;
        return it->get<double>();
    };
    auto r = part("r"), g = part("g"), b = part("b");
    if (!r || !g || !b) return std::nullopt;
    double a = 1;
    // A missing alpha means opaque, but one that is present and not a number refuses the colour.
    if (value.contains("a")) {
        auto av = part("a");
        if (!av) return std::nullopt;
        a = *av;
    }
    return Color{unit(*r), unit(*g), unit(*b), unit(a)};
}

std::optional<Color> first_page_background(std::string_view document_json) {
    JsonReader r(document_json);
    std::vector<std::uint64_t> pages;
    bool have_pages = false;
    std::map<std::string, Json, std::less<>> backgrounds;
    if (!read_pages_and_backgrounds(r, pages, have_pages, backgrounds) || !have_pages || pages.empty())
        return std::nullopt;
    // Nodes are keyed by the id as decimal text, so page 7 is looked up as "7". Only the first
    // page is tried; if it has no background, later pages aren't consulted.
    auto it = backgrounds.find(std::to_string(pages.front()));
    if (it == backgrounds.end()) return std::nullopt;
    return color_from_json(it->second);
}

// The colour sits at `client_meta.background_color`; a missing step on the way gives nothing.
std::optional<Color> fig_meta_background(std::string_view meta_json) {
    auto root = codec_parse_json(meta_json);
    if (!root || !root->is_object()) return std::nullopt;
    auto meta = root->find("client_meta");
    if (meta == root->end() || !meta->is_object()) return std::nullopt;
    auto colour = meta->find("background_color");
    if (colour == meta->end()) return std::nullopt;
    return color_from_json(*colour);
}

std::optional<Thumbnail> file_thumbnail(const std::string& path, std::uint32_t size) {
    switch (file_kind_of_path(path)) {
        case FileKind::raster: {
            auto bytes = read_small_file(path, kRasterCap);
            return bytes ? decode_thumbnail(*bytes, size) : std::nullopt;
        }
        case FileKind::native:
        case FileKind::fig: {
            auto archive = ZipArchive::open_file(path);
            return archive ? archive_thumbnail(*archive, size) : std::nullopt;
        }
        case FileKind::svg:
        case FileKind::other: return std::nullopt;
    }
    return std::nullopt;
}

// The archive is opened once for both parts, which is why this doesn't call file_thumbnail for
// archives. Each part stands alone: a missing thumbnail still leaves the background to be looked
// for. Raster files get no background.
FilePreview recent_file_preview(const std::string& path, std::uint32_t size) {
    FilePreview out;
    switch (file_kind_of_path(path)) {
        case FileKind::raster: out.thumbnail = file_thumbnail(path, size); break;
        case FileKind::native:
        case FileKind::fig: {
            auto archive = ZipArchive::open_file(path);
            if (!archive) break;
            out.thumbnail = archive_thumbnail(*archive, size);
            out.background = archive_background(*archive);
            break;
        }
        case FileKind::svg:
        case FileKind::other: break;
    }
    return out;
}

}  // namespace zelto
