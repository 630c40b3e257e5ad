// Export setting commands and the reading of an export-setting object onto a setting.
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "export.hpp"
#include "node_lists.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

namespace {

constexpr std::string_view kSizeHelp = "size: 2x, 512w or 512h (or {by: scale|width|height, value})";
constexpr std::string_view kBleedHelp =
    R"(bleed: points, or a length like "3mm" or "0.125in" (up to 144 pt, 2 in))";
// Counted in decoded characters, not bytes.
constexpr std::size_t kSuffixMax = 200;
// In points: 144 / 72 is the 2 in named in kBleedHelp, so the limit and that text must change
// together.
constexpr double kBleedMax = 144;

// The value must be finite and above 0, up to 64 for a scale and up to 16384 for a width or
// height. Both limits are inclusive: a scale of 64 passes, 64.5 doesn't.
bool size_in_limits(const ExportSize& s) {
    return std::visit(
        [](const auto& v) {
            double limit = std::is_same_v<std::remove_cvref_t<decltype(v)>, ExportScale> ? 64 : 16384;
            return std::isfinite(v.value) && v.value > 0 && v.value <= limit;
        },
        s);
}

// A bare number is a scale, so 2 means 2x; a string goes to the text parser, and anything else
// must decode as a size object. Numbers and objects are held to size_in_limits, while a string
// gives whatever the parser returns.
std::optional<ExportSize> read_size(const Json& v) {
    if (v.is_string()) return doc_parse_export_size(v.get<std::string>());
    if (v.is_number()) {
        ExportSize s = ExportScale{v.get<double>()};
        return size_in_limits(s) ? std::optional(s) : std::nullopt;
    }
    auto r = json_de_export_size_e(v);
    if (!r || !size_in_limits(*r)) return std::nullopt;
    return *r;
}

// Control characters (C0, DEL and C1) dropped, then the first 200 characters kept.
std::string clean_suffix(std::string_view text) {
    std::string out;
    std::size_t kept = 0;
    for (char32_t c : utf8_decode(text)) {
        if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) continue;
        // Only characters that passed the filter are counted: the 200th sees 199 and is kept, the
        // 201st sees 200 and ends the loop. Cutting between decoded characters can't split a UTF-8
        // sequence.
        if (kept++ == kSuffixMax) break;
        utf8_append(out, c);
    }
    return out;
}

std::optional<double> read_bleed(const Json& v) {
    std::optional<double> pt;
    if (v.is_number()) pt = v.get<double>();
    else if (v.is_string()) pt = doc_parse_length_pt(v.get<std::string>());
    // A value that is neither number nor string has left `pt` empty and is refused here too. Both
    // ends are allowed: 0 and 144 pass, -0.5 and 144.1 don't.
    if (!pt || !std::isfinite(*pt) || *pt < 0 || *pt > kBleedMax) return std::nullopt;
    return pt;
}

// A required index cut toward zero; a negative one is 0.
[[nodiscard]] std::expected<std::uint64_t, CmdError> read_index(std::string_view cmd, const Json& args) {
    auto num = cmd_arg_number(cmd, args, "index");
    if (!num) return std::unexpected(num.error());
    // 2.9 gives 2, while 0.5 and -3 give 0; NaN fails the comparison and is 0 as well. A plain
    // conversion of a number too large for 64 bits would be undefined, hence the saturating cast.
    return *num > 0 ? saturating_cast<std::uint64_t>(std::trunc(*num)) : 0;
}

}  // namespace

