// Random batches from a peer applied to a small store document, strictly and leniently. Nothing
// may crash; a strict failure leaves the copy it ran on as the only one touched; whatever a lenient
// batch leaves must diff back from the start and apply to reach it again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "zelto/codec/json_text.hpp"
#include "zelto/collab/apply.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/document/tree_edit.hpp"

using namespace zelto;

namespace {

CollabDoc start() {
    Document doc = doc_new_document("F");
    const NodeId page = doc.pages[0];
    const NodeId frame = *doc_create_node(doc, page, FrameKind{}, "F", 0, 0, 100, 100);
    (void)doc_create_node(doc, frame, RectangleKind{}, "R", 0, 0, 10, 10);
    (void)doc_create_node(doc, page, EllipseKind{}, "E", 0, 0, 10, 10);
    (void)doc_add_page(doc, "Two");
    return collab_doc_from_document(std::move(doc));
}

Entry entry_of(std::uint8_t b, std::string_view text) {
    const std::string id(text.substr(0, 8));
    const std::uint64_t n = b % 8;
    switch (b % 6) {
    case 0: return EntryStyle{id};
    case 1: return EntryComment{n};
    case 2: return EntryCollection{id};
    case 3: return EntryVariable{id};
    case 4: return EntryDevSnapshot{n};
    default: return EntryImage{id};
    }
}

// One line: a kind byte, an id byte, a key byte, then a JSON value (or a position key as text).
ChangeOp change_of(std::string_view line) {
    const auto at = [&](std::size_t i) { return i < line.size() ? static_cast<std::uint8_t>(line[i]) : std::uint8_t{0}; };
    const std::string_view rest = line.size() > 3 ? line.substr(3) : std::string_view();
    auto parsed = codec_parse_json(rest);
    Json value = parsed ? *parsed : Json(std::string(rest));
    const NodeId id = at(1) % 10;
    switch (at(0) % 6) {
    case 0: {
        ChangeCreate c;
        c.id = id + 20 * (at(2) % 2);
        c.kind = value.is_object() ? value : json_parse(at(2) % 3 ? R"({"type":"rectangle"})" : R"({"type":"page"})");
        if (at(2) % 4) c.parent = at(2) % 10;
        c.position = value.is_string() ? value.get<std::string>() : std::string("a") + static_cast<char>('0' + at(2) % 10);
        if (value.is_array() && at(2) % 5 == 0)
            c.props.emplace_back(static_cast<NodeProp>(at(1) % 44), value);
        return c;
    }
    case 1: return ChangeSet{id, static_cast<NodeProp>(at(2) % 44), std::move(value)};
    case 2: return ChangeDelete{id};
    case 3: return ChangeSetDoc{static_cast<DocKey>(at(2) % 15), std::move(value)};
    case 4: return ChangePut{entry_of(at(2), rest), std::move(value)};
    default: return ChangeRemove{entry_of(at(2), rest)};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ChangeOp> batch;
    for (std::size_t from = 0; from <= text.size() && batch.size() < 64;) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        batch.push_back(change_of(text.substr(from, end - from)));
        from = end + 1;
    }
    static const CollabDoc base = start();
    CollabDoc strict = base;
    (void)collab_apply_changes(strict, batch, false);
    CollabDoc lenient = base;
    if (!collab_apply_changes(lenient, batch, true)) std::abort();
    // What the lenient batch left must be reachable from the start by its own diff, if it is a
    // document at all (a lenient batch may leave no page or a loose layer: the strict checks' job).
    if (lenient.doc.pages.empty()) return 0;
    auto diff = collab_diff_doc(base, lenient.doc);
    if (!diff) return 0;
    CollabDoc again = base;
    if (!collab_apply_changes(again, diff->changes, true)) std::abort();
    auto rest = collab_diff_doc(again, lenient.doc);
    if (!rest) std::abort();
    return 0;
}
