// Reading comment threads: the list and its filters, opening a thread, stepping through the list,
// zooming to pins, links and the people in comments.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <unordered_map>

#include <fmt/format.h>

#include "comment.hpp"
#include "areas/edit/page.hpp"
#include "core/arg_words.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/comment_codec.hpp"
#include "zelto/codec/json_sink.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/comment_pins.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/proto/comments.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/prefs.hpp"
#include "core/engine_caches.hpp"
#include "core/reply_text_kept.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {

namespace {

// The order must match the values of CommentFilterKind: the parser casts a position in this table
// to the enum, and cmd_comment_filter_word casts the enum back to a position. "mine" stands at 3,
// so a word put in front of it would shift its meaning.
constexpr std::string_view kFilterWords[] = {"all", "open", "resolved", "mine", "unread"};

// A search text, lower-cased once, and the buffer each searched text is lower-cased into: texts are
// lower-cased once per call and never copied.
class LowerSearch {
public:
    // Trimming comes before lower-casing, so a query of nothing but spaces ends up empty and the
    // list runs no search at all.
    explicit LowerSearch(std::string_view query) : query_(doc_unicode_lower(unicode_trim(query))) {}

    bool empty() const { return query_.empty(); }

    // Whether the text, fully lower-cased, holds the query; plain ASCII takes the short way.
    bool in(std::string_view text) {
        // Lower-casing ASCII keeps the length, so the output can be written by index into a buffer
        // of the text's own size.
        buf_.resize(text.size());
        const auto* in = reinterpret_cast<const unsigned char*>(text.data());
        auto* out = reinterpret_cast<unsigned char*>(buf_.data());
        unsigned high = 0;
        // Branch-free, so the compiler can do many bytes at a time.
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned c = in[i];
            high |= c;
            // 'G' is 71: 71 - 65 = 6 is below 26, so bit 5 is set and 71 | 32 gives 103, 'g'. '@'
            // is 64, where the unsigned subtraction wraps to a huge number, the test fails and the
            // byte stays as it is.
            out[i] = static_cast<unsigned char>(c | (static_cast<unsigned>(c - 'A' < 26u) << 5));
        }
        // `high` gathers the bits of the whole text, so one byte of 0x80 or more shows here. The
        // bytes in the buffer are then ignored and the text is lower-cased again by the Unicode
        // rules, as the query was.
        if (high >= 0x80) return doc_unicode_lower(text).find(query_) != std::string::npos;
        return buf_.find(query_) != std::string::npos;
    }

    // Text and author are searched one after the other, so a query never matches across the two.
    // The second search may overwrite the buffer because the first is already down to a bool.
    bool in(const Message& m) { return in(m.text) || in(m.author); }

    bool in(const Comment& c) {
        return in(c.message) || std::ranges::any_of(c.replies, [&](const Message& r) { return in(r); });
    }

private:
    std::string query_;
    std::string buf_;
};

// An empty `page` means threads of every listed page. The other defaults hold for arguments that
// are left out.
struct ListArgs {
    std::optional<NodeId> page;
    CommentFilterKind kind = CommentFilterKind::all;
    CommentSort sort = CommentSort::date;
    std::string query;
};

// A page that can't be read falls back to the tab's page, while a `filter` or `sort` that is given
// but unknown is refused.
std::expected<ListArgs, CmdError> cmd_comment_list_args(std::string_view cmd, const DocTab& tab, const Json& args) {
    ListArgs out;
    if (!cmd_arg_is_word(args, "page", "all")) {
        out.page = cmd_arg_node_id_opt(args, "page");
        if (!out.page) out.page = tab.page;
    }
    if (cmd_arg_value_opt(args, "filter")) {
        auto word = cmd_arg_str_opt(args, "filter");
        // A value that yields no string and a word that is not in the table both end as an empty
        // `kind`, so one check refuses them both.
        auto kind = word ? cmd_comment_filter_parse(*word) : std::nullopt;
        if (!kind) return std::unexpected(cmd_error(cmd, "`filter` must be all, open, resolved, mine or unread"));
        out.kind = *kind;
    } else if (cmd_arg_bool_opt(args, "resolved") == std::optional<bool>(false)) {
        // Reached only when `filter` has no value. `resolved` narrows the list only when it reads
        // as false; true or a missing value leaves the filter at all.
        out.kind = CommentFilterKind::open;
    }
    if (cmd_arg_value_opt(args, "sort")) {
        auto word = cmd_arg_str_opt(args, "sort");
        auto sort = word ? cmd_comment_sort_parse(*word) : std::nullopt;
        if (!sort) return std::unexpected(cmd_error(cmd, "`sort` must be date or page"));
        out.sort = *sort;
    }
    out.query = cmd_arg_str_opt(args, "query").value_or("");
    return out;
}

