#pragma once
// What the dialogs keep per window: which one is open and the fields they keep between frames (held by `WindowUi`).
// Declared in state/, as the level table doesn't let state/ include dialogs/, and actions/ opens them.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "zelto/document/export_setting.hpp"
#include "zelto/ui/state/window_records.hpp"

namespace zelto::shell {

struct DialogsUi {
    bool about_open = false;
    std::uint8_t about_page = 0;
    bool preferences_open = false;
    bool preferences_focus_nudge = false;  // opened from "Nudge amount…": its first field takes the keys
    bool shortcuts_open = false;
    std::uint8_t shortcuts_category = 0;
    std::string shortcuts_query;
    bool left_out_open = false;  // the list of what the last file left out
    bool eula_open = false;
    bool terms_agreed = false;  // the terms' "I have read and agree" box
    bool export_open = false;
    PrintSettings export_print;   // PDF options kept between openings of the export dialog
    bool export_preview = false;  // the Export section shows its preview
    bool unsaved_prompt_open = false;       // the window asks before its unsaved documents are dropped
    bool unsaved_prompt_quits = false;      // ... and the question is the quit's, for every window
    bool unsaved_close_after_save = false;  // its Save waits for a file dialog; the close goes on once all is saved
    std::optional<std::uint64_t> unsaved_prompt_tab;  // ... about closing this one tab, not the window
    std::uint8_t color_profile_dialog = 2;  // a colour profile, 2 closed
    std::optional<BatchRename> batch_rename;
    // The find-and-replace bar's texts (find, replace); the bar shows while set.
    std::optional<std::pair<std::string, std::string>> find_replace;
};

}  // namespace zelto::shell
