// A document exported as a .fig file and opened again: the layers come back with their kinds, names,
// order, sizes, paints, text, auto layout, components and instances.
#include <map>

#include "fig_writer_fixture.hpp"
#include "zelto/format/fig/fig_export.hpp"
#include "zelto/format/fig/fig_read.hpp"

namespace zelto {
namespace {

using namespace fig_test;

struct Seen {
    std::string kind;
    std::string parent;
    const Node* node;
};

// Every layer by its parent's name and its own: its kind and its record.
std::map<std::pair<std::string, std::string>, Seen> layers_by_name(const Document& doc) {
    std::map<std::pair<std::string, std::string>, Seen> out;
    std::vector<std::pair<NodeId, std::string>> todo;
    for (NodeId page : doc.pages) todo.emplace_back(page, "");
    while (!todo.empty()) {
        const auto [id, parent] = todo.back();
        todo.pop_back();
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        out.emplace(std::pair(parent, n->name), Seen{std::string(doc_kind_name(n->kind)), parent, n});
        for (NodeId c : n->children) todo.emplace_back(c, n->name);
    }
    return out;
}

std::vector<std::string> child_names(const Document& doc, const Node& n) {
    std::vector<std::string> out;
    for (NodeId c : n.children) out.push_back(doc_node(doc, c)->name);
    return out;
}

TEST(FigImportRoundTrip, ExportedLayersOpenAgain) {
    PageDoc d;
    doc_node_mut_opt(d.doc, d.doc.pages[0])->name = "Cover";
    const NodeId frame = d.add(FrameKind{}, "frame", 200, 100);
    AutoLayout layout;
    layout.mode = LayoutMode::vertical;
    layout.gap = 12;
    layout.padding = {1, 2, 3, 4};
    d.mut(frame).set_layout(layout);
    d.mut(frame).set_fills({doc_solid_paint(Color{0.25f, 0.5f, 0.75f, 1})});
    d.add(RectangleKind{}, "rect", 20, 30, frame);
    d.add(EllipseKind{}, "ellipse", 40, 40, frame);
    TextData text;
    text.characters = "Hello there";
    text.style.font_size = 18;
    d.add(text, "greeting", 100, 20);
    const NodeId comp = d.add(ComponentKind{}, "button", 50, 20);
    d.add(RectangleKind{}, "button bg", 50, 20, comp);
    d.add(InstanceKind{comp, {}}, "button copy", 50, 20);

    auto exported = export_fig_file(d.doc, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    auto opened = import_fig_file(exported->bytes, "Fallback");
    ASSERT_TRUE(opened) << opened.error();
    const Document& back = opened->document;

    ASSERT_EQ(back.pages.size(), 1u);
    const Node& page = *doc_node(back, back.pages[0]);
    EXPECT_EQ(page.name, "Cover");
    EXPECT_EQ(child_names(back, page), child_names(d.doc, d.get(d.doc.pages[0])));

    const auto seen = layers_by_name(back);
    struct Expect {
        std::string name, kind, parent;
        double w, h;
    };
    for (const Expect& e : std::vector<Expect>{{"frame", "frame", "Cover", 200, 100},
                                               {"rect", "rectangle", "frame", 20, 30},
                                               {"ellipse", "ellipse", "frame", 40, 40},
                                               {"greeting", "text", "Cover", 100, 20},
                                               {"button", "component", "Cover", 50, 20},
                                               {"button bg", "rectangle", "button", 50, 20},
                                               {"button copy", "instance", "Cover", 50, 20},
                                               {"button bg", "rectangle", "button copy", 50, 20}}) {
        const auto it = seen.find(std::pair(e.parent, e.name));
        ASSERT_NE(it, seen.end()) << e.name;
        EXPECT_EQ(it->second.kind, e.kind) << e.name;
        EXPECT_EQ(it->second.parent, e.parent) << e.name;
        EXPECT_DOUBLE_EQ(it->second.node->width, e.w) << e.name;
        EXPECT_DOUBLE_EQ(it->second.node->height, e.h) << e.name;
    }

    const Node& f = *seen.at({"Cover", "frame"}).node;
    EXPECT_EQ(child_names(back, f), (std::vector<std::string>{"rect", "ellipse"}));
    ASSERT_TRUE(f.layout());
    EXPECT_EQ(f.layout()->mode, LayoutMode::vertical);
    EXPECT_DOUBLE_EQ(f.layout()->gap, 12);
    EXPECT_EQ(f.layout()->padding, (std::array<double, 4>{1, 2, 3, 4}));
    ASSERT_EQ(f.fills().size(), 1u);
    EXPECT_EQ(f.fills()[0], doc_solid_paint(Color{0.25f, 0.5f, 0.75f, 1}));

    const auto* t = seen.at({"Cover", "greeting"}).node->as<TextData>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->characters, "Hello there");
    EXPECT_DOUBLE_EQ(t->style.font_size, 18);

    const auto* inst = seen.at({"Cover", "button copy"}).node->as<InstanceKind>();
    ASSERT_TRUE(inst);
    EXPECT_EQ(inst->component, seen.at({"Cover", "button"}).node->id) << "the instance points at the imported component";
}

}  // namespace
}  // namespace zelto
