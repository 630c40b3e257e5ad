// Font subsets (static TrueType faces from their glyph table, the others through HarfBuzz's subsetter),
// and the objects that describe them.
#include "font.hpp"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "zelto/base/siphash.hpp"
#include "cff.hpp"
#include "deflate.hpp"
#include "glyf_subset.hpp"

namespace zelto {

struct PdfEmbeddedFont::Face {
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    FontBytes bytes;
    double upem = 1000;
    double ascender = 0, descender = 0, cap_height = 0;
    bool italic = false;
    ~Face() {
        if (font) hb_font_destroy(font);
        if (face) hb_face_destroy(face);
        if (blob) hb_blob_destroy(blob);
    }
};

namespace {

constexpr std::uint16_t kRestrictedLicence = 0x0002;
constexpr std::uint16_t kNoSubsetting = 0x0100;
constexpr std::uint16_t kBitmapOnly = 0x0200;

// One table of a face, viewed where the face holds it while this lives: a copy to see whether a font
// has outlines held its whole outline table, most of a megabyte, and made the export's peak.
class FaceTable {
public:
    FaceTable(hb_face_t* face, hb_tag_t tag) : blob_(hb_face_reference_table(face, tag)) {
        unsigned len = 0;
        const char* data = hb_blob_get_data(blob_, &len);
        if (data) bytes_ = std::string_view(data, len);
    }
    ~FaceTable() { hb_blob_destroy(blob_); }
    FaceTable(const FaceTable&) = delete;
    FaceTable& operator=(const FaceTable&) = delete;
    explicit operator bool() const { return !bytes_.empty(); }
    std::string_view bytes() const { return bytes_; }

private:
    hb_blob_t* blob_;
    std::string_view bytes_;
};

int read_i16(std::string_view t, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint8_t>(t[at]) << 8 |
                                                               static_cast<std::uint8_t>(t[at + 1])));
}

// Letters, digits and a few marks; a PDF name holds nothing else here.
std::string clean_name(std::string_view text) {
    std::string out;
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') out += c;
    return out.empty() ? std::string("Font") : out.substr(0, 100);
}

}  // namespace

std::string pdf_utf16_hex(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c >= 0x10000) {
            const char32_t v = c - 0x10000;
            out += fmt::format("{:04X}{:04X}", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
        } else {
            out += fmt::format("{:04X}", static_cast<std::uint32_t>(c));
        }
    }
    return out;
}

PdfEmbeddedFont::~PdfEmbeddedFont() = default;

namespace {

std::vector<hb_ot_var_axis_info_t> axes_of(hb_face_t* face) {
    unsigned count = hb_ot_var_get_axis_count(face);
    std::vector<hb_ot_var_axis_info_t> axes(count);
    hb_ot_var_get_axis_infos(face, 0, &count, axes.data());
    axes.resize(count);
    return axes;
}

}  // namespace

