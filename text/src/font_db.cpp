/*
 * Finds the installed font files, indexes the families in them and loads faces when they are asked
 * for. A scan reads little more than the names and files each family as pending, with a slot per
 * face. text_family_load later takes slots out, reads their files whole and has text_db_add_face
 * enter the faces under families. Both maps are keyed by the text_lower form of the family name.
 * The scan locks db.mutex for its merges, while the loading functions take no lock, so that is
 * left to their callers.
 */
#include "zelto/text/font_db.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>

#include <unicode/ucasemap.h>

#include <hb-ot.h>

#include "face_internal.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/document/text_style.hpp"
#include "font_tables.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/text/font_match.hpp"
#include "zelto/text/font_names.hpp"
#include "zelto/text/layout_cache.hpp"

namespace zelto {
namespace fs = std::filesystem;
using detail::be16;
using detail::be32;

namespace {

// Applied when indexing as well as when loading, so no family is listed from a file that would
// then be too large to load.
constexpr std::uint64_t kMaxFontFileSize = 64ull * 1024 * 1024;
// The starting folder is depth 0, so folders down to six levels below it are read. As links are
// followed, this is also what ends a loop of links.
constexpr std::uint32_t kMaxScanDepth = 7;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A name whose only dot comes first, such as ".ttf", has no extension.
bool is_font_extension(const fs::path& p) {
    std::string name = p.filename().string();
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ext = ascii_lower(std::string_view(name).substr(dot + 1));
    return ext == "ttf" || ext == "otf" || ext == "ttc" || ext == "otc";
}

// A file-sized image of zeros but for the parts read. calloc hands large blocks out as fresh zero pages, so only the
// pages read are touched: filling the whole size scanned every byte of every system font at each start.
struct SparseImage {
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> data;
    std::size_t size = 0;
    std::span<std::uint8_t> bytes() const { return {data.get(), size}; }
};

// Reads only the header, table directories and name tables: enough to index the faces.
std::optional<SparseImage> read_sparse_image(const fs::path& path, std::uint64_t size) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    SparseImage image;
    // At least one byte is asked for, because calloc may return null for zero and that would look
    // like a failure.
    image.data.reset(static_cast<std::uint8_t*>(std::calloc(std::max<std::uint64_t>(size, 1), 1)));
    if (!image.data) return std::nullopt;
    image.size = size;
    const std::span<std::uint8_t> buf = image.bytes();
    // A file shorter than this header is refused here, so the reads of its first fields below stay
    // inside the buffer.
    if (!text_file_read_range(f.get(), buf, 0, 12)) return std::nullopt;
    std::vector<std::uint32_t> offsets{0};
    // A collection has its face count at byte 8 and a four-byte offset per face from byte 12. For
    // two faces the offsets are at 12 and 16. At most 64 are followed.
    if (be32(buf, 0) == text_tag("ttcf")) {
        std::uint32_t n = std::min<std::uint32_t>(be32(buf, 8), 64);
        if (!text_file_read_range(f.get(), buf, 12, 4ull * n)) return std::nullopt;
        offsets.clear();
        for (std::uint32_t i = 0; i < n; ++i) offsets.push_back(be32(buf, 12 + 4 * i));
    }
    // A face whose directory cannot be read is skipped, and the others still get their names.
    for (std::uint64_t o : offsets) {
        if (!text_file_read_range(f.get(), buf, o, 12)) continue;
        // The table count is at byte 4 of the face's header, and its records of 16 bytes start
        // after byte 12. In a record the table's offset is at 8 and its length at 12, both counted
        // in the file, which is why the image has the file's full size.
        std::uint64_t tables = be16(buf, o + 4);
        if (!text_file_read_range(f.get(), buf, o + 12, 16 * tables)) continue;
        for (std::uint64_t t = 0; t < tables; ++t) {
            std::uint64_t rec = o + 12 + 16 * t;
            if (be32(buf, rec) != text_tag("name")) continue;
            text_file_read_range(f.get(), buf, be32(buf, rec + 8), be32(buf, rec + 12));
        }
    }
    return image;
}

struct IndexedFace {
    std::string family;
    std::string style;
};

std::optional<IndexedFace> text_fonts_index_face(std::span<const std::uint8_t> image, std::uint32_t i) {
    // The image holds only directories and name tables, with zeros elsewhere, so a check added
    // here must not depend on the contents of other tables.
    auto face = detail::hb_face_from_span(image, i);
    if (!face || hb_face_get_table_tags(face.get(), 0, nullptr, nullptr) == 0) return std::nullopt;
    if (!detail::face_has_outlines(face.get())) return std::nullopt;
    auto [family, style] = text_face_names_hb(face.get());
    if (!family || family->starts_with('.')) return std::nullopt;
    return IndexedFace{*family, style.value_or("Regular")};
}

std::optional<FontBytes> read_whole_file(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size > kMaxFontFileSize) return std::nullopt;
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> buf(size);
    // A file that has become shorter since its size was taken fails here and is not returned half
    // filled.
    if (!text_file_read_range(f.get(), buf, 0, size)) return std::nullopt;
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(buf));
}

