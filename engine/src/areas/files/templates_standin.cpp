// Stand-in starter templates: each builder lays out a few frames and shapes of the template's sizes,
// enough to tell the templates apart in their previews and to start from.
#include "zelto/base/json.hpp"
#include "zelto/engine/templates_standin.hpp"

#include <array>

#include "areas/files/file_tabs.hpp"
#include "areas/edit/page.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Reads 0xRRGGBB and gives an opaque colour: 0x2E7D32 becomes 46/255, 125/255 and 50/255. The
// shifts bind tighter than the masks, so no brackets are needed.
Color hex(std::uint32_t v) {
    return Color{static_cast<float>(v >> 16 & 0xFF) / 255.0f, static_cast<float>(v >> 8 & 0xFF) / 255.0f,
                 static_cast<float>(v & 0xFF) / 255.0f, 1};
}

// One shape of a builder: kind (0 frame, 1 rectangle, 2 ellipse), place, size and fill.
struct Shape {
    // A value other than 0 or 1 ends up as an ellipse in add().
    int kind;
    const char* name;
    double x, y, w, h;
    std::uint32_t fill;
};

// Creates the node under `parent` and then paints it. The id is returned so that a frame can serve
// as the parent of the next shapes.
std::expected<NodeId, std::string> add(Document& doc, NodeId parent, const Shape& s) {
    NodeKind kind = s.kind == 0 ? NodeKind(FrameKind{}) : s.kind == 1 ? NodeKind(RectangleKind{}) : NodeKind(EllipseKind{});
    auto id = doc_create_node(doc, parent, std::move(kind), s.name, s.x, s.y, s.w, s.h);
    if (!id) return std::unexpected(id.error().message());
    // The node was created just above, so the lookup is used without a null test.
    doc_node_mut_opt(doc, *id)->set_fills({doc_solid_paint(hex(s.fill))});
    return *id;
}

// Frames side by side, each holding the same shapes (placed in the frame's own coordinates).
std::expected<void, std::string> frames(Document& doc, NodeId page, int count, double w, double h, const char* name,
                                        std::span<const Shape> inside) {
    // Frames are numbered from 1 and stand 80 apart: at width 390 their left edges are 0, 470, 940
    // and so on.
    for (int i = 0; i < count; ++i) {
        const std::string n = std::string(name) + " " + std::to_string(i + 1);
        // Shape holds a bare pointer to the name, so `n` has to live until add() returns.
        auto f = add(doc, page, Shape{0, n.c_str(), static_cast<double>(i) * (w + 80), 0, w, h, 0xFFFFFF});
        if (!f) return std::unexpected(f.error());
        // The first failure ends the build and leaves the document half filled; tpl_build_document
        // then returns the error instead of the document.
        for (const Shape& s : inside)
            if (auto c = add(doc, *f, s); !c) return std::unexpected(c.error());
    }
    return {};
}

// The document must already have a page, as front() on an empty list is undefined.
NodeId first_page(const Document& doc) { return doc.pages.front(); }

// The tab bar ends exactly at the frame's bottom edge: 760 + 84 = 844. A change of the frame
// height has to move it too.
std::expected<void, std::string> build_mobile(Document& doc) {
    static constexpr Shape k[] = {{1, "Header", 0, 0, 390, 120, 0x2E7D32},
                                  {1, "Card", 20, 150, 350, 200, 0xE8F5E9},
                                  {2, "Avatar", 20, 380, 56, 56, 0x81C784},
                                  {1, "Tab bar", 0, 760, 390, 84, 0xF1F1F1}};
    return frames(doc, first_page(doc), 4, 390, 844, "Screen", k);
}

// The three features are 60 apart with margins of 120: 120 + 360 + 60 = 540, and the last ends at
// 1320 of 1440. The footer closes the frame at 1040 + 200 = 1240.
std::expected<void, std::string> build_landing(Document& doc) {
    static constexpr Shape k[] = {{1, "Hero", 0, 0, 1440, 640, 0x3949AB},
                                  {1, "Feature", 120, 720, 360, 240, 0xE8EAF6},
                                  {1, "Feature", 540, 720, 360, 240, 0xE8EAF6},
                                  {1, "Feature", 960, 720, 360, 240, 0xE8EAF6},
                                  {1, "Footer", 0, 1040, 1440, 200, 0x1A237E}};
    return frames(doc, first_page(doc), 1, 1440, 1240, "Landing page", k);
}