std::unique_ptr<PdfEmbeddedFont> PdfEmbeddedFont::make(PdfObjects& objects, const FontFace& source,
                                                       const std::vector<double>& instance) {
    if (!source.bytes || source.bytes->empty()) return nullptr;
    auto face = std::make_unique<Face>();
    face->bytes = source.bytes;
    face->blob = hb_blob_create(reinterpret_cast<const char*>(source.bytes->data()),
                                static_cast<unsigned>(std::min<std::size_t>(source.bytes->size(), UINT32_MAX)),
                                HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    face->face = hb_face_create(face->blob, source.face_index);
    if (hb_face_get_glyph_count(face->face) == 0) return nullptr;
    const bool truetype = FaceTable(face->face, HB_TAG('g', 'l', 'y', 'f')) && FaceTable(face->face, HB_TAG('l', 'o', 'c', 'a'));
    std::optional<PdfCffInfo> cff;
    if (!truetype)
        if (const FaceTable program(face->face, HB_TAG('C', 'F', 'F', ' ')); program) cff = pdf_cff_info(program.bytes());
    if (!truetype && !cff) return nullptr;
    if (const FaceTable os2(face->face, HB_TAG('O', 'S', '/', '2')); os2.bytes().size() >= 10) {
        const auto fs_type = static_cast<std::uint16_t>(read_i16(os2.bytes(), 8));
        if ((fs_type & 0x000F) == kRestrictedLicence || (fs_type & (kNoSubsetting | kBitmapOnly))) return nullptr;
    }
    face->font = hb_font_create(face->face);
    face->upem = std::max(1u, hb_face_get_upem(face->face));
    face->ascender = source.ascender;
    face->descender = source.descender;
    face->cap_height = source.cap_height;
    face->italic = source.italic;

    auto font = std::unique_ptr<PdfEmbeddedFont>(new PdfEmbeddedFont());
    font->variable_ = hb_ot_var_has_data(face->face);
    if (font->variable_) {
        // Widths and the subset both come from the instance the layout shaped.
        const auto axes = axes_of(face->face);
        std::vector<hb_variation_t> variations;
        for (std::size_t i = 0; i < axes.size(); ++i) {
            const float value = i < instance.size() && std::isfinite(instance[i]) ? static_cast<float>(instance[i])
                                                                                   : axes[i].default_value;
            variations.push_back(hb_variation_t{axes[i].tag, std::clamp(value, axes[i].min_value, axes[i].max_value)});
            font->instance_.push_back(variations.back().value);
        }
        hb_font_set_variations(face->font, variations.data(), static_cast<unsigned>(variations.size()));
    }
    if (cff) {
        font->cff_ = true;
        font->cid_keyed_ = cff->cid_keyed;
        font->cid_for_glyph_ = std::move(cff->cid_for_glyph);
    }
    char ps[128] = {0};
    unsigned ps_len = sizeof ps;
    hb_ot_name_get_utf8(face->face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &ps_len, ps);
    font->postscript_ = clean_name(ps_len > 0 ? std::string_view(ps, ps_len) : source.family + source.style);
    font->face_ = std::move(face);
    font->objects_ = &objects;
    font->name_ = objects.new_name("F");
    font->type0_ = objects.qpdf().makeIndirectObject(QPDFObjectHandle::newDictionary());
    return font;
}

std::uint16_t PdfEmbeddedFont::code(std::uint16_t glyph) const {
    if (!cid_keyed_) return glyph;
    return glyph < cid_for_glyph_.size() ? cid_for_glyph_[glyph] : 0;
}

double PdfEmbeddedFont::width(std::uint16_t glyph) {
    if (auto it = glyphs_.find(glyph); it != glyphs_.end()) return it->second.width;
    const double w = hb_font_get_glyph_h_advance(face_->font, glyph) * 1000.0 / face_->upem;
    glyphs_.emplace(glyph, Glyph{.width = w, .text = {}, .has_text = false});
    return w;
}

bool PdfEmbeddedFont::use(std::uint16_t glyph, const std::u32string& text) {
    width(glyph);
    Glyph& g = glyphs_.at(glyph);
    if (!g.has_text) {
        g.text = text;
        g.has_text = true;
        return true;
    }
    return g.text == text;
}

std::optional<PdfEmbeddedFont::Subset> PdfEmbeddedFont::glyf_subset(const std::vector<std::uint16_t>& used) const {
    std::vector<std::unique_ptr<FaceTable>> held;
    const auto tables = [&](std::string_view tag) {
        held.push_back(std::make_unique<FaceTable>(face_->face, HB_TAG(tag[0], tag[1], tag[2], tag[3])));
        return held.back()->bytes();
    };
    // Compressed as it is made: the file is never held uncompressed.
    PdfDeflater deflater;
    auto subset = pdf_glyf_subset(tables, used, [&](std::string_view bytes) { deflater.write(bytes); });
    if (!subset) return std::nullopt;
    Subset out{deflater.finish({}), {}, subset->size};
    for (std::uint16_t glyph : used) {
        const auto to = std::ranges::lower_bound(subset->glyphs, glyph) - subset->glyphs.begin();
        out.gid_for_code.emplace_back(code(glyph), static_cast<std::uint16_t>(to));
    }
    return out;
}

std::optional<PdfEmbeddedFont::Subset> PdfEmbeddedFont::harfbuzz_subset(const std::vector<std::uint16_t>& used) const {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) throw std::runtime_error("font subset: out of memory");
    hb_set_t* set = hb_subset_input_glyph_set(input);
    hb_set_add(set, 0);
    for (std::uint16_t glyph : used) hb_set_add(set, glyph);
    // A TrueType subset numbers its glyphs afresh and the font's CIDToGIDMap takes the pages' codes
    // (the shaped glyph ids) to them: keeping every glyph id made the subsetter size its tables for
    // the whole font. A CFF program keeps its ids, which its charset ties to the codes.
    if (cff_) hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    // The pages place shaped glyphs, so a reader needs no layout tables: left out, the file is smaller
    // and the subsetter skips their closure.
    hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const hb_tag_t tag : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F')})
        hb_set_add(drop, tag);
    if (variable_) {
        const auto axes = axes_of(face_->face);
        for (std::size_t i = 0; i < axes.size(); ++i)
            hb_subset_input_pin_axis_location(input, face_->face, axes[i].tag, instance_[i]);
    }
    hb_subset_plan_t* plan = hb_subset_plan_create_or_fail(face_->face, input);
    hb_subset_input_destroy(input);
    hb_face_t* subset = plan ? hb_subset_plan_execute_or_fail(plan) : nullptr;
    Subset out;
    if (subset && !cff_) {
        const hb_map_t* to_new = hb_subset_plan_old_to_new_glyph_mapping(plan);
        for (std::uint16_t glyph : used) {
            const hb_codepoint_t to = hb_map_get(to_new, glyph);
            if (to != HB_MAP_VALUE_INVALID && to <= 0xFFFF) out.gid_for_code.emplace_back(code(glyph), static_cast<std::uint16_t>(to));
        }
    }
    hb_subset_plan_destroy(plan);
    if (!subset) return std::nullopt;
    std::string& file = out.file;
    if (cid_keyed_) {
        // The bare CFF program; its charset must still give every used glyph the CID the pages show.
        file = FaceTable(subset, HB_TAG('C', 'F', 'F', ' ')).bytes();
        const auto info = pdf_cff_info(file);
        bool same = info && info->cid_keyed;
        for (std::uint16_t glyph : used)
            same = same && glyph < info->cid_for_glyph.size() && info->cid_for_glyph[glyph] == code(glyph);
        if (!same) file.clear();
    } else {
        hb_blob_t* blob = hb_face_reference_blob(subset);
        unsigned len = 0;
        const char* data = hb_blob_get_data(blob, &len);
        file.assign(data ? data : "", data ? len : 0);
        hb_blob_destroy(blob);
    }
    hb_face_destroy(subset);
    return out;
}

