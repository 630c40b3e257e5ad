// A large page's layers are written in pieces side by side, each with its own blobs, images, grid
// tracks and warnings: the file must be the one a single thread writes, byte for byte.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <memory>
#include <string>
#include <vector>

#include "zelto/document/tree_edit.hpp"
#include "zelto/format/fig/fig_export.hpp"

namespace zelto::fig_pieces_test {

struct Built {
    Document doc = doc_new_document("Pieces");

    // A failed creation marks the test as failed and returns 0, so building goes on.
    NodeId add(NodeId parent, NodeKind kind, std::string name, double w, double h) {
        auto id = doc_create_node(doc, parent, std::move(kind), std::move(name), 0, 0, w, h);
        EXPECT_TRUE(id);
        return id ? *id : 0;
    }
    // The id must name an existing node, as the pointer is followed unchecked.
    Node& mut(NodeId id) { return *doc_node_mut_opt(doc, id); }
};

AutoLayout grid_of(std::uint32_t columns, std::uint32_t rows) {
    AutoLayout grid;
    grid.mode = LayoutMode::grid;
    grid.grid_columns = columns;
    grid.grid_rows = rows;
    return grid;
}

Paint image_paint(std::string key) {
    ImagePaint img;
    img.image = std::move(key);
    return Paint{img};
}

// Corners run (0, 0), (side, 0), (side, side), (0, side). Segment i joins corner i to (i + 1) % 4,
// so the last one closes the outline.
VectorKind square_network(double side) {
    VectorNetwork net;
    for (int i = 0; i < 4; ++i)
        net.vertices.push_back(Vertex{(i == 1 || i == 2) ? side : 0.0, i >= 2 ? side : 0.0, 0, {}, {}, {}});
    for (std::uint64_t i = 0; i < 4; ++i) net.segments.push_back(Segment{i, (i + 1) % 4, {}, {}});
    net.regions.push_back(Region{{{0, 1, 2, 3}}, WindingRule::nonZero});
    return VectorKind{std::move(net)};
}

// `layers` layers of every kind that draws from the writer's tables, in turn under `holder`: shapes
// whose outline blobs repeat far apart, vector networks, images under keys sharing bytes or missing,
// instances of a gridded component drawing its tracks again with other counts, gridded frames with
// anchored cells, and warnings met first deep into the page.
void fill(Built& b, NodeId holder, int layers, NodeId comp) {
    for (int i = 0; i < layers; ++i) {
        const std::string name = "L" + std::to_string(i);
        // The divisors used inside the cases (13, 5, 7, 3, 17, 11) share no factor with 8, so each
        // case still meets all their remainders. Widths of case 0, for example, repeat every 104
        // layers: 0 and 104 are both 10 wide.
        switch (i % 8) {
            case 0: b.add(holder, RectangleKind{}, name, 10 + i % 13, 10); break;
            case 1: {
                const NodeId r = b.add(holder, RectangleKind{}, name, 20, 20);
                const char* keys[] = {"a", "b", "c", "gone-1", "gone-2"};
                // In the second half some keys turn into "late-" ones not used before. With 6000
                // layers, layer 3009 asks for late-0, which has no image, and layer 3049 for
                // late-1, which has one.
                b.mut(r).set_fills({image_paint(i > layers / 2 && i % 5 == 4 ? "late-" + std::to_string(i % 3)
                                                                               : keys[(i / 8) % 5])});
                break;
            }
            case 2: b.add(holder, square_network(5 + i % 7), name, 5 + i % 7, 5 + i % 7); break;
            case 3: {
                const NodeId inst = b.add(holder, InstanceKind{comp, {}}, name, 100, 100);
                // The component has 3 columns, so every third of these instances, such as layer 3
                // with its 4, differs from it and the others match.
                b.mut(inst).set_layout(grid_of(i % 3 == 0 ? 4 : 3, 2));
                break;
            }
            case 4: {
                const NodeId frame = b.add(holder, FrameKind{}, name, 60, 60);
                b.mut(frame).set_layout(grid_of(1 + static_cast<std::uint32_t>(i % 3), 1));
                const NodeId cell = b.add(frame, RectangleKind{}, name + " cell", 10, 10);
                // The column is one less than the frame's column count: layer 4 gives 2 columns
                // and a cell at 1.
                b.mut(cell).child_layout_mut().grid_column = static_cast<std::uint32_t>(i % 3);
                break;
            }
            case 5: {
                TextData t;
                t.characters = "Text " + std::to_string(i % 17);
                b.add(holder, std::move(t), name, 80, 20);
                break;
            }
            case 6: {
                const NodeId e = b.add(holder, EllipseKind{}, name, 30, 20 + i % 5);
                ExportSetting webp;
                webp.format = ExportFormat::webp;
                // Held back for the first third: of 6000 layers, the first with this setting is
                // 2006.
                if (i > layers / 3) b.mut(e).set_exports({webp});
                break;
            }
            default: {
                // Like case 4, this adds two nodes, so 6000 layers make 7500 nodes.
                const NodeId group = b.add(holder, FrameKind{}, name, 40, 40);
                b.add(group, RectangleKind{}, name + " inside", 10 + i % 11, 12);
                break;
            }
        }
    }
}

NodeId gridded_component(Built& b, NodeId parent) {
    const NodeId comp = b.add(parent, ComponentKind{}, "Card", 100, 100);
    b.mut(comp).set_layout(grid_of(3, 2));
    const NodeId cell = b.add(comp, RectangleKind{}, "cell", 10, 10);
    b.mut(cell).child_layout_mut().grid_column = 2;
    b.mut(cell).child_layout_mut().grid_row = 1;
    return comp;
}

void add_images(Document& doc) {
    // "a" and "b" hold equal bytes in separate buffers, so they can be matched by content but not
    // by pointer. The "gone" keys, late-0 and late-2 are deliberately absent here.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
    doc.image_index.mut().emplace("a", ImageEntry{bytes, 1, 1});
    doc.image_index.mut().emplace("b", ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(*bytes), 1, 1});
    doc.image_index.mut().emplace("c", ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{4, 5}), 1, 1});
    doc.image_index.mut().emplace("late-1", ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{6}), 1, 1});
}

