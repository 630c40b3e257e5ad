#pragma once
// The literals of the interface's state slots, written once. A slot is (id, value type); the comment
// gives the type each literal is used with. Keyed ids pair a literal with a number or text key, child
// ids extend a widget's own id (ui_id, ui_id_child).
#include <string_view>

namespace zelto::slot {

// Shell, shared widgets and the control channel.
inline constexpr std::string_view kTokens = "zelto_tokens";                     // Tokens
inline constexpr std::string_view kA11y = "zelto_a11y";                         // A11yState
inline constexpr std::string_view kScreenConversion = "zelto_screen_conversion";  // ColorConverter
inline constexpr std::string_view kFieldNudge = "field_nudge";                  // (f64, f64)
inline constexpr std::string_view kPanelEdge = "panel_edge";                    // (literal, panel) → f32
inline constexpr std::string_view kToolbarLast = "tb_last";                     // (literal, group) → byte
inline constexpr std::string_view kCreditsView = "credits_view";                // CreditsViewState
inline constexpr std::string_view kPendingShots = "pending_shots";              // shared PendingShots
inline constexpr std::string_view kEditing = "editing";                         // field + → text
inline constexpr std::string_view kTextEdit = "te";                             // field + → text
inline constexpr std::string_view kBuffer = "buf";                              // field + "te" + → text
inline constexpr std::string_view kKept = "kept";                               // field + → text
inline constexpr std::string_view kSelectAll = "selectall";                     // field + → flag
inline constexpr std::string_view kScrub = "scrub";                             // field + → (f64, f64)
inline constexpr std::string_view kListDrag = "list_drag";                      // (literal, list) + "dragging" → index
inline constexpr std::string_view kDragging = "dragging";
inline constexpr std::string_view kDraft = "draft";                             // editor + → ExprDraft or text
inline constexpr std::string_view kMenuBodies = "menu_bodies";                  // the popup bodies being drawn
inline constexpr std::string_view kTextWanted = "text_wanted";                  // window → text input wanted

// Properties panel.
inline constexpr std::string_view kIndepCorners = "indep_corners";  // flag
inline constexpr std::string_view kBlendOpen = "blend_open";        // flag
inline constexpr std::string_view kPresetCategory = "preset_cat";   // (literal, category) → flag
inline constexpr std::string_view kFxOpen = "fx_open";              // (literal, index) → flag
inline constexpr std::string_view kColorStop = "cp_stop";           // index
inline constexpr std::string_view kGridOpen = "grid_open";          // (literal, index) → flag
inline constexpr std::string_view kStrokeAdvanced = "stroke_adv";   // flag
inline constexpr std::string_view kExportPreview = "export_preview_tex";     // ExportPreview
inline constexpr std::string_view kTypeInstancesOpen = "ty_instances_open";  // flag
inline constexpr std::string_view kTypeSettingsTab = "ty_settings_tab";      // index
inline constexpr std::string_view kTypeAxisLive = "ty_axis_live";            // (literal, axis) → f64
inline constexpr std::string_view kTypeAxisCancelled = "ty_axis_cancelled";  // flag
inline constexpr std::string_view kFontQuery = "font_query";                 // text
inline constexpr std::string_view kRecentFonts = "zelto_recent_fonts";       // list of texts
inline constexpr std::string_view kStyleFolderRename = "local_style_folder_rename";           // text
inline constexpr std::string_view kLocalComponents = "component_panel_local_components";      // LocalComponentsCache

// Variables UI, assets and libraries.
inline constexpr std::string_view kVariablePicker = "variable_picker";              // VariablePickerState
inline constexpr std::string_view kVariablePickerQuery = "variable_picker_query";   // text
inline constexpr std::string_view kAssetThumbs = "asset_thumbs";                    // AssetThumbs
inline constexpr std::string_view kAssetDrag = "asset_drag";                        // AssetDrag
inline constexpr std::string_view kAssetFilter = "asset_filter";                    // text
inline constexpr std::string_view kAssetListing = "asset_listing";                  // AssetListingCell
inline constexpr std::string_view kAssetCollapsedLibraries = "asset_collapsed_libraries";  // set of texts
inline constexpr std::string_view kAssetLibrariesChecked = "asset_libraries_checked";      // f64 seconds
inline constexpr std::string_view kAssetServerLibrariesChecked = "asset_server_libraries_checked";  // f64 seconds
inline constexpr std::string_view kAssetPublishForm = "asset_publish_form";          // AssetPublishForm
inline constexpr std::string_view kAssetLibraryUsage = "asset_library_usage";        // (literal, library) → LibraryUsageCell

// Left panel and home screen.
inline constexpr std::string_view kLayerDrag = "layer_drag";                // NodeId
inline constexpr std::string_view kLayerDragHold = "layer_drag_hold";       // UiLayerHold
inline constexpr std::string_view kLayerToggleSweep = "layer_toggle_sweep";  // LayerToggleSweep
inline constexpr std::string_view kLayerRows = "layer_rows";                // UiLayerRowsCache
inline constexpr std::string_view kTemplateThumbs = "template_thumbs";      // TemplateThumbs

// Canvas, prototyping, dev mode and comments.
inline constexpr std::string_view kGuideDrag = "guide_drag";                   // GuideDrag
inline constexpr std::string_view kGuidePreview = "guide_preview";             // GuidePreview
inline constexpr std::string_view kHandleDrag = "zelto_handle_drag";           // HandleDrag
inline constexpr std::string_view kProtoConditionText = "proto_cond_text";     // (literal, condition) → flag
inline constexpr std::string_view kProtoKeyCapture = "proto_key_capture";      // ProtoKeyCapture
inline constexpr std::string_view kProtoCanvasDrag = "proto_canvas_drag";      // ProtoCanvasDrag
inline constexpr std::string_view kCodeConnectTemplate = "code_connect_template";  // (literal, node, language) → text
inline constexpr std::string_view kDevReason = "dev_reason";                   // (literal, key) + "draft" → text
inline constexpr std::string_view kInspectRem = "inspect_rem";                 // flag
inline constexpr std::string_view kInspectColorFormat = "inspect_color_format";  // index
inline constexpr std::string_view kInspectLang = "inspect_lang";               // index
inline constexpr std::string_view kDevresAdding = "devres_adding";             // (literal, key) → flag
inline constexpr std::string_view kDevresEditing = "devres_editing";           // (literal, key) → index
inline constexpr std::string_view kCommentHover = "comment_msg_hover";         // (literal, message) → flag

}  // namespace zelto::slot