void PdfEmbeddedFont::finish() {
    // Every glyph the pages place has its width asked for; a ligature's has no single text to record.
    std::vector<std::uint16_t> used;
    for (const auto& [glyph, g] : glyphs_) used.push_back(glyph);
    // The subset's tag follows from its glyphs, so the same text always gets the same name.
    detail::SipHasher<2, 4> h;
    h.write(postscript_.data(), postscript_.size());
    // Two instances of one face are two fonts with two names.
    for (float v : instance_) h.write(&v, sizeof v);
    for (std::uint16_t glyph : used) h.write(&glyph, sizeof glyph);
    std::uint64_t v = h.finish();
    std::string tag;
    for (int i = 0; i < 6; ++i, v /= 26) tag += static_cast<char>('A' + v % 26);
    const std::string base = "/" + tag + "+" + postscript_;
    QPDF& q = objects_->qpdf();

    // The text map first and the glyph maps freed: the subset and its compression come over as little
    // as can be, the widths' objects after them.
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // The widths as numbers by code: their objects are made after the subset.
    std::vector<std::pair<std::uint16_t, long long>> by_code;
    {
        std::vector<std::pair<std::uint16_t, std::string>> entries;
        for (const auto& [glyph, g] : glyphs_) {
            if (!g.text.empty()) entries.emplace_back(code(glyph), pdf_utf16_hex(g.text));
            by_code.emplace_back(code(glyph), std::llround(g.width));
        }
        std::map<std::uint16_t, Glyph>().swap(glyphs_);
        std::ranges::sort(entries);
        for (std::size_t i = 0; i < entries.size(); i += 100) {
            const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
            cmap += fmt::format("{} beginbfchar\n", n);
            for (std::size_t j = i; j < i + n; ++j) cmap += fmt::format("<{:04X}> <{}>\n", entries[j].first, entries[j].second);
            cmap += "endbfchar\n";
        }
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    QPDFObjectHandle to_unicode = objects_->stream(std::move(cmap), QPDFObjectHandle::newDictionary());

    std::ranges::stable_sort(by_code, {}, &std::pair<std::uint16_t, long long>::first);
    by_code.erase(std::unique(by_code.begin(), by_code.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                  by_code.end());

    // A static TrueType face is cut from its own glyph table; CFF programs and instances of a variable
    // face go through the general subsetter.
    auto subset = !cff_ && !variable_ ? glyf_subset(used) : harfbuzz_subset(used);
    if (!subset || subset->file.empty()) throw std::runtime_error(fmt::format("the font {} could not be subset", postscript_));
    QPDFObjectHandle file_dict = QPDFObjectHandle::newDictionary();
    const std::size_t file_size = subset->deflated_from ? subset->deflated_from : subset->file.size();
    if (!cff_) file_dict.replaceKey("/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(file_size)));
    else file_dict.replaceKey("/Subtype", QPDFObjectHandle::newName(cid_keyed_ ? "/CIDFontType0C" : "/OpenType"));
    QPDFObjectHandle font_file = subset->deflated_from ? objects_->compressed_stream(std::move(subset->file), file_dict)
                                                    : objects_->stream(std::move(subset->file), file_dict);
    // Two bytes a code from 0 to the highest, the subset's glyph for it (0: none), compressed as it is
    // made, a piece at a time, and before the widths' objects exist, so neither the whole map nor those
    // objects are ever in memory beside a compressor.
    QPDFObjectHandle cid_to_gid;
    if (!cff_) {
        auto& to_gid = subset->gid_for_code;
        std::ranges::sort(to_gid);
        const std::size_t codes = to_gid.empty() ? 1 : std::size_t{to_gid.back().first} + 1;
        PdfDeflater deflater(2 * codes);
        std::string piece;
        auto next = to_gid.begin();
        for (std::size_t c = 0; c < codes; ++c) {
            std::uint16_t to = 0;
            for (; next != to_gid.end() && next->first <= c; ++next)
                if (next->first == c) to = next->second;
            piece += static_cast<char>(to >> 8);
            piece += static_cast<char>(to & 0xFF);
            if (piece.size() >= 2048 || c + 1 == codes) {
                deflater.write(piece);
                piece.clear();
            }
        }
        cid_to_gid = objects_->compressed_stream(deflater.finish({}), QPDFObjectHandle::newDictionary());
    }
    subset.reset();

    // Runs of codes, `first [w w …]`, each width one shared number: an array and two numbers a glyph
    // were most of the font's objects in memory. Codes a few apart share a run, the ones between
    // (which the pages never show) given 0: a run costs more than the numbers it saves.
    constexpr int kRunGap = 8;
    std::vector<QPDFObjectHandle> widths;
    {
        std::map<long long, QPDFObjectHandle> numbers;
        const auto number = [&](long long w) {
            auto it = numbers.find(w);
            if (it == numbers.end()) it = numbers.emplace(w, QPDFObjectHandle::newInteger(w)).first;
            return it->second;
        };
        std::vector<QPDFObjectHandle> run;
        int last = -kRunGap - 2;
        const auto end_run = [&] {
            if (!run.empty()) widths.push_back(QPDFObjectHandle::newArray(run));
            run.clear();
        };
        for (const auto& [c, w] : by_code) {
            if (c > last + 1 + kRunGap) {
                end_run();
                widths.push_back(QPDFObjectHandle::newInteger(c));
            } else {
                for (int between = last + 1; between < c; ++between) run.push_back(number(0));
            }
            last = c;
            run.push_back(number(w));
        }
        end_run();
    }
    std::vector<std::pair<std::uint16_t, long long>>().swap(by_code);
    QPDFObjectHandle w_array = QPDFObjectHandle::newArray(widths);
    std::vector<QPDFObjectHandle>().swap(widths);

    const double k = 1000.0 / face_->upem;
    double x0 = -200, y0 = -face_->descender * k, x1 = 1200, y1 = face_->ascender * k;
    if (const FaceTable head(face_->face, HB_TAG('h', 'e', 'a', 'd')); head.bytes().size() >= 44) {
        x0 = read_i16(head.bytes(), 36) * k, y0 = read_i16(head.bytes(), 38) * k;
        x1 = read_i16(head.bytes(), 40) * k, y1 = read_i16(head.bytes(), 42) * k;
    }
    QPDFObjectHandle fd = QPDFObjectHandle::newDictionary();
    fd.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
    fd.replaceKey("/FontName", QPDFObjectHandle::newName(base));
    fd.replaceKey("/Flags", QPDFObjectHandle::newInteger(face_->italic ? 4 + 64 : 4));
    fd.replaceKey("/FontBBox", QPDFObjectHandle::newArray({pdf_real(std::round(x0)), pdf_real(std::round(y0)),
                                                           pdf_real(std::round(x1)), pdf_real(std::round(y1))}));
    fd.replaceKey("/ItalicAngle", QPDFObjectHandle::newInteger(face_->italic ? -12 : 0));
    fd.replaceKey("/Ascent", pdf_real(std::round(face_->ascender * k)));
    fd.replaceKey("/Descent", pdf_real(std::round(-face_->descender * k)));
    fd.replaceKey("/CapHeight", pdf_real(std::round(face_->cap_height * k)));
    fd.replaceKey("/StemV", QPDFObjectHandle::newInteger(80));
    fd.replaceKey(cff_ ? "/FontFile3" : "/FontFile2", font_file);

    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    info.replaceKey("/Registry", QPDFObjectHandle::newString("Adobe"));
    info.replaceKey("/Ordering", QPDFObjectHandle::newString("Identity"));
    info.replaceKey("/Supplement", QPDFObjectHandle::newInteger(0));
    QPDFObjectHandle cid = QPDFObjectHandle::newDictionary();
    cid.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    cid.replaceKey("/Subtype", QPDFObjectHandle::newName(cff_ ? "/CIDFontType0" : "/CIDFontType2"));
    cid.replaceKey("/BaseFont", QPDFObjectHandle::newName(base));
    cid.replaceKey("/CIDSystemInfo", info);
    cid.replaceKey("/FontDescriptor", q.makeIndirectObject(fd));
    cid.replaceKey("/W", w_array);
    if (!cff_) cid.replaceKey("/CIDToGIDMap", cid_to_gid);

    type0_.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    type0_.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type0"));
    type0_.replaceKey("/BaseFont", QPDFObjectHandle::newName(base));
    type0_.replaceKey("/Encoding", QPDFObjectHandle::newName("/Identity-H"));
    type0_.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray({q.makeIndirectObject(cid)}));
    type0_.replaceKey("/ToUnicode", to_unicode);
}

}  // namespace zelto
