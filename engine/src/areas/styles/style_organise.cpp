// style.duplicate, style.move, style.renameFolder, style.delete and style.list: the order of the
// style list, folders written into names, and removal that keeps every layer's look.
#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "style.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/args.hpp"
#include "areas/variables/binding_routines.hpp"
#include "areas/styles/style_sync.hpp"
#include "areas/styles/style_values.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {
namespace {

// The part after the last slash: "Brand/Blog/Title" gives "Title", and a name without a slash is
// returned whole.
std::string_view leaf_of(std::string_view name) {
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool name_taken(const std::vector<Style>& styles, std::string_view name) {
    return std::any_of(styles.begin(), styles.end(), [&](const Style& s) { return s.name == name; });
}

// "Title" becomes "Title copy", then "Title copy 2" and so on up to 999. After that the first form
// is returned even though it is taken; styles are told apart by id.
std::string copy_name(const std::vector<Style>& styles, const std::string& name) {
    const std::string first = name + " copy";
    if (!name_taken(styles, first)) return first;
    for (int n = 2; n <= 999; ++n) {
        std::string candidate = fmt::format("{} {}", first, n);
        if (!name_taken(styles, candidate)) return candidate;
    }
    return first;
}

// Looks at the text's base style as well as its runs, since either can carry the id.
bool text_refers(const TextData& t, std::string_view id) {
    if (t.style.style_id == id) return true;
    return std::any_of(t.runs.begin(), t.runs.end(), [&](const StyleRun& r) { return r.style.style_id == id; });
}

// Neighbouring runs that now look alike become one.
void merge_touching_runs(TextData& t) {
    std::vector<StyleRun> merged;
    for (StyleRun& r : t.runs) {
        // Runs 0 to 4 and 4 to 9 with equal styles become 0 to 9; a gap between them keeps them
        // apart. The comparison covers the style id, so ids must be cleared before this is called.
        if (!merged.empty() && merged.back().end == r.start && merged.back().style == r.style) merged.back().end = r.end;
        else merged.push_back(std::move(r));
    }
    t.runs = std::move(merged);
}

}  // namespace

CmdResult cmd_style_duplicate(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "style.duplicate";
    Document& doc = ctx.doc();
    auto ref = cmd_arg_str(cmd, args, "style");
    if (!ref) return std::unexpected(ref.error());
    auto index = style_find_editable(doc, cmd, *ref);
    if (!index) return std::unexpected(index.error());
    Style copy = (*doc.styles)[*index];
    copy.name = copy_name(*doc.styles, copy.name);
    copy.id = doc_new_style_id(doc);
    const std::string id = copy.id;
    auto& styles = doc.styles.mut();
    // One past the original puts the copy right below it: a style at index 2 gets its copy at 3.
    // The position is built from the list returned by `mut()`, as iterators taken earlier might
    // belong to another copy of it.
    styles.insert(styles.begin() + static_cast<std::ptrdiff_t>(*index) + 1, std::move(copy));
    return Json{{"id", id}};
}

// Works in two phases: all names are resolved first, then a new list is built and swapped in, so
// an error leaves the order and the names alone.
CmdResult cmd_style_move(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "style.move";
    Document& doc = ctx.doc();
    const Json* list = cmd_arg_value_opt(args, "styles");
    if (!list || !list->is_array()) return std::unexpected(cmd_error(cmd, "`styles` must be a list of style ids"));
    // One mark per style, so naming a style twice moves it once, and the moved styles keep their
    // order in the list rather than that of the argument. From A B C D, moving [D, B] before A
    // gives B D A C.
    std::vector<bool> moved(doc.styles->size(), false);
    for (const Json& entry : *list) {
        if (!entry.is_string()) continue;
        auto index = style_move_resolve(entry.get_ref<const std::string&>(), doc, cmd);
        if (!index) return std::unexpected(index.error());
        moved[*index] = true;
    }
    if (std::find(moved.begin(), moved.end(), true) == moved.end()) return std::unexpected(cmd_error(cmd, "no styles to move"));
    std::optional<std::string> folder;
    // `rename` says that a folder was given, `folder` that it cleaned to a usable name. Given but
    // not usable, it takes the styles out of their folders; not given, the names stay.
    const bool rename = cmd_arg_str_opt(args, "folder").has_value();
    if (auto given = cmd_arg_str_opt(args, "folder")) {
        if (auto cleaned = style_clean_name(cmd, *given)) folder = std::move(*cleaned);
    }
    std::optional<std::string> before_id;
    if (auto before = cmd_arg_str_opt(args, "before")) {
        const Style* b = doc_style_find(*doc.styles, *before);
        if (!b) return std::unexpected(cmd_error_owned(cmd, fmt::format("no style `{}`", *before)));
        // The id is kept because the search below runs over a new list, where this pointer means
        // nothing.
        before_id = b->id;
    }
    std::vector<Style> taken;
    std::vector<Style> kept;
    for (std::size_t i = 0; i < doc.styles->size(); ++i) ((moved[i]) ? taken : kept).push_back((*doc.styles)[i]);
    if (rename)
        for (Style& s : taken) {
            const std::string leaf(leaf_of(s.name));
            // The whole old path is replaced, not just its first part: "Old/Sub/Title" moved into
            // "Brand/Blog" becomes "Brand/Blog/Title".
            s.name = folder ? fmt::format("{}/{}", *folder, leaf) : leaf;
        }
    auto at = kept.end();
    // If the `before` style is itself being moved, it is not in `kept`; the search then yields the
    // end, and the styles go last.
    if (before_id) at = std::find_if(kept.begin(), kept.end(), [&](const Style& s) { return s.id == *before_id; });
    kept.insert(at, std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
    doc.styles = std::move(kept);
    return cmd_ok();
}

CmdResult cmd_style_rename_folder(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "style.renameFolder";
    auto raw_folder = cmd_arg_str(cmd, args, "folder");
    if (!raw_folder) return std::unexpected(raw_folder.error());
    auto folder = style_clean_name(cmd, *raw_folder);
    if (!folder) return std::unexpected(folder.error());
    auto raw_name = cmd_arg_str(cmd, args, "name");
    if (!raw_name) return std::unexpected(raw_name.error());
    auto name = style_clean_name(cmd, *raw_name);
    if (!name) return std::unexpected(name.error());
    Document& doc = ctx.doc();
    // The slash keeps "Brand" from also matching "Branding/Title".
    const std::string prefix = *folder + "/";
    std::vector<std::size_t> inside;
    for (std::size_t i = 0; i < doc.styles->size(); ++i) {
        const Style& s = (*doc.styles)[i];
        // Styles imported from a library keep their names, and a folder that holds nothing else is
        // reported as having no styles.
        if (s.name.starts_with(prefix) && !doc_lib_imported_style(*doc.libraries, s.id)) inside.push_back(i);
    }
    if (inside.empty()) return std::unexpected(cmd_error_owned(cmd, fmt::format("no styles in folder `{}`", *folder)));
    auto& styles = doc.styles.mut();
    // Only the prefix changes, so subfolders survive: renaming "Brand" to "New" turns
    // "Brand/Blog/Title" into "New/Blog/Title".
    for (std::size_t i : inside) styles[i].name = *name + "/" + styles[i].name.substr(prefix.size());
    return cmd_ok();
}

// Removes the style, then each link to it in layer slots and in characters. Paints, effects and
// text formatting are not touched, which is how layers keep their look.
CmdResult cmd_style_delete(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view cmd = "style.delete";
    auto editable = style_arg_editable(cmd, ctx.tab, args);
    if (!editable) return std::unexpected(editable.error());
    Document& doc = *editable->doc;
    // A copy of the id, because the erase destroys the style that owns the string and the loops
    // below still compare with it.
    const std::string id = (*doc.styles)[editable->index].id;
    std::erase_if(doc.styles.mut(), [&](const Style& s) { return s.id == id; });
    // Collected first and changed afterwards, as taking a node for writing could disturb the store
    // while it is being walked.
    std::vector<NodeId> linked;
    for (const auto& [node_id, record] : doc.nodes) {
        const StyleRefs& r = record->styles();
        const bool slot = r.fill == id || r.stroke == id || r.effect == id || r.grid == id || r.text == id;
        const auto* t = record->as<TextData>();
        if (slot || (t && text_refers(*t, id))) linked.push_back(node_id);
    }
    for (NodeId node_id : linked) {
        Node* n = doc_node_mut_opt(doc, node_id);
        if (!n) continue;
        StyleRefs& r = n->styles_mut();
        for (std::optional<std::string>* ref_slot : {&r.fill, &r.stroke, &r.effect, &r.grid, &r.text})
            if (*ref_slot == id) ref_slot->reset();
        if (auto* t = n->as_mut<TextData>(); t && text_refers(*t, id)) {
            if (t->style.style_id == id) t->style.style_id.reset();
            for (StyleRun& run : t->runs)
                if (run.style.style_id == id) run.style.style_id.reset();
            doc_text_normalize_runs(*t);
            // Two runs may have differed only in their link. With the id cleared, 0 to 4 and 4 to
            // 9 can be equal and are joined, so this has to follow the resets.
            merge_touching_runs(*t);
        }
    }
    return cmd_ok();
}

CmdResult cmd_style_list(const CmdCtx& ctx, const Json& args) {
    const auto type = cmd_arg_str_opt(args, "type");
    Json out = Json::array();
    for (const Style& s : *ctx.tab->document->styles)
        if (!type || style_kind_word(s) == *type) out.push_back(json_ser_style_e(s));
    return out;
}

}  // namespace zelto
