#pragma once
// What the engine core calls in modules above or beside it (libraries, components, styles and
// variables, comments, the value codec). Each module's functions are set in the build's table,
// `engine_area_services` in engine/src/wiring/services.cpp; a null entry is a step the engine skips.
// Every engine holds its own copy (Engine::context), which its owner may change for it alone.
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

class Engine;
struct DocTab;
struct EngineCaches;
struct InspectSection;
struct WrittenLayers;

struct EngineServices {
    // Edit checks after a handler changed a document: a refusal reason, or none.
    std::optional<std::string> (*lib_check_protected_edit)(std::string_view id, const Document& before,
                                                           const Document& after) = nullptr;
    // `ids`: the layers the edit wrote that these two look at (ascending); the structure check keeps
    // what it derives in `caches` when given.
    std::optional<std::string> (*comp_check_instance_structure)(const Document& before, const Document& after,
                                                                std::span<const NodeId> ids,
                                                                EngineCaches* caches) = nullptr;
    std::optional<std::string> (*comp_check_instance_overrides)(const Document& before, const Document& after,
                                                                std::span<const NodeId> ids) = nullptr;
    // Written layers those two have nothing to find in: new ones below an instance built in the edit
    // and left as built (ascending).
    std::vector<NodeId> (*comp_unchecked_layers)(const Document& before, const Document& after,
                                                 EngineCaches& caches) = nullptr;

    // Library copies that layers from another document need: after a file import and after a paste
    // (arguments: this document, the other one, its file path for a paste, the layer map).
    CmdStatus (*lib_merge_imported_libraries)(Document& doc, const Document& imported,
                                              const std::map<NodeId, NodeId>& layers) = nullptr;
    CmdStatus (*lib_paste_from_document)(Document& doc, const Document& source,
                                         const std::optional<std::string>& source_path,
                                         const std::map<NodeId, NodeId>& layers) = nullptr;

    // Preparation of an opened document before a tab shows it.
    void (*doc_prepare_open)(Document& doc) = nullptr;

    // Post-edit pass steps.
    void (*style_refresh_bound_styles)(Document& doc) = nullptr;
    // The steps that keep indexes from edit to edit read them from the caches of the engine they run for;
    // the table given is that engine's too, for the property applier the bound values go through.
    void (*var_apply_bound_values)(Document& doc, const Document* previous, const std::vector<NodeId>* scope,
                                   const EngineServices& services, EngineCaches& caches) = nullptr;
    void (*style_apply_to_layers)(Document& doc, const Document* previous, const std::vector<NodeId>* scope) = nullptr;
    // Every style the edit changed, at once: their layers are gathered in one walk.
    void (*style_reapply_by_ids)(Document& doc, std::span<const std::string> style_ids, EngineCaches& caches) = nullptr;
    void (*style_detach_edited_links)(Document& doc, const Document& previous, const std::vector<NodeId>& ids) = nullptr;
    void (*style_sync_text_layers)(Document& doc, const std::vector<NodeId>& ids) = nullptr;
    void (*comp_sync_instances)(Document& doc, const Document& previous, const std::vector<NodeId>& live,
                                const std::vector<NodeId>& working, EngineCaches& caches) = nullptr;
    // Written layers the stages may leave out: each already holds what they would give it (the
    // layers of an instance just built from a main the edit left alone). Ascending.
    std::vector<NodeId> (*comp_settled_layers)(const Document& doc, const Document& previous,
                                               const std::vector<NodeId>& working,
                                               const std::vector<const Node*>& records, EngineCaches& caches) = nullptr;
    // `touched`: the layers the edit wrote, when known (null: compare the whole trees).
    void (*proto_comments_follow_layers)(Document& doc, const Document& previous,
                                         const WrittenLayers* touched) = nullptr;

    // Keeps a tab's vector editing valid for its document (engine_tab_sanitize's vector step).
    void (*vec_session_settle)(DocTab& tab) = nullptr;
    // Keeps a tab's text editing valid after a command changed it (the executor's last step).
    void (*text_edit_settle)(Engine& e, DocTab& tab, const DocPtr& before_command) = nullptr;

    // Links a layer to a local style by reference, or clears the link (the style keys of node.set).
    CmdStatus (*style_apply_to_node)(Document& doc, NodeId id, std::string_view slot,
                                     const std::optional<std::string>& ref) = nullptr;
    // The inspector's sections of a layer, which the property comparison reads row by row.
    std::vector<InspectSection> (*inspect_sections)(const Document& doc, NodeId id) = nullptr;
    // The layers in and under `ids` to hand over as files, with their export settings.
    std::vector<std::pair<NodeId, std::vector<ExportSetting>>> (*inspect_asset_exports)(
        const Document& doc, std::span<const NodeId> ids) = nullptr;
    // Closes the branch tabs of a main tab (all of them without `id`) when the main tab goes.
    void (*branch_close_tabs)(Engine& e, std::uint64_t main_tab, std::optional<std::string_view> id) = nullptr;

};

}  // namespace zelto
