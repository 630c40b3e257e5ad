#pragma once
// Command errors with fixed texts that several command areas give alike, so one wording serves
// the property applier, the exports, image adjustments, libraries and the plugin settings.
#include <string>
#include <string_view>

#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// Unavailable for `file.export`, whichever export command met it: "nothing to export".
CmdError cmd_error_nothing_to_export();
// "no preset named `{}`".
CmdError cmd_error_no_preset(std::string_view cmd, std::string_view preset);

// The property applier's value errors, naming the property key.
CmdError cmd_error_not_number(std::string_view cmd, std::string_view key);           // "`{}` must be a number"
CmdError cmd_error_not_bool(std::string_view cmd, std::string_view key);             // "`{}` must be true or false"
CmdError cmd_error_not_number_or_null(std::string_view cmd, std::string_view key);   // "`{}` must be a number or null"
CmdError cmd_error_not_tracks(std::string_view cmd, std::string_view key);           // "`{}` must be an array of tracks"
CmdError cmd_error_not_child_index(std::string_view cmd, std::string_view key);      // "`{}` must be a 0-based index, ..."
CmdError cmd_error_not_grid_align(std::string_view cmd, std::string_view key);       // "`{}`: min|center|max|auto"
// A property value the JSON decoder could not read: "{key}: {decoder's message}" for
// `interactions`, `layout`, `grids`, `exports` and `effects`.
CmdError cmd_error_undecodable(std::string_view cmd, std::string_view key, std::string_view decoder_message);

// Message "the collection didn't import".
CmdError cmd_error_collection_not_imported();
// The plugin setting store's text for a value that is not JSON text.
std::string cmd_setting_not_json_text(std::string_view decoder_message);

}  // namespace zelto
