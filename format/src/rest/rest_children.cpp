/*
 * Reads JSON text into a FlatJson tree and can leave the arrays under one key as element texts, so
 * that layers are parsed one at a time. rest_read_root starts a fresh list of such texts in the
 * import state, and the tree holds indexes into it. RestChildren turns those indexes back into
 * texts and parses one when it is asked for, which may append the texts of the next level to the
 * same list. The texts are views, so the file's text must outlive the whole walk.
 */
#include "rest/rest_children.hpp"

#include <string>
#include <unordered_map>

#include "zelto/codec/json_reader.hpp"
#include "zelto/format/rest/rest_import.hpp"
#include "rest/rest_json.hpp"

namespace zelto {

namespace {

// Objects with more members than this find a repeated key through an index of their keys rather
// than by a walk of the members.
constexpr std::uint32_t kWalkedMembers = 16;

class FlatTextRead {
public:
    FlatTextRead(FlatJson& into, std::string_view text, int max_open, std::string_view defer_key,
                 std::vector<std::string_view>* parts)
        : into_(into), r_(text, max_open + 1), defer_key_(defer_key), parts_(parts) {}

    CodecResult<FlatRef> root() {
        auto v = value(false);
        if (!v) return v;
        if (auto end = r_.finish(); !end) return std::unexpected(end.error());
        return v;
    }

private:
    using Fail = std::unexpected<CodecError>;

    // Arrays and objects come back here for their members, so the call stack grows with the
    // nesting of the text; the limit given to r_ is what bounds it.
    CodecResult<FlatRef> value(bool as_parts) {
        auto tok = r_.token();
        if (!tok) return Fail(tok.error());
        using K = FoundValue::Kind;
        switch (tok->kind) {
            case K::null: return into_.null();
            case K::boolean: return into_.boolean(tok->b);
            case K::u64: return into_.unsigned_integer(tok->u);
            case K::i64: return into_.integer(tok->i);
            case K::f64: return into_.floating(tok->f);
            case K::string: return into_.string(tok->s);
            case K::sequence: return array(as_parts);
            case K::map: return object();
            case K::bytes: break;
        }
        return into_.null();
    }

    CodecResult<FlatRef> array(bool as_parts) {
        const FlatRef a = into_.array();
        if (auto b = r_.begin_array(); !b) return Fail(b.error());
        for (bool first = true;;) {
            auto more = r_.next_element(first);
            if (!more) return Fail(more.error());
            if (!*more) return a;
            if (as_parts) {
                r_.peek();
                const std::size_t start = r_.offset();
                // The element is passed over without building nodes, but an error in it still
                // fails the whole read. Later reads of this text rely on that.
                if (auto s = r_.skip(true); !s) return Fail(s.error());
                // The index is taken before the text is added, so it names the slot about to be
                // filled: with 5 texts held, 5 goes into the array and the text becomes parts[5].
                into_.push(a, into_.unsigned_integer(parts_->size()));
                parts_->push_back(r_.text().substr(start, r_.offset() - start));
                continue;
            }
            auto e = value(false);
            if (!e) return e;
            into_.push(a, *e);
        }
    }