// One large flat page.
Document flat_page() {
    Built b;
    add_images(b.doc);
    const NodeId page = b.doc.pages[0];
    // The component is created while the arguments are evaluated, so it stands on the page before
    // all the layers.
    fill(b, page, 6000, gridded_component(b, page));
    // The move is needed: a member of a local is not moved implicitly on return, and the whole
    // document would be copied.
    return std::move(b.doc);
}

// The layers two frames deep, the component on a small first page, and a second large page whose
// instances reach it.
Document nested_pages() {
    Built b;
    add_images(b.doc);
    const NodeId first = b.doc.pages[0];
    const NodeId comp = gridded_component(b, first);
    fill(b, first, 40, comp);
    const NodeId second = doc_add_page(b.doc, "Second").value();
    const NodeId outer = b.add(second, FrameKind{}, "outer", 5000, 5000);
    const NodeId inner = b.add(outer, FrameKind{}, "inner", 5000, 5000);
    b.mut(inner).set_layout(grid_of(2, 2));
    // The inner frame is filled first and is the outer one's first child, so the outer frame's own
    // 2500 layers come after a large subtree.
    fill(b, inner, 5000, comp);
    fill(b, outer, 2500, comp);
    const NodeId third = doc_add_page(b.doc, "Third").value();
    fill(b, third, 4500, comp);
    return std::move(b.doc);
}

FigExportResult export_with_threads(const Document& doc, std::size_t threads) {
    // The cap lasts only as long as this object, so it must be a named local that outlives the
    // export.
    tbb::global_control pin(tbb::global_control::max_allowed_parallelism, threads);
    auto r = export_fig_file(doc, std::nullopt);
    EXPECT_TRUE(r) << (r ? "" : r.error().text);
    // A failed export gives an empty result, which the caller must rule out before comparing.
    return r ? std::move(*r) : FigExportResult{};
}

TEST(FigLayerPieces, LargePagesWriteTheOneThreadFileByteForByte) {
    const struct {
        const char* name;
        Document (*make)();
    } cases[] = {{"one flat page", flat_page}, {"nested layers and three pages", nested_pages}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built once and shared by all runs, so any difference comes from the thread count.
        const Document doc = c.make();
        const FigExportResult one = export_with_threads(doc, 1);
        // Without this check, two failed exports would compare equal and the test would pass.
        ASSERT_FALSE(one.bytes.empty());
        // Makes sure the comparison of warnings below has something to compare, including their
        // order.
        EXPECT_FALSE(one.warnings.empty());
        for (std::size_t threads : {2, 4}) {
            const FigExportResult many = export_with_threads(doc, threads);
            EXPECT_EQ(many.warnings, one.warnings) << threads << " threads";
            // Compared inside EXPECT_TRUE so that a failure reports the two sizes and not the file
            // contents.
            EXPECT_TRUE(many.bytes == one.bytes) << threads << " threads: " << many.bytes.size() << " bytes against "
                                                 << one.bytes.size();
        }
    }
}

}  // namespace zelto::fig_pieces_test
