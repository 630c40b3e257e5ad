#pragma once
// The developer rows of the section block: section colour presets, hidden contents, the reason a
// changed layer is resolved with, the shared change note and "Resize to fit". Each row is drawn inside
// the height the block gives it and changes the document only through engine commands.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/host/context_fwd.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

struct SectionColorPreset {
    std::string_view name;  // English key: tooltip and accessible name
    std::string_view hex;   // sent as written
};
inline constexpr std::array<SectionColorPreset, 8> kSectionColorPresets{{
    {ui_tr_key("White"), "#FFFFFF"},
    {ui_tr_key("Gray"), "#EDEDED"},
    {ui_tr_key("Red"), "#FFE0DE"},
    {ui_tr_key("Orange"), "#FFE8D1"},
    {ui_tr_key("Yellow"), "#FFF4C2"},
    {ui_tr_key("Green"), "#DDF5E3"},
    {ui_tr_key("Blue"), "#DCEBFF"},
    {ui_tr_key("Violet"), "#EBE3FF"},
}};

// The solid first fill the found layers share as six upper-case hex digits; none when a found layer
// has no solid first fill, two differ or nothing is found.
std::optional<std::string> section_shared_color(const Document& doc, std::span<const NodeId> ids);
// The index of the preset the shared colour names (hex digits compared without "#" and case).
std::optional<std::size_t> section_color_preset_marked(const Document& doc, std::span<const NodeId> ids);
// Every id a section with its contents hidden.
bool section_contents_all_hidden(const Document& doc, std::span<const NodeId> ids);
// The developer note every found layer shares; none when two differ or nothing is found.
std::optional<std::string> section_shared_note(const Document& doc, std::span<const NodeId> ids);
// The arguments "Resolve" sends: the reason trimmed, left out when empty.
Json section_resolve_args(std::span<const NodeId> ids, std::string_view draft);

// `w` is the block's column width; rows that span the block are 2w + 8 wide.
void section_color_row(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, float w);
void section_hide_contents_row(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, float w);
void section_resolve_row(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, float w);
void section_note_row(UiContext& ctx, std::string_view note, float w);
void section_resize_row(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, float w);

}  // namespace zelto::shell