// Content starts 40 right of the 240 wide sidebar, and the chart and table end at 1400, leaving
// the same 40 on the right.
std::expected<void, std::string> build_dashboard(Document& doc) {
    static constexpr Shape k[] = {{1, "Sidebar", 0, 0, 240, 960, 0x263238},
                                  {1, "Figure", 280, 40, 260, 140, 0xFFF3E0},
                                  {1, "Figure", 580, 40, 260, 140, 0xFFF3E0},
                                  {1, "Chart", 280, 220, 1120, 360, 0xFFE0B2},
                                  {1, "Table", 280, 620, 1120, 300, 0xFAFAFA}};
    return frames(doc, first_page(doc), 1, 1440, 960, "Dashboard", k);
}

// The second page is added only after the first is filled, and receives the same shapes in a frame
// named "Components".
std::expected<void, std::string> build_design_system(Document& doc) {
    static constexpr Shape k[] = {{2, "Primary", 40, 40, 120, 120, 0x0D99FF},
                                  {2, "Secondary", 200, 40, 120, 120, 0x9747FF},
                                  {2, "Success", 360, 40, 120, 120, 0x14AE5C},
                                  {1, "Button", 40, 220, 160, 48, 0x0D99FF},
                                  {1, "Input", 240, 220, 280, 48, 0xF5F5F5}};
    if (auto r = frames(doc, first_page(doc), 1, 800, 320, "Styles", k); !r) return r;
    auto page = doc_add_page(doc, "Components");
    if (!page) return std::unexpected(page.error().message());
    return frames(doc, *page, 1, 800, 320, "Components", k);
}

std::expected<void, std::string> build_wireframe(Document& doc) {
    static constexpr Shape phone[] = {{1, "Block", 20, 40, 350, 160, 0xD9D9D9}, {1, "Line", 20, 230, 260, 16, 0xBDBDBD}};
    if (auto r = frames(doc, first_page(doc), 1, 390, 844, "Phone", phone); !r) return r;
    static constexpr Shape desk[] = {{1, "Block", 40, 40, 1200, 360, 0xD9D9D9}, {1, "Line", 40, 440, 600, 20, 0xBDBDBD}};
    // Placed by hand because frames() starts at x = 0, where the phone already stands; 480 leaves
    // a gap of 90 after its 390.
    auto f = add(doc, first_page(doc), Shape{0, "Desktop", 480, 0, 1280, 800, 0xFFFFFF});
    if (!f) return std::unexpected(f.error());
    for (const Shape& s : desk)
        if (auto c = add(doc, *f, s); !c) return std::unexpected(c.error());
    return {};
}

// The frames differ in size, so x is carried along instead of being computed from the index: the
// left edges are 0, 1180, 2360, 3540 and 4840. The inner rectangle scales with its frame; at 1080
// × 1080 it sits at 108, 378 and measures 864 × 324.
std::expected<void, std::string> build_social(Document& doc) {
    static constexpr std::array<std::array<double, 2>, 5> sizes{{{1080, 1080}, {1080, 1350}, {1080, 1920}, {1200, 628}, {1500, 500}}};
    double x = 0;
    for (const auto& [w, h] : sizes) {
        auto f = add(doc, first_page(doc), Shape{0, "Post", x, 0, w, h, 0xFFF8E1});
        if (!f) return std::unexpected(f.error());
        if (auto c = add(doc, *f, Shape{1, "Announcement", w * 0.1, h * 0.35, w * 0.8, h * 0.3, 0xFF7043}); !c)
            return std::unexpected(c.error());
        x += w + 100;
    }
    return {};
}

// The band spans the full 1920 width, and the mark ends at 1800, 120 short of the right edge.
std::expected<void, std::string> build_slides(Document& doc) {
    static constexpr Shape k[] = {{1, "Title band", 0, 380, 1920, 320, 0x5E35B1}, {2, "Mark", 1600, 80, 200, 200, 0xB39DDB}};
    return frames(doc, first_page(doc), 5, 1920, 1080, "Slide", k);
}

// The circle leaves 2 units free on each side of the 24 unit frame: 2 + 20 + 2.
std::expected<void, std::string> build_icons(Document& doc) {
    static constexpr Shape k[] = {{2, "Keyline", 2, 2, 20, 20, 0x1E1E1E}};
    return frames(doc, first_page(doc), 8, 24, 24, "Icon", k);
}

