// The variable picker over a loaded library (through the library cache's stand-in): which groups and
// rows each kind of request lists, the headers of library groups, and the command a choice runs; the
// prototype kinds list no library variable and hand their choice to the interactions editor.
#include <gtest/gtest.h>

#include <imgui.h>

#include "panels/right/design/section_frames.hpp"
#include "variables/kit_library.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/library.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

VariablePickerState request(VarPickerKind kind, std::vector<NodeId> ids, std::string first, std::string second,
                            std::uint8_t type) {
    VariablePickerState r;
    r.kind = kind;
    r.ids = std::move(ids);
    r.first = std::move(first);
    r.second = std::move(second);
    r.type = type;
    return r;
}

struct VariablePickerFrames : test::SectionFrames {
    zelto::test::TempDir dir;
    test::LibraryCacheFill fill{ui.engine};
    NodeId rect = 0;
    std::string brand, primary, gap, mode;

    void SetUp() override {
        SectionFrames::SetUp();
        rect = add(RectangleKind{}, 0, 0, 40, 40);
        brand = run("variable.createCollection", Json{{"name", "Brand"}, {"modes", Json::array({"Mode 1"})}})["id"];
        mode = tab().document->variables->collections[0].modes[0].id;
        primary = run("variable.create", Json{{"collection", brand}, {"name", "Primary"}, {"type", "color"}})["id"];
        gap = run("variable.create", Json{{"collection", brand}, {"name", "Gap"}, {"type", "number"}})["id"];
        Document& d = doc_mut(tab());
        test::kit_load(fill, d, dir.path);
        Libraries& libs = doc_libraries_make_mut(d);
        // A copy of Accent the file imported: offered through the library, not as the file's own.
        Variables& vars = d.variables.mut();
        Variable copy = vars.variables[0];
        copy.id = "copy-accent";
        copy.name = "Imported accent";
        vars.variables.push_back(copy);
        libs.variables.push_back(ImportedRecord{"kit", "k-accent", "copy-accent", 1});
        started();
    }
    Json run(std::string_view id, Json args) {
        auto r = ui.engine.execute(id, std::move(args));
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? std::string() : cmd_error_fmt(r.error()));
        return r ? *r : Json();
    }
    void open(VariablePickerState req) {
        req.x = 100;
        req.y = 100;
        ui_var_picker_open(ctx, std::move(req));
        frame();
        frame();
    }
    void escape() {
        frame(std::nullopt, false, {zelto::test::key("Escape")});
        frame();
    }
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const char* l : {"Brand", "Primary", "Gap", "Imported accent", "Kit · Colours", "Accent", "Secret", "Wip", "Draft"})
            if (find(l)) out.emplace_back(l);
        return out;
    }
};

TEST_F(VariablePickerFrames, EachKindListsItsGroupsLibrariesAfterTheFilesOwn) {
    const auto color = static_cast<std::uint8_t>(VariableType::color);
    struct Case {
        const char* what;
        VariablePickerState req;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"a fill", request(VarPickerKind::NodeField, {rect}, {}, "fills/0/color", color),
         {"Brand", "Primary", "Kit · Colours", "Accent"}},
        {"a style field", request(VarPickerKind::StyleField, {}, "S:1", "fills/0/color", color), {"Brand", "Primary"}},
        // The holder is never offered, so its group has nothing left and goes.
        {"an alias of Primary", request(VarPickerKind::AliasValue, {}, primary, mode, color), {"Kit · Colours", "Accent"}},
        {"a set-variable action", request(VarPickerKind::ProtoActionVariable, {}, {}, {}, kVarTypeAny),
         {"Brand", "Primary", "Gap"}},
        {"a condition's right side", request(VarPickerKind::ProtoConditionRight, {}, {}, {}, color), {"Brand", "Primary"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.req);
        EXPECT_EQ(shown(), c.want);
        if (find("Kit · Colours") && find("Brand")) {
            EXPECT_LT(at("Brand").y, at("Kit · Colours").y) << "the file's own groups come first";
        }
        escape();
    }
}

TEST_F(VariablePickerFrames, ALibraryChoiceRunsTheLibraryCommandsWithItsKey) {
    const auto color = static_cast<std::uint8_t>(VariableType::color);
    open(request(VarPickerKind::NodeField, {rect}, {}, "fills/0/color", color));
    // The library commands copy the kit's variable in from its file and bind or alias the copy.
    press("Accent");
    EXPECT_FALSE(var_picker_request(ctx).has_value());
    EXPECT_EQ(last().id, "library.bindVariable");
    EXPECT_EQ(args()["library"], "kit");
    EXPECT_EQ(args()["variable"], "k-accent");
    const std::string copy = tab().document->libraries->variables.back().local;
    EXPECT_EQ(doc_node(*tab().document, rect)->bound().at("fills/0/color"), copy);
    open(request(VarPickerKind::AliasValue, {}, primary, mode, color));
    press("Accent");
    EXPECT_EQ(last().id, "library.aliasVariable");
    EXPECT_EQ(args()["alias"], "k-accent");
    // A local row of the same request still aliases within the file.
    const std::string second =
        run("variable.create", Json{{"collection", brand}, {"name", "Second"}, {"type", "color"}})["id"];
    open(request(VarPickerKind::AliasValue, {}, primary, mode, color));
    press("Second");
    EXPECT_EQ(last().id, "variable.set");
    EXPECT_EQ(args(), (Json{{"variable", primary}, {"mode", mode}, {"value", {{"alias", second}}}}));
}

