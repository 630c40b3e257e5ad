#pragma once
// The Design tab's Effects section: the effect list the selection shares, rows last effect first with
// their settings under them, the kind menu, reordering by drag; and the pieces the rows are made of.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/ui/host/context_fwd.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

void effects_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);
// The settings of one effect under its row; every edit sends the whole effect.
void effect_rows(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index, const Effect& effect);

// The list every found layer has; none (mixed) when they differ or no id names a layer.
std::optional<std::vector<Effect>> effects_common(const Document& doc, std::span<const NodeId> ids);
// "Drop shadow", "Inner shadow", … by kind (English, for the lookup).
std::string_view effect_kind_label(const Effect& e);
// The effect a kind menu row sets: the kind's defaults, visible.
std::optional<Effect> effect_of_kind(std::size_t row);

// How an edit runs: 0 a drag step, 1 the drag's last step (both inside the gesture "Effect"), 2 one
// command through the runner.
void effect_edit_commit(WindowFrame wf, std::span<const NodeId> ids, std::size_t index, const Effect& effect,
                        std::uint8_t mode);

// Values the fields store: clamps per kind and field; NaN goes to the lower bound.
double fx_clamp(double v, double lo, double hi);
// The colour a hex text gives an effect colour: its red, green and blue with the old alpha (0..1,
// 0 when not finite); none for text that is no colour.
std::optional<Color> fx_hex_color(std::string_view text, const Color& old);
// The effect's colour slot (false: main, true: secondary); none where the kind has none.
std::optional<Color> fx_color_of(const Effect& e, bool secondary);
Effect fx_with_color(Effect e, bool secondary, const Color& c);

// Menus: blur type and noise mode of an effect row (a pick sends the effect with that one field).
void blur_type_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index, const Effect& e);
void noise_mode_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index, const Effect& e);
void effect_type_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index);

// The colour row of an effect (well, hex, opacity); nothing where the kind has no such colour.
void fx_color_row(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index, bool secondary,
                  const Effect& effect);

}  // namespace zelto::shell