// The filter the command's arguments ask for in the active document.
std::expected<CommentFilter, CmdError> list_filter(std::string_view cmd, const DocTab& tab, const Json& args) {
    auto la = cmd_comment_list_args(cmd, tab, args);
    if (!la) return std::unexpected(la.error());
    CommentFilter f;
    f.page = la->page;
    // With no readable `frame` this stays empty, which the list takes as no frame filter, not as
    // an error.
    f.frame = cmd_arg_node_id_opt(args, "frame");
    f.query = std::move(la->query);
    f.sort = la->sort;
    f.kind = la->kind;
    return f;
}

// The listed threads of the active document for the command's arguments and the acting user.
std::expected<std::vector<const Comment*>, CmdError> listed(std::string_view cmd, const DocTab& tab, const Json& args,
                                                            const CommentActor& user) {
    // The pointers returned lead into the tab's current document, so a caller that goes on to
    // change it must first copy what it needs, as cmd_comment_next does with the ids.
    auto f = list_filter(cmd, tab, args);
    if (!f) return std::unexpected(f.error());
    return proto_comment_list(*tab.document, *f, user.name, user.owns);
}

// The list hands back bare thread pointers, so the frame found while filtering is gone by now and
// is looked for again.
Json thread_json(const Document& doc, const Comment& c, std::string_view user) {
    return cmd_comment_thread_json(doc, c, user, proto_comment_frame(doc, c));
}

// A thread can outlive its page in the comment list; a page missing from `doc.pages` counts as
// deleted.
bool page_listed(const Document& doc, NodeId page) { return std::ranges::find(doc.pages, page) != doc.pages.end(); }

}  // namespace

// The threads last listed, with the document version and the request they answer. It holds that
// version, so the tab cannot write it in place (another document, or any write, is another pointer)
// and the threads stay where they are. Only the search is kept: a whole answer's value is about five
// times its text in memory, and a copy of it still costs some 70 % of building it.
struct CommentListCache {
    DocPtr doc;
    std::string request;
    // Bare pointers into the comments of `doc`: they are good only while that version is held, so
    // the two must be replaced together.
    std::vector<const Comment*> threads;
};

// Spaces around the word and its case are ignored: " Mine " is found at position 3 and becomes
// CommentFilterKind::mine.
std::optional<CommentFilterKind> cmd_comment_filter_parse(std::string_view text) {
    const std::string_view t = ascii_trim(text);
    for (std::size_t i = 0; i < std::size(kFilterWords); ++i)
        if (ascii_iequal(t, kFilterWords[i])) return static_cast<CommentFilterKind>(i);
    return std::nullopt;
}

std::optional<CommentSort> cmd_comment_sort_parse(std::string_view text) {
    const std::string_view t = ascii_trim(text);
    if (ascii_iequal(t, "date")) return CommentSort::date;
    if (ascii_iequal(t, "page")) return CommentSort::page;
    return std::nullopt;
}

std::string_view cmd_comment_filter_word(CommentFilterKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    // A value outside the table reads as "all" instead of running past the end; a negative one
    // turns into a huge index and is caught by the same test.
    return i < std::size(kFilterWords) ? kFilterWords[i] : kFilterWords[0];
}