// The order here is the order in which templates are listed. Ids have to be unique, since tpl_find
// stops at the first match.
constexpr TemplateEntry kEntries[] = {
    {"mobile-app", "Mobile app", "Four screens of a trail app with components and a prototype flow", "390 × 844",
     build_mobile, TemplateKind::app},
    {"landing-page", "Landing page", "A responsive product page: hero, features, figures, a quote and a footer",
     "1440 wide", build_landing, TemplateKind::website},
    {"dashboard", "Dashboard", "An analytics screen on a grid: figures, charts drawn from vectors and a table",
     "1440 × 960", build_dashboard, TemplateKind::app},
    {"design-system", "Design system starter",
     "Colour and text styles, Light and Dark variables, buttons, inputs and cards", "2 pages", build_design_system,
     TemplateKind::kit},
    {"wireframe-kit", "Wireframe kit", "Greyscale components and two example screens to sketch a flow with",
     "390 and 1280 wide", build_wireframe, TemplateKind::kit},
    {"social-posts", "Social post sizes",
     "One announcement in five common sizes: square, portrait, story, link and banner", "5 sizes", build_social,
     TemplateKind::media},
    {"slides", "Presentation slides", "A title, an agenda, a big figure, a chart and a closing slide", "1920 × 1080",
     build_slides, TemplateKind::media},
    {"icon-set", "Icon set starter", "Icon components on a 24 px grid with keylines and a size preview", "24 × 24",
     build_icons, TemplateKind::kit},
};

// Shared by template.list and by file.newFromTemplate without a template, so both give the same
// entries.
Json list_json() {
    Json out = Json::array();
    for (const TemplateEntry& t : kEntries)
        out.push_back(Json{{"id", t.id},
                           {"name", t.name},
                           {"description", t.description},
                           {"kind", tpl_kind_word(t.kind)},
                           {"size", t.size}});
    return out;
}

}  // namespace

std::span<const TemplateEntry> tpl_entries() { return kEntries; }

// Ids must match exactly. The pointer leads into the static table, so it stays valid and is not to
// be freed; null means an unknown id.
const TemplateEntry* tpl_find(std::string_view id) {
    for (const TemplateEntry& t : kEntries)
        if (t.id == id) return &t;
    return nullptr;
}

std::string_view tpl_kind_word(TemplateKind k) {
    switch (k) {
        case TemplateKind::app: return "app";
        case TemplateKind::website: return "website";
        case TemplateKind::kit: return "kit";
        // Media leaves the switch and is returned at the end, so the function also returns a word
        // for a value outside the enum.
        case TemplateKind::media: break;
    }
    return "media";
}

// Starts from an empty document named after the template and lets the entry's builder fill it. A
// builder error is passed on and the partial document is dropped.
std::expected<Document, std::string> tpl_build_document(const TemplateEntry& entry, Color background) {
    Document doc = new_empty_document(std::string(entry.name));
    if (auto r = entry.build(doc); !r) return std::unexpected(r.error());
    // Runs after the builder so that pages it added, such as "Components", get the background too.
    // The loop walks a copy of the id list because the document is being changed meanwhile.
    for (NodeId page : std::vector<NodeId>(doc.pages))
        if (Node* n = doc_node_mut_opt(doc, page))
            if (auto* p = n->as_mut<PageKind>()) p->background = background;
    return doc;
}

CmdResult cmd_template_list(const CmdCtx&, const Json&) { return list_json(); }

// Without `template` it opens nothing: it pushes the effect that goes with the choice of templates
// and returns the list. With one, the document is built completely before a tab is added, so an
// unknown id or a failed build adds no tab.
CmdResult cmd_file_new_from_template(const CmdCtx& ctx, const Json& args) {
    const auto id = cmd_arg_str_opt(args, "template");
    if (!id) {
        engine_push_effect(ctx.engine, "home.templates", Json::object());
        return Json{{"templates", list_json()}};
    }
    const TemplateEntry* t = tpl_find(*id);
    if (!t) return std::unexpected(cmd_error_owned("file.newFromTemplate", "no template `" + *id + "`"));
    auto doc = tpl_build_document(*t, page_new_background(ctx.engine));
    if (!doc) return std::unexpected(CmdError::message(doc.error()));
    // An empty `name` is ignored and the template's own name stays.
    if (auto name = cmd_arg_str_opt(args, "name"); name && !name->empty()) doc->name = *name;
    // The document is moved into the new tab, so its name must be set before this.
    Json out = file_tab_open_new(ctx.engine, std::move(*doc));
    out["template"] = *id;
    return out;
}

}  // namespace zelto