    CodecResult<FlatRef> object() {
        const FlatRef o = into_.object();
        // Keys of a large object, viewed in the tree (its texts never move).
        std::unordered_map<std::string_view, FlatRef> index;
        std::uint32_t count = 0;
        if (auto b = r_.begin_object(); !b) return Fail(b.error());
        for (bool first = true;;) {
            std::string_view k;
            auto more = r_.next_key(first, k);
            if (!more) return Fail(more.error());
            if (!*more) return o;
            FlatRef same = kFlatNone;
            if (count < kWalkedMembers) {
                same = into_.find(o, k);
            } else if (auto it = index.find(k); it != index.end()) {
                same = it->second;
            }
            const bool deferred = parts_ && k == defer_key_;
            // The reader moves on before the member is appended, so the key is copied while k is
            // still current.
            const std::string key(k);
            if (auto c = r_.colon(); !c) return Fail(c.error());
            auto e = value(deferred);
            if (!e) return e;
            if (same != kFlatNone) {
                // A repeated key gives its new value to the member already there, so the object
                // keeps one member per key and the last value wins. count stays as it is, since
                // nothing was added.
                into_.assign(same, *e);
                continue;
            }
            into_.append(o, key, *e);
            ++count;
            // The index is built once, when the 16th member is in, because from that count on the
            // lookup above asks the index alone. Later members have to be added one by one, or
            // their repeats would be missed.
            if (count == kWalkedMembers) {
                for (FlatRef m = into_.first(o); m != kFlatNone; m = into_.next(m)) index.emplace(into_.node(m).key(), m);
            } else if (count > kWalkedMembers) {
                // The map holds views, so the key is taken from the tree's node; the local copy is
                // gone after this pass of the loop.
                index.emplace(into_.node(*e).key(), *e);
            }
        }
    }

    FlatJson& into_;
    JsonReader r_;
    std::string_view defer_key_;
    std::vector<std::string_view>* parts_;
};

}  // namespace

CodecResult<FlatRef> rest_read_json_text(FlatJson& into, std::string_view text, int max_open,
                                         std::string_view defer_key, std::vector<std::string_view>* parts) {
    FlatTextRead read(into, text, max_open, defer_key, parts);
    return read.root();
}


namespace {

constexpr std::string_view kChildren = "children";

}  // namespace

CodecResult<FlatRef> rest_read_root(RestImport& im, FlatJson& into, std::string_view text) {
    im.text_parts.clear();
    return rest_read_json_text(into, text, kRestJsonMaxNesting, kChildren, &im.text_parts);
}

// For a node read from a tree, the children are walked in place with a cursor. For one read from
// text, entries that are not unsigned or point past the held texts are left out, so size() counts
// just what at() can read.
RestChildren::RestChildren(RestImport& im, FlatValue parent, RestJsonSource source) : im_(&im), source_(source) {
    if (!source.text) {
        tree_ = rest_get_array(parent, kChildren, SIZE_MAX);
        cursor_ = tree_.begin();
        return;
    }
    // The array holds indexes of element texts, as the deferring read wrote them.
    for (FlatValue index : rest_get_array(parent, kChildren, SIZE_MAX))
        if (index.is_number_unsigned() && index.get<std::uint64_t>() < im.text_parts.size())
            parts_.push_back(static_cast<std::size_t>(index.get<std::uint64_t>()));
}

// i must be less than size(). In a tree, calls for 0, 1, 2 move the cursor one step at a time,
// while going back restarts at the first child.
FlatValue RestChildren::at(std::size_t i) {
    if (!source_.text) {
        if (i < cursor_at_) {
            cursor_ = tree_.begin();
            cursor_at_ = 0;
        }
        for (; cursor_at_ < i; ++cursor_at_) ++cursor_;
        return *cursor_;
    }
    // The view is copied out, since the read below may append to text_parts and move its elements.
    const std::string_view text = im_->text_parts[parts_[i]];
    auto& trees = im_->text_trees;
    // One tree per level lets the next sibling reuse its level's tree while the parents' trees, at
    // lower levels, stay intact. They are held by pointer, so this resize doesn't move them.
    if (trees.size() <= source_.level) trees.resize(source_.level + 1);
    auto& tree = trees[source_.level];
    if (tree)
        tree->clear();
    else
        tree = std::make_unique<FlatJson>();
    // The whole file was checked when its root was read, so these reads don't fail.
    auto read = child_source().text ? rest_read_json_text(*tree, text, kRestJsonMaxNesting, kChildren, &im_->text_parts)
                                    : rest_read_json_text(*tree, text, kRestJsonMaxNesting);
    return FlatValue(*tree, read ? *read : tree->null());
}

}  // namespace zelto
