// Every command that edits, with a few hostile values for each argument its help names: an accepted
// command leaves a document that can still be saved, and a value that the command neither refuses
// nor acts on (a success that changed nothing where the row's plain run makes an edit) fails the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "core/arg_keys.hpp"
#include "core/tests/catalogue_sweep.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto {
namespace {

using test::args_of;

// The few values tried for every key: too large, past an index, below zero, of the wrong kind.
std::vector<std::pair<const char*, Json>> hostile_values() {
    return {
        {"1e308", Json(1e308)},
        {"2^31", Json(2147483648.0)},
        {"-1", Json(-1)},
        {"a word", Json("Banana")},
        {"true", Json(true)},
        {"an empty array", Json::array()},
        {"an array of a word", Json::array({"a"})},
    };
}

// The first three are numbers: a row whose plain run edits nothing is tried with those only, for
// what they might leave unsaveable.
constexpr std::size_t kNumbers = 3;

// Arguments ("row key") whose success without a change is what they promise for the value: a number
// clamped to the value the layer already has, a state the layer is already in.
bool quiet(std::string_view row, std::string_view key) {
    static const std::set<std::string, std::less<>> args{
        "vector.edit.cornerRadius radius",  // below 0 is 0, the points' radius
        "object.toggleVisible visible",     // a number or true: shown, as the layers are
        "text.paragraphIndent indent",      // below 0 is 0, the text's own
        "text.paragraphSpacing spacing",    // below 0 is 0, the text's own
    };
    return args.contains(fmt::format("{} {}", row, key));
}

// The sweep's engine: the plain layers with lists to index into, some selected, and the editing mode
// a row of vector or text editing works in.
struct SweepEngine {
    test::Layers l;
    Engine e;
    std::string mode;
    explicit SweepEngine(std::string_view row) : e(test::layers_engine(l)), mode(mode_of(row)) {
        const Json on_rect = args_of({{"ids", test::ids({l.rect})}});
        for (const char* cmd : {"fill.add", "effect.add", "export.add", "stroke.add"}) run(cmd, on_rect);
        run("grid.add", args_of({{"ids", test::ids({l.frame})}}));
        engine_set_selection(e, {l.rect, l.text, l.vector});
        if (mode == "vector") {
            run("vector.edit.begin", args_of({{"id", l.vector}}));
            run("vector.edit.select", args_of({{"vertices", Json::array({0, 1, 2})}}));
        } else if (mode == "text") {
            run("text.edit.begin", args_of({{"id", l.text}, {"caret", 2}}));
        }
    }
    static std::string mode_of(std::string_view row) {
        if (row.starts_with("vector.edit.")) return "vector";
        if (row.starts_with("text.edit.") || row.starts_with("text.list")) return "text";
        return "";
    }
    void run(std::string_view cmd, const Json& args) {
        if (auto r = e.execute(cmd, args); !r) throw std::runtime_error(fmt::format("{}: {}", cmd, cmd_error_fmt(r.error())));
    }
    DocTab* tab() { return engine_current_tab(e); }
    bool in_mode() {
        const DocTab* t = tab();
        if (!t) return false;
        if (mode == "vector") return t->vector_edit.has_value();
        if (mode == "text") return t->text_edit.has_value();
        return true;
    }
};

struct Outcome {
    bool ok = false;
    bool changed = false;
    std::string error;
};

TEST(CatalogueSweep, AcceptedCommandsLeaveASaveableDocumentAndHostileValuesNeverPassSilently) {
    const test::WorkInTempDir scratch("zelto-catalogue-sweep");
    auto values = hostile_values();
    std::size_t runs = 0, rows = 0, expecting = 0, rebuilt = 0;
    for (const CommandSpec& row : engine_commands()) {
        if (!row.mutates || row.policy.repeats_last_command) continue;
        ++rows;
        auto engine = std::make_unique<SweepEngine>(row.id);
        // One run from the engine's state, which is then put back (undone, or the engine built anew).
        const auto attempt = [&](const Json& args, const std::string& label) {
            if (!engine->in_mode() || !engine->tab()) engine = std::make_unique<SweepEngine>(row.id);
            DocTab* tab = engine->tab();
            const DocPtr start = tab->document;
            const std::uint64_t tab_id = tab->id;
            const std::size_t depth = tab->undo.size();
            const std::size_t tabs = engine->e.tabs().size();
            const std::optional<VectorEditSession> session =
                tab->vector_edit ? std::optional<VectorEditSession>(*tab->vector_edit) : std::nullopt;
            const auto caret = tab->text_edit ? std::pair{tab->text_edit->anchor, tab->text_edit->caret} : std::pair<std::size_t, std::size_t>{};
            const std::vector<NodeId> selection = tab->selection;
            const auto r = engine->e.execute(row.id, args);
            engine->e.trim_effects(0);
            ++runs;
            Outcome out;
            out.ok = r.has_value();
            if (!r) out.error = cmd_error_fmt(r.error());
            DocTab* after = engine->e.tab_by_id(tab_id);
            if (after && !engine_document_eq(*start, *after->document)) {
                out.changed = true;
                if (out.ok)
                    if (auto saved = file_save_native(*after->document, std::nullopt, {}, {}); !saved)
                        ADD_FAILURE() << label << ": accepted, and then the document can't be saved: "
                                      << format_error_display(saved.error());
            }
            for (const DocTab& t : engine->e.tabs())
                if (t.id != tab_id && out.ok)
                    if (auto saved = file_save_native(*t.document, std::nullopt, {}, {}); !saved)
                        ADD_FAILURE() << label << ": accepted, and then a tab's document can't be saved: "
                                      << format_error_display(saved.error());
            // Back to where the run began.
            bool back = after && engine->e.tabs().size() == tabs && engine->tab() == after;
            while (back && after->undo.size() > depth)
                back = engine_undo(engine->e, *after).value_or(false);
            // Undo keeps neither the selection nor an editing session's own: the selection is put back,
            // and a run that moved a session starts the next from a fresh engine.
            if (back && after->selection != selection) engine_set_selection(engine->e, selection);
            if (!back || after->undo.size() != depth || !engine_document_eq(*start, *after->document) || (after->vector_edit ? std::optional<VectorEditSession>(*after->vector_edit) : std::nullopt) != session ||
                (after->text_edit ? std::pair{after->text_edit->anchor, after->text_edit->caret} : std::pair<std::size_t, std::size_t>{}) != caret)
            {
                engine = std::make_unique<SweepEngine>(row.id);
                ++rebuilt;
            }
            return out;
        };
        Json base = test::row_extra(row.id);
        test::fill_row_args(row, engine->l, base);
        const Outcome plain = attempt(base, std::string(row.id));
        const bool edit_expected = plain.ok && plain.changed;
        if (edit_expected) ++expecting;
        for (const std::string& key : test::help_keys(row.args_help)) {
            // Rasterizing at the largest scale each huge value clamps to took most of the sweep's time.
            if (key == "id" || (row.id == std::string_view("object.rasterize") && key == "scale")) continue;
            for (std::size_t v = 0; v < (edit_expected ? values.size() : kNumbers); ++v) {
                const auto& [name, value] = values[v];
                Json args = base;
                args[key] = value;
                const std::string label = fmt::format("{} with `{}` {}", row.id, key, name);
                const Outcome got = attempt(args, label);
                if (edit_expected && got.ok && !got.changed && !quiet(row.id, key))
                    ADD_FAILURE() << label << ": a success that changed nothing (the plain run edits)";
            }
        }

    }
    EXPECT_GT(expecting, rows / 3) << "too few rows edit from the fixture for the check to mean much";
    EXPECT_GT(runs, 2'000u);
    std::printf("%zu runs over %zu rows (%zu whose plain run edits), %zu fresh engines\n", runs, rows, expecting, rebuilt);
}


// What one run did: its answer, or its refusal, and the document and selection it left.
struct RunState {
    bool ok = false;
    Json result;
    std::string error;
    CmdError::Kind kind = CmdError::Kind::Message;
    DocPtr doc;
    std::vector<NodeId> selection;
    std::size_t tabs = 0;
};

// One run of `row` from a fresh sweep engine.
RunState run_fresh(const CommandSpec& row, const Json& args) {
    SweepEngine engine(row.id);
    const auto r = engine.e.execute(row.id, args);
    engine.e.trim_effects(0);
    RunState out;
    out.ok = r.has_value();
    if (r) out.result = *r;
    else out.error = cmd_error_fmt(r.error()), out.kind = r.error().kind;
    if (const DocTab* tab = engine.tab()) out.doc = tab->document, out.selection = tab->selection;
    out.tabs = engine.e.tabs().size();
    return out;
}

// Keys close to a declared one as a hurried caller writes them: another letter case, a space after,
// a Cyrillic letter that looks Latin; and one that is no key at all.
std::vector<std::string> misspelt(std::string_view key) {
    std::vector<std::string> out;
    std::string cased(key);
    for (char& c : cased)
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
            break;
        }
    if (cased != key) out.push_back(cased);
    out.push_back(std::string(key) + " ");
    std::string cyrillic(key);
    if (const auto at = cyrillic.find('a'); at != std::string::npos) cyrillic.replace(at, 1, "\xD0\xB0");
    else cyrillic += "\xD0\xB0";
    out.push_back(cyrillic);
    return out;
}

TEST(CatalogueSweep, UnknownAndMisspeltKeysAreRefusedNamingTheKey) {
    const test::WorkInTempDir scratch("zelto-catalogue-keys");
    for (const CommandSpec& row : engine_commands()) {
        // A row whose help lists no keys (a list of properties) refuses an unknown one its own way.
        const auto declared = cmd_declared_keys(row.args_help).value_or(std::vector<std::string_view>{});
        auto fixture = std::make_unique<SweepEngine>(row.id);
        Json base = test::row_extra(row.id);
        test::fill_row_args(row, fixture->l, base);
        // A key that is no slip from a declared one is refused before the run, whatever the run would do;
        // for a row that declares none, once the run finds nothing read it, which a run that fails never
        // gets to.
        std::vector<std::string> keys;
        if (cmd_declared_keys(row.args_help) || run_fresh(row, base).ok) keys.emplace_back("zzNoSuchKey");
        for (std::string_view k : declared)
            for (std::string& m : misspelt(k))
                if (std::ranges::find(declared, m) == declared.end()) keys.push_back(std::move(m));
        for (const std::string& key : keys) {
            if (!fixture->in_mode() || !fixture->tab()) fixture = std::make_unique<SweepEngine>(row.id);
            Json args = base;
            args[key] = 1;
            const DocPtr before = fixture->tab()->document;
            const auto selection = fixture->tab()->selection;
            const std::size_t effects = fixture->e.effects().size(), tabs = fixture->e.tabs().size();
            const auto r = fixture->e.execute(row.id, args);
            // Refused before the run: nothing asked of the interface, no tab opened or closed.
            if (!r && cmd_declared_keys(row.args_help)) {
                EXPECT_EQ(fixture->e.effects().size(), effects) << row.id << " with the key " << key;
                EXPECT_EQ(fixture->e.tabs().size(), tabs) << row.id << " with the key " << key;
            }
            fixture->e.trim_effects(0);
            const std::string shown = key.find(' ') == std::string::npos ? "`" + key + "`" : "`\"" + key + "\"`";
            if (r) {
                ADD_FAILURE() << row.id << " with the key " << shown << ": accepted";
                fixture = std::make_unique<SweepEngine>(row.id);
                continue;
            }
            EXPECT_EQ(r.error().kind, CmdError::Kind::InvalidParams) << row.id << ": " << cmd_error_fmt(r.error());
            EXPECT_NE(cmd_error_fmt(r.error()).find(declared.empty() ? key : "unknown key " + shown), std::string::npos)
                << row.id << ": " << cmd_error_fmt(r.error());
            ASSERT_NE(fixture->tab(), nullptr) << row.id;
            EXPECT_EQ(fixture->tab()->document, before) << row.id << " with the key " << shown;
            EXPECT_EQ(fixture->tab()->selection, selection) << row.id << " with the key " << shown;
        }
    }
}

// Values a caller sends by mistake, which the commands once ran on as their default or passed over:
// each is refused naming its key, before or instead of any change.
TEST(CatalogueSweep, AWrongValueOrKeyIsRefusedNamingItAndChangesNothing) {
    const test::WorkInTempDir scratch("zelto-catalogue-wrong");
    struct Case {
        const char* command;
        const char* args;  // "$rect" and "$frame" name the fixture's layers
        const char* refusal;
    };
    for (const Case& c : std::to_array<Case>({
             {"transform.move", R"({"ids": ["$rect"], "dx": "/dev/null", "dy": 0})", "`dx` must be a number"},
             {"transform.moveTo", R"({"ids": ["$rect"], "x": "Banana"})", "`x` must be a number"},
             {"edit.duplicate", R"({"ids": ["$rect"], "dx": [1]})", "`dx` must be a number"},
             {"distribute.horizontal", R"({"ids": ["$rect", "$frame"], "spacing": "wide"})", "`spacing` must be a number"},
             {"guide.add", R"({"vertical": true, "offset": 10, "frame": "Banana"})", "`frame` must be a node id"},
             {"guide.clear", R"({"frame": "Banana"})", "`frame` must be a node id"},
             {"effect.add", R"({"ids": ["$rect"], "type": []})", "`type` must be a string"},
             {"node.reorder", R"({"id": "$rect", "index": -1})", "`index` out of range"},
             {"select.set", R"({"ids": [2.5]})", "`ids` must be an array of node ids (item 0 is not one)"},
             {"arrange.tidy", R"({"ids": ["x"], "spacing": 5})", "`ids` must be an array of node ids (item 0 is not one)"},
             {"transform.move", R"({"ids": "$rect", "dx": 5})", "`ids` must be an array of node ids"},
             {"node.create", R"({"type": "rectangle", "select": "x/y"})", "`select` must be true or false"},
             {"transform.move", R"({"ids": ["$rect"], "dX": 5})", "unknown key `dX` (did you mean `dx`?)"},
             {"transform.move", R"({"ids": ["$rect"], "dx ": 5})", "unknown key `\"dx \"` (did you mean `dx`?)"},
             {"transform.move", "{\"ids\": [\"$rect\"], \"d\xD0\xB0\": 5}", "unknown key `d\xD0\xB0` (did you mean `dx`?)"},
             {"transform.move", R"({"ids": ["$rect"], "dx": 5, "zz": 1})", "unknown key `zz`"},
             {"vector.edit.erase", R"({"radius": -1, "points": [[300, 0]]})", "`radius` must be above 0"},
         })) {
        SweepEngine engine(c.command);
        std::string text = c.args;
        for (const auto& [name, id] : {std::pair{"\"$rect\"", engine.l.rect}, std::pair{"\"$frame\"", engine.l.frame}})
            for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name))
                text.replace(at, std::strlen(name), std::to_string(id));
        const Json args = json_parse(text);
        const DocPtr before = engine.tab()->document;
        const auto selection = engine.tab()->selection;
        const std::size_t effects = engine.e.effects().size();
        const std::size_t depth = engine.tab()->undo.size();
        const auto r = engine.e.execute(c.command, args);
        ASSERT_FALSE(r) << c.command << " " << text;
        EXPECT_EQ(cmd_error_fmt(r.error()), fmt::format("invalid parameters for `{}`: {}", c.command, c.refusal)) << text;
        EXPECT_EQ(engine.tab()->document, before) << c.command << " " << text;
        EXPECT_EQ(engine.tab()->selection, selection) << c.command << " " << text;
        EXPECT_EQ(engine.e.effects().size(), effects) << c.command << " " << text;
        EXPECT_EQ(engine.tab()->undo.size(), depth) << c.command << " " << text;
    }
}

}  // namespace
}  // namespace zelto