// With no group to show, the message says whether variables of the type exist at all: a library's
// count even for a request that may not list them, the file's copies of library variables do not.
TEST_F(VariablePickerFrames, TheEmptyMessageTellsNoneFitFromNoneExist) {
    const auto type = [](VariableType t) { return static_cast<std::uint8_t>(t); };
    struct Case {
        const char* what;
        VariablePickerState req;
        const char* search;
        const char* want;
    };
    const Case cases[] = {
        {"a colour search finding nothing", request(VarPickerKind::StyleField, {}, "S:1", "fills/0/color", type(VariableType::color)),
         "zzz", "No colour variables fit here."},
        {"no string at all", request(VarPickerKind::NodeField, {rect}, {}, "characters", type(VariableType::string)), "",
         "No string variables yet. Create them in Local variables."},
        {"no boolean at all", request(VarPickerKind::NodeField, {rect}, {}, "visible", type(VariableType::boolean)), "",
         "No boolean variables yet. Create them in Local variables."},
        {"any type, searched", request(VarPickerKind::ProtoActionVariable, {}, {}, {}, kVarTypeAny), "zzz",
         "No variables fit here."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_mem_set_string(ctx, ui_id(slot::kVariablePickerQuery), c.search);
        open(c.req);
        EXPECT_TRUE(find(c.want));
        escape();
    }
    // Only the library holds a colour now: a style field lists none of it, yet some exist.
    run("variable.delete", Json{{"variable", primary}});
    open(request(VarPickerKind::StyleField, {}, "S:1", "fills/0/color", type(VariableType::color)));
    EXPECT_EQ(shown(), std::vector<std::string>{});
    EXPECT_TRUE(find("No colour variables fit here."));
    escape();
    doc_libraries_make_mut(doc_mut(tab())).enabled.clear();
    open(request(VarPickerKind::StyleField, {}, "S:1", "fills/0/color", type(VariableType::color)));
    EXPECT_TRUE(find("No colour variables yet. Create them in Local variables."))
        << "the file's copy of a library variable counted as its own";
}

// A prototype choice closes the picker and reaches the interactions editor: the action it names takes
// the variable in one command; a target that addresses nothing, or a kind the editor never opens, runs
// nothing.
TEST_F(VariablePickerFrames, APrototypeChoiceReachesTheActionItNamesAndNothingElse) {
    Interaction i;
    i.actions.push_back(Action{ActionSetVariable{gap, Json(4), std::nullopt}});
    (*doc_node_mut(doc_mut(tab()), rect))->set_interactions({i});
    const auto set_variable = [&] {
        return std::get<ActionSetVariable>(doc_node(*tab().document, rect)->interactions()[0].actions[0].v);
    };
    const struct {
        VarPickerKind kind;
        ProtoPickTarget target;
        bool changes;
    } cases[] = {
        {VarPickerKind::ProtoOther, ProtoPickTarget{rect, 0, {0}, 0}, false},
        {VarPickerKind::ProtoConditionLeft, ProtoPickTarget{rect, 0, {0}, 0}, false},  // not a conditional
        {VarPickerKind::ProtoActionVariable, ProtoPickTarget{rect, 1, {0}, 0}, false},  // no such interaction
        {VarPickerKind::ProtoActionVariable, ProtoPickTarget{rect, 0, {0, 0}, 0}, false},  // even path
        {VarPickerKind::ProtoActionVariable, ProtoPickTarget{rect, 0, {0}, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        VariablePickerState req = request(c.kind, {}, {}, {}, kVarTypeAny);
        req.proto = c.target;
        open(req);
        EXPECT_FALSE(find("Accent")) << "a library variable listed for a prototype action";
        const std::size_t commands = engine_command_log(ui.engine).size();
        const DocPtr before = tab().document;
        press("Primary");
        EXPECT_FALSE(var_picker_request(ctx).has_value());
        if (!c.changes) {
            EXPECT_EQ(engine_command_log(ui.engine).size(), commands);
            EXPECT_EQ(tab().document, before);
            continue;
        }
        EXPECT_EQ(engine_command_log(ui.engine).size(), commands + 1);
        EXPECT_EQ(set_variable().variable, primary);
        EXPECT_FALSE(ui.status.has_value()) << ui.status->text;
    }
}

}  // namespace
}  // namespace zelto::shell
