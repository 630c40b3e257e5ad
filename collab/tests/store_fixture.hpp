/*
 * Makes small documents, changes them at random and checks that two of them, or two stores, match.
 * A test edits a plain Document with RandomEditor, brings a store up to it through changes, then
 * compares the two with the expect helpers. expect_same_document doesn't look at position keys, so
 * a test that cares about them calls expect_same_keys as well. The helpers report through gtest,
 * and an ASSERT that fails leaves only the helper: the calling test goes on unless it looks at
 * HasFailure.
 */
#pragma once
// Small documents and a random editor for the store's tests: layers under pages and frames, their
// properties, pages, styles, comments, variables, developer snapshots and images.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "zelto/collab/apply.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto::test {

// A page with `n` rectangles, then the store document of it.
inline CollabDoc store_with_layers(int n, Document* out = nullptr) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.at(0);
    for (int i = 0; i < n; ++i)
        (void)doc_create_node(doc, page, RectangleKind{}, "R" + std::to_string(i), i, 0, 10, 10);
    // The copy is taken first, since the move below leaves doc unfit to read.
    if (out) *out = doc;
    return collab_doc_from_document(std::move(doc));
}

inline std::string key_at(const CollabDoc& d, NodeId id) {
    // An id without a key gives a text instead of a null, so a comparison fails with both sides
    // printed.
    const std::string* k = d.positions.find(id);
    return k ? *k : "(none)";
}

// The parts of two documents that a store carries, compared record by record.
inline void expect_same_document(const Document& got, const Document& want) {
    // Equal counts plus a match for each wanted id make the two sets of ids the same, so got needs
    // no loop of its own.
    ASSERT_EQ(got.nodes.size(), want.nodes.size());
    for (auto [id, ref] : want.nodes) {
        const Node* n = doc_node(got, id);
        ASSERT_TRUE(n) << id;
        EXPECT_EQ(*n, *ref) << id;
    }
    EXPECT_EQ(got.pages, want.pages);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(*got.styles, *want.styles);
    EXPECT_EQ(*got.comments, *want.comments);
    EXPECT_EQ(*got.variables, *want.variables);
    ASSERT_EQ(got.dev_snapshots->size(), want.dev_snapshots->size());
    for (const auto& [id, snap] : *want.dev_snapshots) {
        ASSERT_TRUE(got.dev_snapshots->contains(id)) << id;
        // The map holds handles, so the snapshots are dereferenced to compare what they contain.
        EXPECT_EQ(*got.dev_snapshots->at(id), *snap) << id;
    }
    EXPECT_EQ(*got.image_index, *want.image_index);
    EXPECT_EQ(*got.libraries, *want.libraries);
}

inline void expect_same_keys(const CollabDoc& a, const CollabDoc& b) {
    // With equal counts, looking up a's ids in b settles both directions.
    ASSERT_EQ(a.positions.size(), b.positions.size());
    for (auto [id, key] : a.positions) EXPECT_EQ(key_at(b, id), key) << id;
}

// Random edits of every kind the store carries; every value stays within what strict application accepts.
class RandomEditor {
public:
    explicit RandomEditor(std::uint32_t seed) : rng_(seed) {}

    // The steps are tries: one that finds no layer, or draws a page swap with a single page,
    // changes nothing.
    void edit(Document& doc, int steps) {
        for (int i = 0; i < steps; ++i) step(doc);
    }

private:
    std::mt19937 rng_;
    // Goes on counting across calls of edit, so an editor never gives the same tag to two steps.
    std::uint64_t counter_ = 0;

    // Gives 0 to n - 1. n must be at least 1: for 0 the upper bound would wrap round to the
    // largest size, which is why callers test for empty lists or pass size + 1.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

    std::vector<NodeId> layers(const Document& doc) const {
        std::vector<NodeId> out;
        // Pages have no parent, so the first test leaves them out.
        for (auto [id, ref] : doc.nodes)
            if (ref->parent && doc_is_in_library_store(doc, id) == false) out.push_back(id);
        return out;
    }
    std::vector<NodeId> containers(const Document& doc) const {
        std::vector<NodeId> out;
        for (auto [id, ref] : doc.nodes)
            if (doc_kind_is_container(ref->kind)) out.push_back(id);
        return out;
    }

