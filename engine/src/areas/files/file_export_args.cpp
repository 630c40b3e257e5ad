// Export settings read from command arguments: size, print options and the whole setting.
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "file_export.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/engine/args.hpp"

namespace zelto {

namespace {

// Lays command arguments over a copy of a base setting, so keys that are missing keep the base's
// values and a failure leaves the base untouched. The small readers answer none for a value that
// is unreadable or out of range, and the `file_arg_` functions turn that into one error naming the
// command and the accepted forms. `file_arg_export_setting` joins them all, calling the size and
// print readers that can also be used alone.
constexpr std::string_view kSizeHelp = "size: 2x, 512w or 512h (or {by: scale|width|height, value})";
constexpr std::string_view kBleedHelp =
    R"(bleed: points, or a length like "3mm" or "0.125in" (up to 144 pt, 2 in))";
constexpr std::size_t kSuffixMax = 200;
constexpr double kPixelsMax = 16384;

// The limit depends on the kind of size: 100 passes as a width or height, up to 16384, but is
// refused as a scale, which ends at 64. Zero, negative and non-finite values fail for each kind.
bool size_in_limits(const ExportSize& s) {
    return std::visit(
        [](const auto& v) {
            const double limit = std::is_same_v<std::remove_cvref_t<decltype(v)>, ExportScale> ? kScaleMax : kPixelsMax;
            return std::isfinite(v.value) && v.value > 0 && v.value <= limit;
        },
        s);
}

// A bare number is a scale, so 2 means "2x" and 512 is refused, while the text "512w" passes. An
// out-of-range size gives none just like an unreadable one, so both get the same help text.
std::optional<ExportSize> read_size(const Json& v) {
    std::optional<ExportSize> s;
    if (v.is_string()) s = doc_parse_export_size(v.get_ref<const std::string&>());
    else if (v.is_number()) s = ExportScale{v.get<double>()};
    else if (auto tagged = json_de_export_size_e(v)) s = *tagged;
    if (!s || !size_in_limits(*s)) return std::nullopt;
    return s;
}

// Control characters (C0, DEL and C1) dropped, then the first 200 characters kept.
std::string clean_suffix(std::string_view text) {
    std::string out;
    std::size_t kept = 0;
    // Works on decoded characters, not bytes, so the cut can't split a multi-byte character and
    // the C1 test can't hit the inner bytes of one.
    for (char32_t c : utf8_decode(text)) {
        if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) continue;
        // Only kept characters count: with 5 control characters among 205, the other 200 all stay.
        // The 201st kept one ends the loop.
        if (kept++ == kSuffixMax) break;
        utf8_append(out, c);
    }
    return out;
}

// A number is taken as points and a text is parsed as a length with its unit. Zero and the maximum
// itself are accepted.
std::optional<double> read_bleed(const Json& v) {
    std::optional<double> pt;
    if (v.is_number()) pt = v.get<double>();
    else if (v.is_string()) pt = doc_parse_length_pt(v.get_ref<const std::string&>());
    if (!pt || !std::isfinite(*pt) || *pt < 0 || *pt > kExportBleedMax) return std::nullopt;
    return pt;
}

CmdError bad(std::string_view cmd, std::string_view msg) { return cmd_error(cmd, msg); }

// Each present key read as a boolean onto its slot, in the order given.
template <std::size_t N>
[[nodiscard]] CmdStatus read_flags(std::string_view cmd, const Json& args,
                                   const std::array<std::pair<std::string_view, bool*>, N>& flags) {
    // The slots point into the caller's own copy. Flags ahead of a bad one are already written by
    // then, so a caller must drop its copy on failure, as both callers here do.
    for (auto [key, slot] : flags) {
        const Json* v = cmd_arg_value_opt(args, key);
        if (!v) continue;
        auto b = cmd_json_bool(*v);
        if (!b) return std::unexpected(cmd_error_owned(cmd, fmt::format("{}: true or false", key)));
        *slot = *b;
    }
    return {};
}

}  // namespace

std::string_view file_export_format_name(ExportFormat format) { return doc_enum_name(format); }

std::expected<std::optional<ExportSize>, CmdError> file_arg_export_size(std::string_view cmd, const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "size");
    // No size is a success holding an empty optional, so callers check twice: first for an error,
    // then for whether a size was given.
    if (!v) return std::optional<ExportSize>{};
    auto s = read_size(*v);
    if (!s) return std::unexpected(bad(cmd, kSizeHelp));
    return s;
}

std::expected<PrintSettings, CmdError> file_arg_print_settings(std::string_view cmd, const Json& args,
                                                               const PrintSettings& base) {
    PrintSettings out = base;
    if (const Json* v = cmd_arg_value_opt(args, "bleed")) {
        auto pt = read_bleed(*v);
        if (!pt) return std::unexpected(bad(cmd, kBleedHelp));
        out.bleed = *pt;
    }
    // Points into `out`, not `base`, so it has to be built after the copy is made.
    const std::array<std::pair<std::string_view, bool*>, 3> flags = {{
        {"cropMarks", &out.cropMarks},
        {"bleedMarks", &out.bleedMarks},
        {"cmyk", &out.cmyk},
    }};
    if (auto ok = read_flags(cmd, args, flags); !ok) return std::unexpected(ok.error());
    return out;
}

std::expected<ExportSetting, CmdError> file_arg_export_setting(std::string_view cmd, const ExportSetting& base,
                                                               const Json& args) {
    ExportSetting out = base;
    // Arguments that are not an object carry no keys and give the base unchanged, without an
    // error.
    if (!args.is_object()) return out;
    auto size = file_arg_export_size(cmd, args);
    if (!size) return std::unexpected(size.error());
    // Without a size the base's own stays in place; it is not reset to a scale of 1.
    if (*size) out.size = **size;
    if (cmd_arg_value_opt(args, "suffix"))
        if (auto text = cmd_arg_str_opt(args, "suffix")) out.suffix = clean_suffix(*text);
    if (cmd_arg_value_opt(args, "format")) {
        auto text = cmd_arg_str_opt(args, "format");
        // A format that is not a text and a name that is unknown end in the same error. The
        // command's name only selects which list of formats the message shows.
        auto f = text ? doc_parse_export_format(*text) : std::nullopt;
        // The export command also writes the exchange file, which no export setting holds.
        if (!f) return std::unexpected(bad(cmd, cmd == "file.export" ? "format: png|jpg|svg|pdf|webp|fig"
                                                                    : "format: png|jpg|svg|pdf|webp"));
        out.format = *f;
    }
    // Starts from the print settings already in `out`, so giving only `bleed` keeps the base's
    // marks and `cmyk`.
    auto print = file_arg_print_settings(cmd, args, out.print);
    if (!print) return std::unexpected(print.error());
    out.print = *print;
    const std::array<std::pair<std::string_view, bool*>, 5> flags = {{
        {"contentsOnly", &out.contentsOnly},
        {"includeBoundingBox", &out.includeBoundingBox},
        {"svgOutlineText", &out.svgOutlineText},
        {"svgIdAttribute", &out.svgIdAttribute},
        {"svgSimplifyStroke", &out.svgSimplifyStroke},
    }};
    // Read last, so when both `bleed` and `contentsOnly` are bad, the error is about `bleed`.
    if (auto ok = read_flags(cmd, args, flags); !ok) return std::unexpected(ok.error());
    return out;
}

}  // namespace zelto