// Numbers start at 1 and are not reused while the process runs, short of the counter wrapping.
std::atomic<std::uint32_t> g_face_counter{1};

}  // namespace

// Gives the key under which families are stored and looked up, so both sides must use it. ASCII
// names skip ICU; if ICU fails the name comes back unchanged.
std::string text_lower(std::string_view s) {
    if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return ascii_lower(s);
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* map = ucasemap_open("", 0, &status);
    if (U_FAILURE(status)) return std::string(s);
    std::string out(s.size() * 3 + 4, '\0');
    status = U_ZERO_ERROR;
    int32_t n = ucasemap_utf8ToLower(map, out.data(), static_cast<int32_t>(out.size()), s.data(),
                                     static_cast<int32_t>(s.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // On overflow ICU reports the length it needs, and the second call gets exactly that.
        // There is then no room for a terminator, but ICU only warns about that, and U_FAILURE
        // does not count warnings.
        out.assign(static_cast<std::size_t>(n), '\0');
        status = U_ZERO_ERROR;
        n = ucasemap_utf8ToLower(map, out.data(), n, s.data(), static_cast<int32_t>(s.size()), &status);
    }
    ucasemap_close(map);
    if (U_FAILURE(status)) return std::string(s);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool text_file_read_range(std::FILE* file, std::span<std::uint8_t> buf, std::uint64_t offset,
                          std::uint64_t length) {
    // Bytes land at the same offset in buf as in the file: offset 12 and length 8 fill buf[12] to
    // buf[19]. The first comparison catches a sum that wrapped around.
    std::uint64_t end = offset + length;
    if (end < offset || end > buf.size()) return false;
    if (!file) return false;
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    std::uint64_t got = 0;
    while (got < length) {
        std::size_t n = std::fread(buf.data() + offset + got, 1, length - got, file);
        // Only a read interrupted by a signal is tried again. The end of the file or another error
        // makes the whole read fail, though buf may already be partly filled.
        if (n == 0) {
            if (std::ferror(file) && errno == EINTR) {
                std::clearerr(file);
                continue;
            }
            return false;
        }
        got += n;
    }
    return true;
}

namespace {

// Lists the font files under a folder, links followed, in the order a walk meets them.
void text_fonts_list_files(const fs::path& folder, std::uint32_t depth, std::vector<fs::path>& files,
                           const std::stop_token& stop) {
    if (depth >= kMaxScanDepth) return;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    // The error-code forms keep an unreadable folder from throwing; the scan just finds fewer
    // files.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec || stop.stop_requested()) return;
        const fs::path path = it->path();
        std::error_code sec;
        auto st = fs::status(path, sec);  // follows links
        if (sec) continue;
        if (fs::is_directory(st)) {
            text_fonts_list_files(path, depth + 1, files, stop);
            continue;
        }
        if (fs::is_regular_file(st) && is_font_extension(path)) files.push_back(path);
    }
}

void text_fonts_index_file(const fs::path& path, FoundFamilies& found) {
    std::error_code sec;
    auto size = fs::file_size(path, sec);
    if (sec || size > kMaxFontFileSize) return;
    const auto image = read_sparse_image(path, size);
    if (!image) return;
    std::uint32_t count = detail::font_file_face_count(image->bytes());
    for (std::uint32_t i = 0; i < count; ++i) {
        auto face = text_fonts_index_face(image->bytes(), i);
        if (!face) continue;
        auto key = text_lower(face->family);
        // Names that differ only in case share an entry, and the first one met is the name
        // displayed.
        auto [entry, fresh] = found.try_emplace(key);
        if (fresh) entry->second.display_name = face->family;
        // The image is dropped on return; the slot keeps just what is needed to find the face
        // again.
        entry->second.slots.push_back(FaceSlot{path, face->style, i});
    }
}

}  // namespace

bool text_font_file_for_scripts(const fs::path& file) {
    // Pieces of the file names the usual CJK, Arabic, Hebrew, Devanagari and Thai faces are shipped under.
    static constexpr std::array<std::string_view, 32> kPieces{
        "cjk",       "sourcehan", "wqy",     "wenquanyi", "droidsansfallback", "nanum",   "ipag",  "ipaex",
        "ipam",      "takao",     "yugoth",  "meiryo",    "msgothic",          "malgun",  "gulim", "dotum",
        "batang",    "msyh",      "simsun",  "simhei",    "pingfang",          "hiragino", "bizud", "notosansjp",
        "notosanskr", "notosanssc", "arabic", "hebrew",   "devanagari",        "thai",    "lohit", "leelawad"};
    std::string name = ascii_lower(file.filename().string());
    // Separators go so that one piece matches several spellings: "Noto-Sans-CJK.ttc" and
    // "NotoSansCJK.ttc" both contain "cjk".
    std::erase_if(name, [](char c) { return c == '-' || c == '_' || c == ' '; });
    return std::ranges::any_of(kPieces, [&](std::string_view piece) { return name.find(piece) != std::string::npos; });
}

void text_fonts_scan_folder(const fs::path& folder, std::uint32_t depth, FoundFamilies& found,
                            const std::stop_token& stop) {
    std::vector<fs::path> files;
    text_fonts_list_files(folder, depth, files, stop);
    for (const fs::path& file : files) {
        if (stop.stop_requested()) return;
        text_fonts_index_file(file, found);
    }
}

FontDb& text_font_db() {
    static FontDb db;
    return db;
}

bool text_system_fonts_disabled(const char* value) {
    // Unset, empty and "0" leave system fonts on. Any other value turns them off, even "false".
    return value != nullptr && value[0] != '\0' && std::string_view(value) != "0";
}

bool text_system_fonts_off() { return text_system_fonts_disabled(std::getenv("ZELTO_NO_SYSTEM_FONTS")); }

std::vector<fs::path> text_system_font_folders() {
    std::vector<fs::path> out{"/usr/share/fonts", "/usr/local/share/fonts"};
    const char* data_home = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_DATA_HOME is ignored in favour of the folder under HOME.
    if (data_home && data_home[0] == '/')
        out.emplace_back(fs::path(data_home) / "fonts");
    else if (home && home[0])
        out.emplace_back(fs::path(home) / ".local/share/fonts");
    if (home && home[0]) out.emplace_back(fs::path(home) / ".fonts");
    return out;
}

bool text_fonts_scan_folders(FontDb& db, const std::vector<fs::path>& folders, const std::stop_token& stop,
                             const std::function<void()>& script_faces_known) {
    // Listing and indexing touch only local data and run without the lock; it is held just for the
    // two short merges, so others can use the database during a long scan.
    std::vector<fs::path> files;
    for (const auto& f : folders) text_fonts_list_files(f, 0, files, stop);
    // The files named for the interface's scripts are read first and merged at once: a language written
    // in them shows while the rest, which may be thousands of files, is still read.
    const auto rest = std::stable_partition(files.begin(), files.end(), text_font_file_for_scripts);
    // Filled across both passes, so a family whose files fall in both groups ends up with all of
    // its slots for the second merge.
    FoundFamilies found;
    auto index = [&](auto from, auto to) {
        for (auto it = from; it != to; ++it) {
            if (stop.stop_requested()) return false;
            text_fonts_index_file(*it, found);
        }
        return !stop.stop_requested();
    };
    std::set<std::string> merged_first;  // these the whole look completes; other pending ones stay as they are
    if (!index(files.begin(), rest)) return false;
    {
        std::unique_lock lock(db.mutex);
        for (const auto& [key, fam] : found) {
            if (db.families.contains(key) || db.pending.contains(key)) continue;
            // Copied rather than moved, as the second pass still adds slots to the same entry.
            db.pending.emplace(key, fam);
            merged_first.insert(key);
        }
        db.script_faces_scanned = true;
    }
    // Called after the block above has released the mutex, so the callback may lock the database
    // itself.
    if (script_faces_known) script_faces_known();
    if (!index(rest, files.end())) return false;
    std::unique_lock lock(db.mutex);
    db.system_fonts_scanned = true;
    // A family merged early with two faces and found to have a third in the second pass has its
    // pending entry replaced by the full one.
    for (auto& [key, fam] : found) {
        // A family loaded since it was merged keeps the faces it was loaded with.
        if (db.families.contains(key) || (db.pending.contains(key) && !merged_first.contains(key))) continue;
        db.pending.insert_or_assign(key, std::move(fam));
    }
    return true;
}

void text_fonts_scan_system(const std::stop_token& stop, const std::function<void()>& script_faces_known) {
    // Not a once flag: a scan stopped half-way leaves the next call to scan again.
    static std::mutex m;
    static bool done = false;
    // Held for the whole scan, so a second caller waits and then finds the work done, or starts
    // over if the first was stopped.
    std::lock_guard lock(m);
    if (done) return;
    if (text_system_fonts_off()) {
        done = true;
        return;
    }
    // Text laid out with the faces merged first is laid out again after the whole look.
    auto first = [&] {
        text_layout_cache_reset();
        if (script_faces_known) script_faces_known();
    };
    if (!text_fonts_scan_folders(text_font_db(), text_system_font_folders(), stop, first)) return;
    text_layout_cache_reset();
    done = true;
}

std::optional<FontFace> text_face_load(FontBytes bytes, std::uint32_t face_index, std::string style) {
    if (!bytes || face_index >= detail::font_file_face_count(*bytes)) return std::nullopt;
    auto hb = detail::hb_face_from_bytes(bytes, face_index);
    if (!hb || hb_face_get_table_tags(hb.get(), 0, nullptr, nullptr) == 0) return std::nullopt;
    // The face's own style name is ignored, because the caller passes the one to use.
    auto [family, ignored_style] = text_face_names_hb(hb.get());
    if (!family) return std::nullopt;

    FontFace f;
    f.family = *family;
    f.style = std::move(style);
    f.face_index = face_index;
    f.bytes = bytes;

    {
        detail::TableBytes head(hb.get(), text_tag("head"));
        // Units per em is at byte 18 of the head table. A missing or zero value becomes 1, since
        // sizes are divided by it, as in the decoration code.
        std::uint16_t upem = head.size() >= 20 ? be16(head.data(), 18) : 0;
        f.units_per_em = upem == 0 ? 1.0 : upem;
        detail::TableBytes os2(hb.get(), text_tag("OS/2"));
        bool attr_italic = false;
        std::uint16_t weight_class = 0;
        // In OS/2 the weight class is at byte 4 and the selection flags at 62, where bit 0 means
        // italic and bit 9 oblique; both count as italic here. Without a long enough table, bit 1
        // of the style field in head decides.
        if (os2.size() >= 64) {
            weight_class = be16(os2.data(), 4);
            std::uint16_t sel = be16(os2.data(), 62);
            attr_italic = (sel & 1) || (sel & (1 << 9));
        } else if (head.size() >= 46) {
            attr_italic = (be16(head.data(), 44) & 2) != 0;
        }
        // With no weight class the weight is read from the style name. The name can also make a
        // face italic, even when the flags do not.
        f.weight = weight_class > 0 ? weight_class : doc_font_weight_from_style(f.style);
        f.italic = attr_italic || text_lower(f.style).find("italic") != std::string::npos;
    }
    {
        detail::TableBytes gsub(hb.get(), text_tag("GSUB"));
        f.features = detail::parse_gsub_feature_tags(gsub.data());
    }

    hb_font_t* font = hb_font_create(hb.get());
    {
        hb_set_t* unicodes = hb_set_create();
        hb_face_collect_unicodes(hb.get(), unicodes);
        f.cmap.reserve(hb_set_get_population(unicodes));
        // The invalid value makes hb_set_next begin with the first member.
        hb_codepoint_t cp = HB_SET_VALUE_INVALID;
        while (hb_set_next(unicodes, &cp)) {
            hb_codepoint_t g = 0;
            // Glyph 0 is the missing-glyph box, so a character mapped to it is left out and the
            // map lists only what the face can draw.
            if (hb_font_get_nominal_glyph(font, cp, &g) && g != 0) f.cmap.emplace(cp, g);
        }
        hb_set_destroy(unicodes);
    }

    text_face_read_axes(f, hb.get());

    // Metrics in font units: scale the font to the header's units per em.
    int scale = saturating_round<int>(f.units_per_em);
    hb_font_set_scale(font, scale, scale);
    auto metric = [&](hb_ot_metrics_tag_t tag) -> std::optional<double> {
        hb_position_t v = 0;
        if (!hb_ot_metrics_get_position(font, tag, &v)) return std::nullopt;
        return static_cast<double>(v);
    };
    f.ascender = metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER).value_or(0);
    // HarfBuzz gives the descender as negative below the baseline; -250 is stored as 250.
    f.descender = -metric(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER).value_or(0);
    f.line_gap = metric(HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP).value_or(0);
    auto cap = metric(HB_OT_METRICS_TAG_CAP_HEIGHT);
    // A missing or zero height is estimated from the ascender: 800 gives a cap height of 576 and,
    // below, an x-height of 400.
    f.cap_height = cap && *cap > 0 ? *cap : 0.72 * f.ascender;
    auto xh = metric(HB_OT_METRICS_TAG_X_HEIGHT);
    f.x_height = xh && *xh > 0 ? *xh : 0.5 * f.ascender;
    f.underline_position = metric(HB_OT_METRICS_TAG_UNDERLINE_OFFSET).value_or(-0.1 * f.units_per_em);
    // At 1000 units per em a missing thickness becomes 60, and a stated one is raised to at least
    // 20 so that the line does not vanish.
    f.underline_thickness =
        std::max(metric(HB_OT_METRICS_TAG_UNDERLINE_SIZE).value_or(0.06 * f.units_per_em), 0.02 * f.units_per_em);
    f.strikeout_position = metric(HB_OT_METRICS_TAG_STRIKEOUT_OFFSET).value_or(0.3 * f.ascender);
    hb_font_destroy(font);

    // Shaping gets a font of its own, apart from the one scaled for metrics. It is made immutable
    // because the face is shared, so no user can change its scale for the others.
    hb_font_t* shaping = hb_font_create(hb.get());
    hb_font_make_immutable(shaping);
    f.hb_font = std::shared_ptr<hb_font_t>(shaping, hb_font_destroy);
    // Moved only now, since the calls above still use hb. The shaping font holds its own reference
    // to the HarfBuzz face.
    f.hb_face = std::move(hb);
    f.face_number = g_face_counter.fetch_add(1);
    return f;
}

