#pragma once
// The version history panel that takes the left panel's place: its header, the new-version form, the
// list of branches and versions, the inline forms, and the one action a frame carries out after drawing;
// and the banner over the canvas while a version is previewed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/view_records.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/theme/look.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;
struct VersionForm;

// Copies of the active tab's saved versions (newest first), the branches (oldest first) and the
// previewed version, taken once a frame before the list draws.
struct VersionRow {
    std::string id;
    std::string name;
    std::string description;
    std::uint64_t time = 0;
    bool automatic = false;
};

struct BranchRow {
    std::string id;
    std::string name;
    std::uint64_t time = 0;
    BranchState state = BranchState::active;
};

struct VersionRows {
    std::vector<VersionRow> versions;
    std::vector<BranchRow> branches;
    std::optional<std::string> previewed;
};

// On a branch tab the branches are those of its main file's tab while that tab is open.
VersionRows version_rows_of(WindowFrame wf);

enum class VersionActionKind : std::uint8_t {
    ClosePanel,
    Preview,
    ExitPreview,
    ToggleRun,
    ToggleSaveForm,
    SubmitForm,
    CancelForm,
    Restore,
    Rename,
    Duplicate,
    AskDelete,
    ConfirmDelete,
    CancelDelete,
    ToggleBranchForm,
    OpenBranch,
    ReviewBranch,
    ArchiveBranch,
};

// What one frame of the panel asks for; `id` is a version's or a branch's id where the kind needs one.
struct VersionPanelAction {
    VersionActionKind kind = VersionActionKind::CancelForm;
    std::string id;
    friend bool operator==(const VersionPanelAction&, const VersionPanelAction&) = default;
};

// Draws the panel into the left panel's rectangle and carries out the frame's action. Opened, it takes the
// keyboard; Escape with the keyboard in it (and no form open) closes it.
void version_history(WindowFrame wf, UiContext& ctx, UiRect rect);
// Each frame the panel is not drawn: a panel that took the keyboard gives it back to what had it before.
void version_history_closed(UiContext& ctx);
// Carries out one action against this frame's row copies.
void version_panel_perform(WindowFrame wf, const VersionRows& rows, const VersionPanelAction& action);

// The rail left the panel: it closes with its forms, pending deletion and unfolded runs, and a running
// preview goes on.
void version_history_leave(WindowFrame wf);

// The list below the panel header (inside its scroll area): writes the frame's action into `action`.
struct VersionListInput {
    const VersionRows* rows = nullptr;
    UiColor secondary;
};
void versions_list(WindowFrame wf, UiContext& ctx, const VersionListInput& in, std::optional<VersionPanelAction>& action);

// The runs of two or more autosaves in a row (newest-first rows): (first row, length) each.
std::vector<std::pair<std::size_t, std::size_t>> version_autosave_runs(const std::vector<VersionRow>& rows);
// The timeline at one row: the line from the band's top to the dot, on below when it continues, and the dot.
void version_timeline_marker(UiRect band, float cy, bool continues, const Tokens& t);

// The inline name form: submit or cancel, or nothing.
std::optional<VersionPanelAction> version_name_form(UiContext& ctx, VersionForm& form, std::string_view primary,
                                                    float indent);

// The banner over the canvas while the active tab previews a version (nothing otherwise).
void show_version_preview_banner(WindowFrame wf, UiContext& ctx, UiRect canvas);

enum class PreviewBarOutcome : std::uint8_t { None, Back, Restore };
// The banner's row: clock, "Viewing “{name}”", the relative time and the two buttons.
PreviewBarOutcome version_preview_banner_content(UiContext& ctx, UiColor title, UiColor time, UiColor icon,
                                                 std::string_view name, std::uint64_t version_time);

// Fixed sizes, shared with the tests.
inline constexpr float kVersionHeaderHeight = 48;
inline constexpr float kBranchRowHeight = 44;
inline constexpr float kCurrentVersionRowHeight = 36;
inline constexpr float kVersionRowHeight = 50;
inline constexpr float kAutosaveRunHeight = 32;

}  // namespace zelto::shell
