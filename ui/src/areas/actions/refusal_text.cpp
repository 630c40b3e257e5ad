#include "actions/refusal_text.hpp"

#include <algorithm>
#include <optional>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/ui/i18n/translate.hpp"

namespace zelto::shell {

// A command chosen from a menu or the palette gets no arguments: when it needed some, the line says
// so in words and by the command's label; the log keeps the engine's own text with the id.
// The engine's reason without what speaks to a script ("nothing is selected (pass `ids`)" loses its
// bracket); none when code words remain.
namespace {

std::optional<std::string> plain_reason(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t open = text.find(" (", i);
        const std::size_t close = open == std::string_view::npos ? open : text.find(')', open);
        if (close == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        const std::string_view inside = text.substr(open, close + 1 - open);
        out += text.substr(i, open - i);
        if (inside.find('`') == std::string_view::npos) out += inside;
        i = close + 1;
    }
    if (out.empty() || out.find('`') != std::string::npos) return std::nullopt;
    return out;
}

}  // namespace

std::string menu_refusal_text(std::string_view id, const CmdError& error) {
    const CommandSpec* row = engine_command_lookup(id);
    const std::string label(ui_tr_cmd_label(false, id, row ? std::string_view(row->title) : id).view());
    const std::optional<std::string> reason = plain_reason(error.text);
    switch (error.kind) {
        case CmdError::Kind::InvalidParams:
            if (reason) return ui_tr_fmt("\"{label}\": {reason}", {{"label", label}, {"reason", *reason}});
            return ui_tr_fmt("\"{label}\" needs details a menu can't give: run it from a script or a plugin",
                             {{"label", label}});
        case CmdError::Kind::Unavailable:
            if (reason)
                return ui_tr_fmt("\"{label}\" is not available right now: {reason}", {{"label", label}, {"reason", *reason}});
            return ui_tr_fmt("\"{label}\" is not available right now", {{"label", label}});
        default: return cmd_error_fmt(error);
    }
}

std::string error_text_for_people(std::string_view id, const CmdError& error) {
    if (error.kind == CmdError::Kind::Unavailable) return menu_refusal_text(id, error);
    if (error.kind != CmdError::Kind::InvalidParams) return cmd_error_fmt(error);
    const CommandSpec* row = engine_command_lookup(id);
    const std::string label(ui_tr_cmd_label(false, id, row ? std::string_view(row->title) : id).view());
    if (const std::optional<std::string> reason = plain_reason(error.text))
        return ui_tr_fmt("\"{label}\": {reason}", {{"label", label}, {"reason", *reason}});
    // Code words are quoted as a person quotes them, and the command goes by its label.
    std::string quoted = error.text;
    std::ranges::replace(quoted, '`', '"');
    return ui_tr_fmt("\"{label}\" didn't work: {reason}", {{"label", label}, {"reason", quoted}});
}

}  // namespace zelto::shell