// Starts from the opening message, so a thread without replies has a time too, and takes the
// maximum, so the order of the replies doesn't matter. Edit times are not read: a thread of 10000
// with a reply of 30000 gives 30000, whatever is edited later.
std::uint64_t proto_comment_last_activity(const Comment& thread) {
    std::uint64_t t = thread.message.created;
    for (const Message& m : thread.replies) t = std::max(t, m.created);
    return t;
}

std::vector<const Comment*> proto_comment_list(const Document& doc, const CommentFilter& filter, std::string_view user,
                                               std::span<const std::string> also_mine) {
    LowerSearch query(filter.query);
    std::unordered_map<NodeId, std::size_t> page_pos;
    page_pos.reserve(doc.pages.size());
    // The page's position in the document is the sort key, not its id. Should an id occur twice,
    // try_emplace keeps the first position.
    for (std::size_t i = 0; i < doc.pages.size(); ++i) page_pos.try_emplace(doc.pages[i], i);
    // Sort keys are taken once per thread, never inside the comparison.
    struct Row {
        std::size_t page = 0;
        std::uint64_t activity = 0;
        const Comment* thread = nullptr;
    };
    std::vector<Row> rows;
    for (const Comment& c : *doc.comments) {
        const auto pos = page_pos.find(c.page);
        // Threads on a page that is no longer listed are left out whatever the filter, even under
        // "all".
        if (pos == page_pos.end()) continue;
        if (filter.page && c.page != *filter.page) continue;
        // The plain tests come first, so threads they drop never cost a frame lookup or a text
        // search.
        if (!proto_comment_filter_match(filter.kind, c, user, also_mine)) continue;
        // The frame is looked for once, and only when the frame filter or the search needs it.
        std::optional<std::optional<NodeId>> frame;
        // The outer optional says whether the lookup was made, the inner one whether it found a
        // frame. With a single optional, a thread without a frame would be looked up again at each
        // call.
        const auto frame_of = [&] {
            if (!frame) frame = proto_comment_frame(doc, c);
            return *frame;
        };
        // A thread without a frame differs from any frame asked for, so it is dropped here.
        if (filter.frame && frame_of() != filter.frame) continue;
        if (!query.empty() && !query.in(c)) {
            // When no message or author matches, the name of the thread's frame still can: "login"
            // finds a thread in the frame "Login form" though nobody wrote the word. Without a
            // frame, or with an id that has no node, the thread is dropped.
            const Node* f = frame_of() ? doc_node(doc, *frame_of()) : nullptr;
            if (!f || !query.in(f->name)) continue;
        }
        rows.push_back({pos->second, proto_comment_last_activity(c), &c});
    }
    const bool by_page = filter.sort == CommentSort::page;
    // Latest activity comes first, and between equal times the higher id. By page, the page
    // position decides before both: a thread on page 0 active at 100 goes before one on page 1
    // active at 900, while by date it goes after it.
    std::ranges::stable_sort(rows, [by_page](const Row& a, const Row& b) {
        if (by_page && a.page != b.page) return a.page < b.page;
        if (a.activity != b.activity) return a.activity > b.activity;
        return a.thread->id > b.thread->id;
    });
    std::vector<const Comment*> out;
    out.reserve(rows.size());
    for (const Row& r : rows) out.push_back(r.thread);
    return out;
}

