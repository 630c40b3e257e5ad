#pragma once
// The right panel's Inspect tab: the selected layer's name, its properties as sections in a chosen
// colour format, its assets and its code; with nothing selected, the hints and the ready-for-dev list.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/codec/dev_result_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// Called by the right panel's body every frame while the panel is in Inspect mode.
void inspect_tab(WindowFrame wf, UiContext& ctx);
// One property section: divider, title row, a copy row per entry, 4 points of space.
void inspect_section_block(UiState& ui, UiContext& ctx, const InspectSection& section);
// A 26-point row: label, value, optional swatch and token chip; a click copies the value.
void inspect_property_row(UiState& ui, UiContext& ctx, const InspectRow& row);
void inspect_assets_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);
void inspect_code_section(WindowFrame wf, UiContext& ctx, NodeId id, std::size_t language,
                          const std::optional<std::string>& playground_code);
void ready_for_dev_list(WindowFrame wf, UiContext& ctx);

// ---- Handoff status

// A layer whose status can be set: a section, or a frame, component or component set directly on a
// page or in a section.
bool dev_status_target(const Document& doc, const Node& n);
// "No status", "Ready for dev", "Changed", "Completed", or "Mixed" when the found layers differ or
// none is found (English keys).
std::string_view dev_status_text(const Document& doc, std::span<const NodeId> ids);
// A dropdown of the shared status; a pick sets it on every id with one `node.set`.
void dev_status_selector(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, float width);
// The Inspect tab's Status row and, for one layer, its focus view and compare buttons; nothing unless
// every id is a status target.
void dev_status_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);

// ---- Choices kept in the toolkit's memory

inline constexpr std::string_view kInspectColorFormatId = "inspect_color_format";
inline constexpr std::string_view kInspectLangId = "inspect_lang";
inline constexpr std::string_view kInspectRemId = "inspect_rem";

// A stored index as the tab reads it: out of range reads as the first entry.
std::size_t inspect_color_format_index(std::optional<std::size_t> stored);
std::size_t inspect_language_index(std::optional<std::size_t> stored);
std::string_view inspect_color_format_label(std::size_t index);  // "Hex" … "HSB"
ColorFormat inspect_color_format_of(std::size_t index);
std::string_view inspect_language_label(std::size_t index);  // "CSS" … "Compose"
CodeLanguage inspect_language_of(std::size_t index);
// Only the web languages (the first four) offer rem.
inline bool inspect_language_has_units(std::size_t index) { return index < 4; }
// The code as the code box shows it: px lengths written in rem (root 16) when asked.
std::string inspect_code_shown(std::string_view code, bool rem);

// ---- Cached views

// The code the code box shows for a layer, generated once per change of the document.
std::string inspect_layer_code(WindowFrame wf, NodeId id, CodeLanguage language);

// Ready list filter: 0 ready for dev, 1 completed, 2 any status (above 2 reads as 2).
std::size_t ready_filter_index(std::uint8_t stored);
std::string_view ready_filter_label(std::size_t index);  // English key
DevStatusFilter ready_filter_status(std::size_t index);
// The items the ready list shows for the window's document, fetched again when the key moves; none
// without a document.
const std::vector<HandoffItem>* ready_list_items(WindowFrame wf);

}  // namespace zelto::shell
