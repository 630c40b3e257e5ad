/*
 * Builds errors and texts with fixed wording. Most property value errors go through one helper
 * that quotes the key, and they become parameter errors of the named command; an empty export
 * gives an unavailable error and a failed collection import a plain message.
 */
#include "core/cmd_messages.hpp"

#include <fmt/format.h>

namespace zelto {

namespace {

// `tail` brings its own leading space or colon: key `width` with " must be a number" gives
// "`width` must be a number".
CmdError keyed(std::string_view cmd, std::string_view key, std::string_view tail) {
    return cmd_error_owned(cmd, fmt::format("`{}`{}", key, tail));
}

}  // namespace

CmdError cmd_error_nothing_to_export() { return CmdError::unavailable("file.export", "nothing to export"); }

CmdError cmd_error_no_preset(std::string_view cmd, std::string_view preset) {
    return cmd_error_owned(cmd, fmt::format("no preset named `{}`", preset));
}

CmdError cmd_error_not_number(std::string_view cmd, std::string_view key) { return keyed(cmd, key, " must be a number"); }
CmdError cmd_error_not_bool(std::string_view cmd, std::string_view key) {
    return keyed(cmd, key, " must be true or false");
}
CmdError cmd_error_not_number_or_null(std::string_view cmd, std::string_view key) {
    return keyed(cmd, key, " must be a number or null");
}
CmdError cmd_error_not_tracks(std::string_view cmd, std::string_view key) {
    return keyed(cmd, key, " must be an array of tracks");
}
CmdError cmd_error_not_child_index(std::string_view cmd, std::string_view key) {
    return keyed(cmd, key, R"( must be a 0-based index, "auto" or null)");
}
CmdError cmd_error_not_grid_align(std::string_view cmd, std::string_view key) {
    return keyed(cmd, key, ": min|center|max|auto");
}

// The key stands without backticks here, unlike in `keyed`: `effects` with "bad type" gives
// "effects: bad type".
CmdError cmd_error_undecodable(std::string_view cmd, std::string_view key, std::string_view decoder_message) {
    return cmd_error_owned(cmd, fmt::format("{}: {}", key, decoder_message));
}

CmdError cmd_error_collection_not_imported() { return CmdError::message("the collection didn't import"); }

std::string cmd_setting_not_json_text(std::string_view decoder_message) {
    return fmt::format("a setting must be JSON: {}", decoder_message);
}

}  // namespace zelto
