// Export setting commands and the reading of an export-setting object onto a setting.
#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "export.hpp"
#include "file_export.hpp"
#include "areas/edit/node_lists.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// A required index cut toward zero; a negative one is 0.
[[nodiscard]] std::expected<std::uint64_t, CmdError> read_index(std::string_view cmd, const Json& args) {
    auto num = cmd_arg_number(cmd, args, "index");
    if (!num) return std::unexpected(num.error());
    // 2.9 gives 2 and 0.5 gives 0; NaN fails the comparison and also gives 0. A plain cast of a
    // double beyond the 64-bit range would be undefined, hence the saturating one.
    return *num > 0 ? saturating_cast<std::uint64_t>(std::trunc(*num)) : 0;
}

}  // namespace

CmdStatus export_setting_apply(std::string_view cmd, ExportSetting& setting, const Json& obj) {
    auto read = file_arg_export_setting(cmd, setting, obj);
    if (!read) return std::unexpected(read.error());
    // Assigned only once the whole object has been read, so a failed read returns before this
    // function replaces the setting.
    setting = std::move(*read);
    return {};
}

CmdResult cmd_export_add(const CmdCtx& ctx, const Json& args) {
    std::optional<ExportSetting> given;
    // The setting is read once, ahead of the edit, so an unreadable one fails before any layer
    // gets an entry. Every target then receives its own copy.
    if (const Json* v = cmd_arg_value_opt(args, "setting")) {
        ExportSetting s;
        if (auto r = export_setting_apply("export.add", s, *v); !r) return std::unexpected(r.error());
        given = std::move(s);
    }
    return edit_each_target(ctx.tab, args, "export.add", [&](Node& n) {
        // Without a given setting the new entry follows from the layer's own last one, so targets
        // with different lists can get different entries. The last entry is copied out because
        // push_back may reallocate the list; it stays empty for a layer that has no settings yet.
        std::optional<ExportSetting> last;
        if (!n.exports().empty()) last = n.exports().back();
        n.exports_mut().push_back(given ? *given : doc_next_export_setting(last));
    });
}

CmdResult cmd_export_update(const CmdCtx& ctx, const Json& args) {
    auto read = read_index("export.update", args);
    if (!read) return std::unexpected(read.error());
    const std::uint64_t index = *read;
    // A dry run on a scratch setting finds errors before any layer is touched.
    ExportSetting scratch;
    if (auto r = export_setting_apply("export.update", scratch, args); !r) return std::unexpected(r.error());
    // The edit callback indexes the list directly and so needs `index` to be below the size the
    // count callback returns. The same `args` that passed the dry run are applied here, on top of
    // the entry's present values.
    return edit_entry_of_targets(
        ctx.tab, args, "export.update", "export setting", index, [](const Node& n) { return n.exports().size(); },
        [&](Node& n) { return export_setting_apply("export.update", n.exports_mut()[index], args); });
}

CmdResult cmd_export_remove(const CmdCtx& ctx, const Json& args) {
    auto read = read_index("export.remove", args);
    if (!read) return std::unexpected(read.error());
    const std::uint64_t index = *read;
    return edit_entry_of_targets(ctx.tab, args, "export.remove", "export setting", index, [](const Node& n) { return n.exports().size(); },
                                 [&](Node& n) {
                                     auto& list = n.exports_mut();
                                     // Later entries move down by one: removing index 1 of three
                                     // leaves the former third at index 1, so repeating the call
                                     // removes that one too. The index must be below the list's
                                     // size, since erasing at the end is undefined.
                                     list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
                                     return CmdStatus{};
                                 });
}

// The export area's rows in catalogue order.
std::span<const CommandSpec> export_rows() {
    // Static, because the returned span only points at the rows and must outlive the call.
    static const CommandSpec kRows[] = {
        {"export.add", "Add export setting", R"~({ids?, setting? {size: 2x|512w|512h|{by: scale|width|height, value}, suffix?, format?: png|jpg|svg|pdf|webp, bleed? (PDF: points, or with a unit: "3mm", "0.125in", "9pt"), cropMarks?, bleedMarks?, cmyk? (PDF print options)}} (without a setting: 1x, then one scale step up with an "@2x"-style suffix))~", cmd_export_add, true, {}, 2650},
        {"export.update", "Edit export setting", R"~({ids?, index, size? (2x|512w|512h|{by, value}), suffix?, format? (png|jpg|svg|pdf|webp), bleed? (PDF: points, or with a unit: "3mm", "0.125in", "9pt"), cropMarks?, bleedMarks?, cmyk? (PDF print options), contentsOnly?, includeBoundingBox?, svgOutlineText?, svgIdAttribute?, svgSimplifyStroke? (as file.export)})~", cmd_export_update, true, {}, 2660},
        {"export.remove", "Remove export setting", "{ids?, index}", cmd_export_remove, true, {}, 2670},
    };
    return kRows;
}

}  // namespace zelto