    void step(Document& doc) {
        // Both lists are made anew at each step, as the step before may have removed layers or
        // changed their kind.
        const auto all = layers(doc);
        const auto boxes = containers(doc);
        const std::uint64_t tag = ++counter_;
        // Fourteen equal draws: 0 and 1 both create a layer, so creating is twice as likely as
        // deleting, and 13 falls to default.
        switch (pick(14)) {
        case 0:
        case 1: {
            // Drawn without a test for empty, so the document must hold at least one container.
            const NodeId parent = boxes[pick(boxes.size())];
            NodeKind kind = pick(3) == 0 ? NodeKind(FrameKind{}) : pick(2) ? NodeKind(RectangleKind{}) : NodeKind(EllipseKind{});
            (void)doc_create_node(doc, parent, std::move(kind), "N" + std::to_string(tag), 1, 2, 30, 40);
            break;
        }
        case 2:
            if (!all.empty()) (void)doc_remove_node(doc, all[pick(all.size())]);
            break;
        case 3:
            if (!all.empty()) {
                // The container drawn next may be this very layer or one inside it. The result is
                // dropped, so a move that is turned down is only a step without effect.
                const NodeId id = all[pick(all.size())];
                (void)doc_move_node_local(doc, id, boxes[pick(boxes.size())], pick(4));
            }
            break;
        case 4:
            if (!all.empty()) (void)doc_reorder_node(doc, all[pick(all.size())], pick(5));
            break;
        case 5:
            if (!all.empty()) {
                Node* n = doc_node_mut_opt(doc, all[pick(all.size())]);
                // Hundredths from 0 to 0.99: an opacity over 1 would be refused when the change is
                // applied.
                n->opacity = static_cast<float>(pick(100)) / 100.0f;
                n->name = "Edited " + std::to_string(tag);
            }
            break;
        case 6:
            if (!all.empty()) {
                Node* n = doc_node_mut_opt(doc, all[pick(all.size())]);
                n->set_fills({doc_solid_paint(Color{static_cast<float>(pick(10)) / 10.0f, 0.5f, 0.25f, 1})});
                n->transform = Affine::translate(static_cast<double>(pick(500)), 3.5);
                n->width = static_cast<double>(pick(1000));
            }
            break;
        case 7:
            if (!all.empty()) {
                Node* n = doc_node_mut_opt(doc, all[pick(all.size())]);
                // A layer with children keeps its kind, since a rectangle can't contain any. The
                // draw may also give the kind it already has.
                if (n->children.empty()) n->kind = pick(2) ? NodeKind(EllipseKind{}) : NodeKind(RectangleKind{});
            }
            break;
        case 8:
            if (pick(3) == 0) {
                (void)doc_add_page(doc, "P" + std::to_string(tag));
            } else if (doc.pages.size() > 1) {
                // Changes nothing but the order of the pages, which expect_same_document compares
                // too.
                std::swap(doc.pages.front(), doc.pages.back());
            }
            break;
        case 9: {
            auto& styles = doc.styles.mut();
            // Erasing needs three styles or more, so it never empties the list.
            if (styles.size() > 2 && pick(3) == 0) {
                styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(pick(styles.size())));
            } else if (styles.size() > 1 && pick(2) == 0) {
                std::swap(styles.front(), styles.back());
            } else {
                Style s;
                s.id = "S:" + std::to_string(tag);
                s.name = "Style " + std::to_string(tag);
                s.kind = StylePaint{{doc_solid_paint(Color{0.5f, 0.5f, 0.5f, 1})}};
                // One past the last index is allowed, so a style can land at the end, and an empty
                // list draws from 0 alone.
                styles.insert(styles.begin() + static_cast<std::ptrdiff_t>(pick(styles.size() + 1)), std::move(s));
            }
            break;
        }
        case 10: {
            auto& comments = doc.comments.mut();
            if (!comments.empty() && pick(3) == 0) {
                comments[pick(comments.size())].resolved = true;
            } else if (comments.size() > 1 && pick(2) == 0) {
                comments.erase(comments.begin());
            } else {
                Comment c;
                c.id = tag;
                c.page = doc.pages.front();
                c.x = 4.5;
                c.message.text = "Note " + std::to_string(tag);
                comments.push_back(std::move(c));
            }
            break;
        }
        case 11: {
            auto& vars = doc.variables.mut();
            Collection c;
            c.id = "C:" + std::to_string(tag);
            c.name = "Tokens";
            c.modes = {Mode{"M:1", "Light"}};
            Variable v;
            v.id = "V:" + std::to_string(tag);
            v.name = "size";
            // Copied while c is still whole, as c is moved away below. The two are pushed
            // together, so the new variable has its collection.
            v.collection = c.id;
            v.resolvedType = VariableType::number;
            v.values["M:1"] = 4.0;
            // A reorder takes the records out, swaps the ends and assigns the whole list back; the
            // collection and variable built above are then dropped.
            if (vars.variables.size() > 1 && pick(2) == 0) {
                std::vector<Shared<Variable>> rs = vars.variables.records();
                std::swap(rs.front(), rs.back());
                vars.variables.assign(std::move(rs));
            } else {
                vars.collections.push_back(std::move(c));
                vars.variables.push_back(std::move(v));
            }
            break;
        }
        case 12:
            if (!all.empty()) {
                const NodeId id = all[pick(all.size())];
                if (pick(3) == 0 && !doc.dev_snapshots->empty()) {
                    doc.dev_snapshots.mut().erase(doc.dev_snapshots->begin());
                } else {
                    DevSnapshot snap;
                    snap.nodes.push_back(*doc.nodes.find(id));
                    // Keyed by the layer's id, so a second snapshot of the same layer replaces the
                    // first.
                    doc.dev_snapshots.mut()[id] = Shared<DevSnapshot>::make(std::move(snap));
                }
            }
            break;
        default: {
            auto& images = doc.image_index.mut();
            if (!images.empty() && pick(3) == 0) {
                images.erase(images.begin());
            } else {
                ImageEntry img;
                // Zero to six bytes, each the low byte of the tag, so empty image data can come up
                // as well.
                img.data = std::make_shared<const std::vector<std::uint8_t>>(pick(7), static_cast<std::uint8_t>(tag));
                img.width = static_cast<std::uint32_t>(tag);
                img.height = 2;
                // Five keys at most: tags 3 and 8 both write h3, so later images replace earlier
                // ones.
                images["h" + std::to_string(tag % 5)] = std::move(img);
            }
            break;
        }
        }
    }
};

}  // namespace zelto::test