namespace {

// Opens a thread: its page, the view by `view` ("fit", "center", "keep"), read by the user, and the
// interface's "comment.open".
CmdResult open_thread(const CmdCtx& ctx, std::uint64_t id, std::string_view view, const std::string& user) {
    // The name is fixed, so a refusal met while stepping with comment.next is also reported under
    // comment.open.
    constexpr std::string_view kCmd = "comment.open";
    Engine& e = ctx.engine;
    DocTab* tab = ctx.tab;
    const Document& doc = *tab->document;
    const auto& list = *doc.comments;
    const auto it = std::ranges::find(list, id, &Comment::id);
    if (it == list.end()) return std::unexpected(cmd_error_owned(kCmd, fmt::format("no comment {}", id)));
    if (!page_listed(doc, it->page))
        return std::unexpected(cmd_error_owned(kCmd, fmt::format("comment {} is on a deleted page", id)));
    const Point pin = doc_comment_world_pos(*it, doc);
    std::optional<Rect> box;
    if (auto frame = proto_comment_frame(doc, *it)) box = doc_node_world_bounds(doc, *frame);
    // Must be noted before the page is opened, because the view choice below depends on whether
    // the page changed.
    const bool switched = it->page != tab->page;
    if (switched) cmd_page_open(*tab, it->page);
    Viewport& vp = tab->viewport;
    const auto centre_on_pin = [&] {
        // A pin with a NaN or infinite coordinate leaves the view's centre alone rather than
        // passing that value on to the viewport.
        if (std::isfinite(pin.x) && std::isfinite(pin.y)) {
            vp.cx = pin.x;
            vp.cy = pin.y;
        }
    };
    if (view == "fit") {
        if (box) {
            // The pin may lie outside its frame, so the box grows to take it in: a frame from 100
            // to 300 with a pin at 320 becomes 100 to 320. The box's side is the first argument of
            // min and max, so a NaN pin loses the comparison and the box stays.
            Rect r = *box;
            r.x0 = std::min(r.x0, pin.x);
            r.y0 = std::min(r.y0, pin.y);
            r.x1 = std::max(r.x1, pin.x);
            r.y1 = std::max(r.y1, pin.y);
            engine_viewport_fit_rect(vp, r, 1);
        } else {
            // Without a frame there is nothing to fit, so the zoom is raised to at least 1 and the
            // pin centred: 0.25 becomes 1, while 3 stays 3.
            engine_viewport_zoom_at(vp, std::max(vp.zoom, 1.0), vp.cx, vp.cy);
            centre_on_pin();
        }
    } else if (view == "center" || switched) {
        // "keep" gets here only after a page switch, where the old position says nothing about the
        // new page. On the same page it moves nothing.
        centre_on_pin();
    }
    const std::size_t index = cmd_comment_index(*tab->document, id);
    const Comment& now = tab->document->comments->at(index);
    // Written only when there is a reader list and the user is not in it. Taking the document for
    // writing without need could make a new version, and the lists and texts kept for the old one
    // would no longer be used.
    if (now.read_by && std::ranges::find(*now.read_by, user) == now.read_by->end())
        doc_comment_set_read(doc_mut(*tab).comments.mut().at(index), user, true);
    Json effect = Json::object();
    effect["id"] = id;
    engine_push_effect(e, "comment.open", std::move(effect));
    // The read mark may have put another version in the tab, so the answer is built from the tab's
    // present document and not from `doc`.
    const Document& after = *tab->document;
    return thread_json(after, after.comments->at(index), user);
}

}  // namespace