SharedFace text_db_add_face(FontDb& db, FontFace face) {
    // Taken before face is moved from on the next line.
    auto key = text_lower(face.family);
    auto shared = std::make_shared<const FontFace>(std::move(face));
    std::size_t p = db.faces.size();
    // Families store positions in db.faces, so entries there must not be removed or reordered.
    db.faces.push_back(shared);
    auto [entry, fresh] = db.families.try_emplace(key);
    if (fresh) entry->second.display_name = shared->family;
    entry->second.faces.push_back(p);
    return shared;
}

// Without a style all pending faces of the family are loaded; with one, only the best match, and
// the rest stay pending. A family that is not pending is left as it is.
void text_family_load(FontDb& db, std::string_view family, std::optional<std::string_view> style) {
    auto key = text_lower(family);
    auto it = db.pending.find(key);
    if (it == db.pending.end()) return;
    std::vector<FaceSlot> to_load;
    if (!style) {
        to_load = std::move(it->second.slots);
        db.pending.erase(it);
    } else {
        auto k = text_style_key(*style);
        std::int32_t wr = text_style_weight(*style);
        auto& slots = it->second.slots;
        std::size_t best = 0;
        std::int32_t best_score = 0;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            std::int32_t s = text_pending_face_score(k, wr, slots[i]);
            // The lowest score wins, and the earlier slot on a tie.
            if (i == 0 || s < best_score) {
                best = i;
                best_score = s;
            }
        }
        if (slots.empty()) {
            db.pending.erase(it);
            return;
        }
        // The slot leaves pending before its file is read, so a face that fails to load is not
        // tried again from there.
        to_load.push_back(slots[best]);
        slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(best));
        if (slots.empty()) db.pending.erase(it);
    }
    // Faces from one collection file share a single read. A failed read is remembered as an empty
    // value, so further slots of that file are skipped without opening it again.
    std::map<fs::path, std::optional<FontBytes>> files;
    for (auto& slot : to_load) {
        auto [f, fresh] = files.try_emplace(slot.path);
        if (fresh) f->second = read_whole_file(slot.path);
        if (!f->second) continue;
        auto face = text_face_load(*f->second, slot.face_index, slot.style);
        if (!face) continue;
        text_db_add_face(db, std::move(*face));
    }
}

}  // namespace zelto