// Fields are written as they are read, so an error leaves the earlier ones changed: a good size
// followed by an unknown format fails with the size already set. Callers therefore try a throwaway
// setting first. An absent key keeps its field, and an `obj` that isn't an object changes nothing
// and succeeds.
CmdStatus export_setting_apply(std::string_view cmd, ExportSetting& setting, const Json& obj) {
    if (!obj.is_object()) return {};
    auto fail = [&](std::string msg) { return std::unexpected(CmdError::invalid_params(std::string(cmd), std::move(msg))); };
    if (const Json* v = cmd_arg_value_opt(obj, "size")) {
        auto s = read_size(*v);
        if (!s) return fail(std::string(kSizeHelp));
        setting.size = *s;
    }
    // A suffix that can't be read as text is passed over without an error, whereas a bad format
    // below fails the command.
    if (cmd_arg_value_opt(obj, "suffix"))
        if (auto text = cmd_arg_str_opt(obj, "suffix")) setting.suffix = clean_suffix(*text);
    if (cmd_arg_value_opt(obj, "format")) {
        auto text = cmd_arg_str_opt(obj, "format");
        auto f = text ? doc_parse_export_format(*text) : std::nullopt;
        if (!f) return fail("format: png|jpg|svg|pdf|webp");
        setting.format = *f;
    }
    if (const Json* v = cmd_arg_value_opt(obj, "bleed")) {
        auto pt = read_bleed(*v);
        if (!pt) return fail(std::string(kBleedHelp));
        setting.print.bleed = *pt;
    }
    // Pairs each key with the address of its field in `setting`, so one loop reads all the flags;
    // a new flag needs a row and the array length raised.
    const std::array<std::pair<std::string_view, bool*>, 8> flags = {{
        {"cropMarks", &setting.print.cropMarks},
        {"bleedMarks", &setting.print.bleedMarks},
        {"cmyk", &setting.print.cmyk},
        {"contentsOnly", &setting.contentsOnly},
        {"includeBoundingBox", &setting.includeBoundingBox},
        {"svgOutlineText", &setting.svgOutlineText},
        {"svgIdAttribute", &setting.svgIdAttribute},
        {"svgSimplifyStroke", &setting.svgSimplifyStroke},
    }};
    for (auto [key, slot] : flags) {
        const Json* v = cmd_arg_value_opt(obj, key);
        if (!v) continue;
        auto b = cmd_json_bool(*v);
        if (!b) return fail(fmt::format("{}: true or false", key));
        *slot = *b;
    }
    return {};
}

CmdResult cmd_export_add(Engine& e, const Json& args) {
    std::optional<ExportSetting> given;
    if (const Json* v = cmd_arg_value_opt(args, "setting")) {
        // Read once before any layer is visited, so a bad setting fails the command with no layer
        // changed.
        ExportSetting s;
        if (auto r = export_setting_apply("export.add", s, *v); !r) return std::unexpected(r.error());
        given = std::move(s);
    }
    return edit_each_target(e, args, "export.add", [&](Node& n) {
        // Copied out before the list grows; it stays empty for a layer without settings, which
        // tells doc_next_export_setting that this is the first one.
        std::optional<ExportSetting> last;
        if (!n.exports().empty()) last = n.exports().back();
        n.exports_mut().push_back(given ? *given : doc_next_export_setting(last));
    });
}

CmdResult cmd_export_update(Engine& e, const Json& args) {
    auto read = read_index("export.update", args);
    if (!read) return std::unexpected(read.error());
    const std::uint64_t index = *read;
    // A dry run on a scratch setting finds errors before any layer is touched.
    ExportSetting scratch;
    // Acceptance depends on `args` alone, not on the setting being written, so a pass here means
    // the same call passes for each layer later.
    if (auto r = export_setting_apply("export.update", scratch, args); !r) return std::unexpected(r.error());
    // The edit indexes the list without a check of its own; it relies on being called only where
    // the size given by the first lambda is above `index`.
    return edit_entry_of_targets(
        e, args, "export.update", index, [](const Node& n) { return n.exports().size(); },
        [&](Node& n) { return export_setting_apply("export.update", n.exports_mut()[index], args); });
}

CmdResult cmd_export_remove(Engine& e, const Json& args) {
    auto read = read_index("export.remove", args);
    if (!read) return std::unexpected(read.error());
    const std::uint64_t index = *read;
    return edit_entry_of_targets(e, args, "export.remove", index, [](const Node& n) { return n.exports().size(); },
                                 [&](Node& n) {
                                     auto& list = n.exports_mut();
                                     // Later settings move down by one: after removing index 1 of
                                     // three, the former index 2 is index 1. The erase needs
                                     // `index` below the list's size.
                                     list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
                                     return CmdStatus{};
                                 });
}

// The export area's rows in catalogue order.
std::span<const CommandSpec> export_rows() {
    // Static because the returned span only points at the rows, which must outlive the call.
    static const CommandSpec kRows[] = {
        {"export.add", "Add export setting", R"~({ids?, setting? {size: 2x|512w|512h|{by: scale|width|height, value}, suffix?, format?: png|jpg|svg|pdf|webp, bleed? (PDF: points, or with a unit: "3mm", "0.125in", "9pt"), cropMarks?, bleedMarks?, cmyk? (PDF print options)}} (without a setting: 1x, then one scale step up with an "@2x"-style suffix))~", cmd_export_add, true},
        {"export.update", "Edit export setting", R"~({ids?, index, size? (2x|512w|512h|{by, value}), suffix?, format? (png|jpg|svg|pdf|webp), bleed? (PDF: points, or with a unit: "3mm", "0.125in", "9pt"), cropMarks?, bleedMarks?, cmyk? (PDF print options)})~", cmd_export_update, true},
        {"export.remove", "Remove export setting", "{ids?, index}", cmd_export_remove, true},
    };
    return kRows;
}

}  // namespace zelto