// The answer leaves either as text written directly or as a Json value. Both ways use the same
// threads and the same "comments" key, so a change to the shape of one has to be made in the
// other.
CmdResult cmd_comment_list(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "comment.list";
    const CommentActor actor = cmd_comment_actor(ctx, args);
    const std::string& user = actor.name;
    auto f = list_filter(kCmd, *ctx.tab, args);
    if (!f) return std::unexpected(f.error());
    const DocPtr& version = ctx.tab->document;
    const auto id_text = [](std::optional<NodeId> id) { return id ? fmt::format("{}", *id) : std::string("-"); };
    // Every input of the answer besides the document. The texts come last, the query's length first,
    // so no two requests read alike.
    std::string request = fmt::format("{} {} {} {} {}:{}", id_text(f->page), id_text(f->frame), static_cast<int>(f->kind),
                                      static_cast<int>(f->sort), f->query.size(), f->query);
    // The lengths keep lists of names apart: "ab" and "c" give "2:ab1:c", while "a" and "bc" give
    // "1:a2:bc".
    for (const std::string& name : actor.owns) fmt::format_to(std::back_inserter(request), "{}:{}", name.size(), name);
    // The threads listed, the search kept for the version and request.
    const auto threads_of = [&] {
        // A batch's steps edit their tab's copy in place: holding it would make each step copy it.
        const bool keep = !ctx.engine.in_batch() && ctx.engine.context().caches();
        CommentListCache* cache = keep ? &ctx.engine.context().caches()->comment_list.get() : nullptr;
        if (!cache) return proto_comment_list(*version, *f, user, actor.owns);
        if (cache->doc != version || cache->request != request) {
            // The search runs before any field changes, so if it throws, the old version, request
            // and threads still belong together.
            cache->threads = proto_comment_list(*version, *f, user, actor.owns);
            cache->doc = version;
            cache->request = request;
        }
        return cache->threads;
    };
    const Document& doc = *version;
    if (reply_text_wanted(ctx.engine, kCmd, args)) {
        // Nobody reads it: neither the search nor the answer is needed.
        if (reply_text_dropped(ctx.engine)) return Json();
        // Written straight from the threads: a value per thread would cost more than its text.
        SharedText text = reply_text_find(ctx.engine, kCmd, version, request);
        if (!text) {
            const std::vector<const Comment*> threads = threads_of();
            // Room for the whole text at once: growing it by doubling copies it about twice over.
            std::size_t guess = 32;
            // Only a reservation: a low guess costs a regrowth and nothing else. A thread with 20
            // bytes of text, a 3-byte author and one reply of 5 and 3 bytes gives 32 + 423 + 108 =
            // 563.
            for (const Comment* c : threads) {
                guess += 400 + c->message.text.size() + c->message.author.size();
                for (const Message& r : c->replies) guess += 100 + r.text.size() + r.author.size();
            }
            std::string written;
            written.reserve(guess);
            // Appending reports success each time, which is why the result of finish() can be
            // dropped. The sink holds `written` by reference, so the string may be moved away only
            // after finish().
            JsonSink sink([&written](std::string_view bytes) -> std::expected<void, std::string> {
                written.append(bytes);
                return {};
            });
            JsonFrame out = JsonFrame::object(sink);
            out.plain_key("comments");
            JsonFrame list = JsonFrame::array(sink, threads.empty());
            for (const Comment* c : threads) cmd_comment_thread_write(list.element(), doc, *c, user, proto_comment_frame(doc, *c));
            list.close();
            out.close();
            (void)sink.finish();
            text = reply_text_keep_written(ctx.engine, kCmd, version, request, std::move(written));
        }
        // The answer travels as this text; the empty value returned next is not the answer.
        reply_text_hand_over(ctx.engine, std::move(text));
        return Json();
    }
    const std::vector<const Comment*> threads = threads_of();
    Json out = Json::object();
    // A reference into `out`, so no further key is added to `out` while it is in use.
    Json& list = out["comments"] = Json::array();
    list.get_ref<Json::array_t&>().reserve(threads.size());
    for (const Comment* c : threads) list.push_back(thread_json(doc, *c, user));
    return out;
}

CmdResult cmd_comment_next(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "comment.next";
    // Only a negative `dir` steps back; zero, a positive number or none at all steps forward.
    const auto dir_value = cmd_arg_number_opt(args, "dir");
    const bool back = dir_value && *dir_value < 0;
    const CommentActor actor = cmd_comment_actor(ctx, args);
    auto threads = listed(kCmd, *ctx.tab, args, actor);
    if (!threads) return std::unexpected(threads.error());
    // The ids are copied because opening a thread may write the document that the pointers lead
    // into.
    std::vector<std::uint64_t> ids;
    ids.reserve(threads->size());
    for (const Comment* c : *threads) ids.push_back(c->id);
    if (ids.empty()) return std::unexpected(cmd_error(kCmd, "no comments in the list"));
    // The start when `id` is missing or not in this list: the first thread going forward, the last
    // going back.
    std::size_t pick = back ? ids.size() - 1 : 0;
    if (auto from = cmd_arg_node_id_opt(args, "id")) {
        if (auto it = std::ranges::find(ids, *from); it != ids.end()) {
            const auto j = static_cast<std::size_t>(it - ids.begin());
            // Steps stop at the ends and don't wrap. In 9, 7, 4, forward from 7 is 4 and from 4
            // stays 4; back from 9 stays 9. The test for 0 is needed because j is unsigned and j -
            // 1 would wrap.
            pick = back ? (j == 0 ? 0 : j - 1) : std::min(j + 1, ids.size() - 1);
        }
    }
    return open_thread(ctx, ids[pick], "center", actor.name);
}

