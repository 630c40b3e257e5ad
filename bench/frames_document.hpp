#pragma once
// A page of frames holding rectangles, written straight into the node map (set-up, not timed).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto::bench {

struct FramesDocument {
    Document doc;
    NodeId page = 0;
    std::vector<NodeId> frames;    // in page order
    std::vector<NodeId> children;  // frame by frame
};

// `frames` frames "Frame f" of frame_size², each with `children` rectangles "Rectangle c" of 10 × 10;
// `shape_frame(f, record)` and `shape_child(c, record)` change a record before it is stored.
inline FramesDocument bench_frames_document(std::string title, std::size_t frames, std::size_t children,
                                            double frame_size,
                                            const std::function<void(std::size_t, Node&)>& shape_frame,
                                            const std::function<void(std::size_t, Node&)>& shape_child) {
    FramesDocument out{new_empty_document(std::move(title)), 0, {}, {}};
    Document& doc = out.doc;
    out.page = doc.pages.front();
    Node page_record = *doc_node(doc, out.page);
    NodeId id = doc.next_id;
    for (std::size_t f = 0; f < frames; ++f) {
        const NodeId frame = id++;
        Node fr = doc_node_new(frame, FrameKind{}, "Frame " + std::to_string(f), frame_size, frame_size);
        fr.parent = out.page;
        if (shape_frame) shape_frame(f, fr);
        for (std::size_t c = 0; c < children; ++c) {
            const NodeId child = id++;
            Node ch = doc_node_new(child, RectangleKind{}, "Rectangle " + std::to_string(c), 10, 10);
            ch.parent = frame;
            if (shape_child) shape_child(c, ch);
            fr.children.push_back(child);
            doc_nodes_insert(doc.nodes, child, NodeRef::make(std::move(ch)));
            out.children.push_back(child);
        }
        doc_nodes_insert(doc.nodes, frame, NodeRef::make(std::move(fr)));
        page_record.children.push_back(frame);
        out.frames.push_back(frame);
    }
    doc_nodes_insert(doc.nodes, out.page, NodeRef::make(std::move(page_record)));
    doc.next_id = id;
    return out;
}

}  // namespace zelto::bench
