#pragma once
// The handlers of the text area, by the file that holds them.
#include "zelto/base/json_fwd.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;

// text_path_cmds.cpp
CmdResult cmd_text_on_path(Engine& e, const Json& args);
CmdResult cmd_text_path_options(Engine& e, const Json& args);
CmdResult cmd_text_remove_from_path(Engine& e, const Json& args);
// text_style_cmds.cpp
CmdResult cmd_text_bold(Engine& e, const Json& args);
CmdResult cmd_text_italic(Engine& e, const Json& args);
CmdResult cmd_text_underline(Engine& e, const Json& args);
CmdResult cmd_text_strikethrough(Engine& e, const Json& args);
CmdResult cmd_text_link(Engine& e, const Json& args);
CmdResult text_weight_step(Engine& e, const Json& args, bool up);
CmdResult cmd_text_weight_up(Engine& e, const Json& args);
CmdResult cmd_text_weight_down(Engine& e, const Json& args);
CmdResult cmd_text_size_up(Engine& e, const Json& args);
CmdResult cmd_text_size_down(Engine& e, const Json& args);
CmdResult cmd_text_line_height_up(Engine& e, const Json& args);
CmdResult cmd_text_line_height_down(Engine& e, const Json& args);
CmdResult cmd_text_tracking_up(Engine& e, const Json& args);
CmdResult cmd_text_tracking_down(Engine& e, const Json& args);
CmdResult cmd_text_case_original(Engine& e, const Json& args);
CmdResult cmd_text_case_upper(Engine& e, const Json& args);
CmdResult cmd_text_case_lower(Engine& e, const Json& args);
CmdResult cmd_text_case_title(Engine& e, const Json& args);
CmdResult cmd_text_case_small_caps(Engine& e, const Json& args);
CmdResult cmd_text_case(Engine& e, const Json& args);
CmdResult cmd_text_decoration(Engine& e, const Json& args);
CmdResult text_set_case(Engine& e, const Json& args, TextCase c);
// text_paragraph_cmds.cpp
CmdResult cmd_text_bullet_list(Engine& e, const Json& args);
CmdResult cmd_text_number_list(Engine& e, const Json& args);
CmdResult cmd_text_list_style(Engine& e, const Json& args);
CmdResult cmd_text_align_left(Engine& e, const Json& args);
CmdResult cmd_text_align_center(Engine& e, const Json& args);
CmdResult cmd_text_align_right(Engine& e, const Json& args);
CmdResult cmd_text_align_justify(Engine& e, const Json& args);
CmdResult cmd_text_paragraph_indent(Engine& e, const Json& args);
CmdResult cmd_text_paragraph_spacing(Engine& e, const Json& args);
CmdResult cmd_text_max_lines(Engine& e, const Json& args);
// text_font_cmds.cpp
CmdResult cmd_text_fonts(Engine& e, const Json& args);
CmdResult cmd_text_set_features(Engine& e, const Json& args);
CmdResult cmd_text_set_variations(Engine& e, const Json& args);
// text_set_cmds.cpp
CmdResult cmd_text_set(Engine& e, const Json& args);
CmdResult cmd_text_style(Engine& e, const Json& args);
CmdResult cmd_text_preview(Engine& e, const Json& args);
CmdResult cmd_text_end_preview(Engine& e, const Json& args);
// text_edit_cmds.cpp
CmdResult cmd_text_edit_begin(Engine& e, const Json& args);
CmdResult cmd_text_edit_insert(Engine& e, const Json& args);
CmdResult cmd_text_edit_key(Engine& e, const Json& args);
CmdResult cmd_text_list_indent(Engine& e, const Json& args);
CmdResult cmd_text_list_outdent(Engine& e, const Json& args);
CmdResult cmd_text_edit_caret(Engine& e, const Json& args);
CmdResult cmd_text_edit_select_word(Engine& e, const Json& args);
CmdResult cmd_text_edit_select_line(Engine& e, const Json& args);
CmdResult cmd_text_edit_preedit(Engine& e, const Json& args);
CmdResult cmd_text_edit_selection(Engine& e, const Json& args);
CmdResult cmd_text_edit_end(Engine& e, const Json& args);

}  // namespace zelto