CmdResult cmd_comment_open(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "comment.open";
    auto id = cmd_comment_thread_id(kCmd, ctx, args);
    if (!id) return std::unexpected(id.error());
    const std::string view = cmd_arg_str_opt(args, "view").value_or("fit");
    // open_thread doesn't check the word itself and would treat an unknown one like "keep", so it
    // has to be refused here. A bad thread id is reported before a bad view.
    if (view != "fit" && view != "center" && view != "keep")
        return std::unexpected(cmd_error(kCmd, "`view` must be fit, center or keep"));
    return open_thread(ctx, *id, view, cmd_comment_author(ctx, args));
}

CmdResult cmd_comment_zoom(const CmdCtx& ctx, const Json& args) {
    const Document& doc = *ctx.tab->document;
    std::vector<Point> points;
    // Missing `ids`, a value that is no array and ids that match nothing all leave `points` empty
    // and share one refusal.
    if (const Json* ids = cmd_arg_value_opt(args, "ids"); ids && ids->is_array()) {
        for (const Json& v : *ids) {
            std::optional<std::uint64_t> id;
            // A Json integer may be held signed or unsigned, so both are read. Negative numbers,
            // fractions and strings are skipped, not refused.
            if (v.is_number_unsigned()) id = v.get<std::uint64_t>();
            else if (v.is_number_integer() && v.get<std::int64_t>() >= 0) id = static_cast<std::uint64_t>(v.get<std::int64_t>());
            if (!id) continue;
            for (const Comment& c : *doc.comments)
                if (c.id == *id && c.page == ctx.tab->page) points.push_back(doc_comment_world_pos(c, doc));
        }
    }
    if (points.empty()) return std::unexpected(cmd_error("comment.zoom", "`ids` names no comment on this page"));
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Starts inside out, so the first point sets both sides: pins at x 10 and 40 give 10 to 40, a
    // single pin a box without size.
    Rect box{kInf, kInf, -kInf, -kInf};
    for (const Point& p : points) {
        // Each axis is tested on its own, so a pin with a NaN x still counts for y.
        if (!std::isnan(p.x)) {
            box.x0 = std::min(box.x0, p.x);
            box.x1 = std::max(box.x1, p.x);
        }
        if (!std::isnan(p.y)) {
            box.y0 = std::min(box.y0, p.y);
            box.y1 = std::max(box.y1, p.y);
        }
    }
    Viewport& vp = ctx.tab->viewport;
    // Read before the fit, which overwrites the zoom.
    const double before = vp.zoom;
    engine_viewport_fit_rect(vp, box, kZoomMax);
    // The command at least doubles the zoom, within the limits. From 1, a fit that gives 1.5 is
    // raised to 2 around the fitted centre, while one that gives 3 stays.
    if (vp.zoom < 2 * before) engine_viewport_zoom_at(vp, std::clamp(2 * before, kZoomMin, kZoomMax), vp.cx, vp.cy);
    Json out = Json::object();
    // JSON has no infinity or NaN, so a zoom that is not finite is answered as null.
    out["zoom"] = std::isfinite(vp.zoom) ? Json(vp.zoom) : Json(nullptr);
    return out;
}

CmdResult cmd_comment_link_cmd(const CmdCtx& ctx, const Json& args) {
    auto id = cmd_comment_thread_id("comment.link", ctx, args);
    if (!id) return std::unexpected(id.error());
    Json out = Json::object();
    // Built afresh from the id, so however the thread was named, the link comes back in one
    // spelling.
    out["link"] = cmd_comment_link(*id);
    return out;
}

CmdResult cmd_comment_people(const CmdCtx& ctx, const Json&) {
    Json out = Json::object();
    out["people"] = doc_comment_people(*ctx.tab->document);
    // Taken from the preferences and not from an acting author; a blank name reads as "You".
    const std::string_view you = unicode_trim(ctx.engine.prefs().user_name);
    out["you"] = you.empty() ? std::string("You") : std::string(you);
    return out;
}

}  // namespace zelto
