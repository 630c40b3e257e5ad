/*
 * Declares the functions behind the text commands, grouped by the source file that defines them. A
 * handler gets the call's context and its JSON arguments and answers with a `CmdResult`, which
 * carries either a reply or an error. Two helpers take the engine and one extra value instead, a
 * direction or a letter case. The session commands depend on order: begin opens an edit on one
 * layer, the insert, key and selection commands act on it, and end closes it as one undo step.
 */
#pragma once
// The handlers of the text area, by the file that holds them.
#include "zelto/base/json_fwd.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// A forward declaration is enough, since the helpers below take the engine by reference only.
class Engine;

// text_path_cmds.cpp
CmdResult cmd_text_on_path(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_path_options(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_remove_from_path(const CmdCtx& ctx, const Json& args);
// text_style_cmds.cpp
CmdResult cmd_text_bold(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_italic(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_underline(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_strikethrough(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_link(const CmdCtx& ctx, const Json& args);
// Takes the direction as a flag, true for heavier. The name is also used for a routine that edits
// a single `TextStyle`; the argument types choose between the two.
CmdResult text_weight_step(Engine& e, const Json& args, bool up);
CmdResult cmd_text_weight_up(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_weight_down(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_size_up(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_size_down(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_line_height_up(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_line_height_down(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_tracking_up(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_tracking_down(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_case_original(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_case_upper(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_case_lower(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_case_title(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_case_small_caps(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_case(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_decoration(const CmdCtx& ctx, const Json& args);
// The case arrives as a typed value, so the caller has to settle it before the call; `args` is
// still passed on in full.
CmdResult text_set_case(Engine& e, const Json& args, TextCase c);
// text_paragraph_cmds.cpp
CmdResult cmd_text_bullet_list(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_number_list(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_list_style(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_align_left(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_align_center(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_align_right(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_align_justify(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_paragraph_indent(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_paragraph_spacing(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_max_lines(const CmdCtx& ctx, const Json& args);
// text_font_cmds.cpp
CmdResult cmd_text_fonts(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_set_features(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_set_variations(const CmdCtx& ctx, const Json& args);
// text_set_cmds.cpp
CmdResult cmd_text_set(const CmdCtx& ctx, const Json& args);
// Takes layer ids and, if wanted, a character range: start 0 and end 3 style the first three
// characters as a run of their own.
CmdResult cmd_text_style(const CmdCtx& ctx, const Json& args);
// The arguments hold another command's name and its parameters, so what is shown follows the same
// inputs as the real command. Nothing stays after `cmd_text_end_preview`.
CmdResult cmd_text_preview(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_end_preview(const CmdCtx& ctx, const Json& args);
// text_edit_cmds.cpp
CmdResult cmd_text_edit_begin(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_edit_insert(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_edit_key(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_list_indent(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_list_outdent(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_edit_caret(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_edit_select_word(const CmdCtx& ctx, const Json& args);
// A line here is a whole paragraph between newlines, not a row as wrapped on screen.
CmdResult cmd_text_edit_select_line(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_edit_preedit(const CmdCtx& ctx, const Json& args);
// Replies with the selected characters under `text`, so a script can check a selection without
// reading the layer.
CmdResult cmd_text_edit_selection(const CmdCtx& ctx, const Json& args);
CmdResult cmd_text_edit_end(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
