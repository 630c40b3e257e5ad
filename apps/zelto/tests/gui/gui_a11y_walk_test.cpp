// Every control the keyboard can reach is known to a reader by its role and name: the tree a reader
// walks on the private accessibility bus, for the Design tab, the component panel, the colour popup,
// the variables window, the export dialog and the palette, lists none without them.
#include <optional>
#include <string>
#include <vector>

#include "a11y_listener.hpp"
#include "a11y_reader.hpp"
#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class ReaderWalk : public PanelWindow {
protected:
    // The focusable nodes of the program's tree without a role or a name, one line each.
    std::string unnamed() {
        const Found root = find_application(std::chrono::seconds(20));
        if (!root.node) return "no application on the bus";
        std::string out;
        for (const Found& f : find_all_under(root.node, [](AtspiAccessible* a) { return has_state(a, ATSPI_STATE_FOCUSABLE); })) {
            const AtspiRole role = atspi_accessible_get_role(f.node, nullptr);
            const std::string name = name_of(f.node);
            if (role != ATSPI_ROLE_INVALID && role != ATSPI_ROLE_UNKNOWN && !name.empty()) continue;
            gchar* role_text = atspi_accessible_get_role_name(f.node, nullptr);
            const auto r = window_rect_of(f.node);
            out += std::string(role_text ? role_text : "?") + " \"" + name + "\"";
            if (r) out += " at " + std::to_string(int(r->x0)) + "," + std::to_string(int(r->y0));
            out += "\n";
            g_free(role_text);
        }
        return out;
    }
    // A surface is checked once it shows: its tree is read a few frames after.
    void check(const char* surface, const std::string& shot) {
        app().await_frames(3);
        settle();
        EXPECT_EQ(unnamed(), "") << surface << ": controls without a role or a name";
        (void)app().screenshot(shot);
    }
    // Tab goes round the right panel once from its first control: each stop must be told to the reader
    // as a focus gained by a node with a role and a name. The stops that are not, one a line. The reader follows the focus events, as screen readers
    // do, instead of walking the whole tree at every stop.
    std::string tab_round(const char* surface) {
        Listener ear;
        ear.forget();
        // F6 at least once, so the reader is told where the focus starts even when it was in the panel.
        for (int i = 0; i < 6; ++i) {
            tap("F6");
            if (app().call("ui.inspect")["focus"]["region"] == "properties") break;
        }
        if (app().call("ui.inspect")["focus"]["region"] != "properties") return "F6 never reached the right panel";
        // The focus F6 gave is the last one told: each F6 pressed told one, and a fast program may still have
        // the last of them on the bus when the first is heard.
        std::optional<Heard> told;
        for (const Heard& h : ear.arrived())
            if (gained_focus(h)) told = h;
        std::string out, first;
        for (int step = 0; step < 150; ++step) {
            const std::string control = app().call("ui.inspect")["focus"]["control"].get<std::string>();
            std::string stop = "\"" + control + "\"";
            bool named = !control.empty();
            if (!told) {
                stop += " (no focus told)";
                named = false;
            } else {
                if (told->role == ATSPI_ROLE_INVALID || told->role == ATSPI_ROLE_UNKNOWN || told->source.empty()) named = false;
                stop += " " + role_name(told->role) + " \"" + told->source + "\"";
            }
            if (step == 0) first = stop;
            else if (stop == first) return out;
            if (!named) out += std::string(surface) + ": stop " + std::to_string(step) + " " + stop + "\n";
            tap("Tab");
            told.reset();
            for (const Heard& h : ear.through(gained_focus))
                if (gained_focus(h)) told = h;
        }
        return out + surface + ": Tab never came round\n";
    }
    static std::string role_name(AtspiRole role) {
        gchar* text = atspi_role_get_name(role);
        std::string out = text ? text : "?";
        g_free(text);
        return out;
    }
    void chord(std::initializer_list<const char*> held, const char* key) {
        for (const char* m : held) input_->key(m, true);
        tap(key);
        for (const char* m : held) input_->key(m, false);
        settle();
    }
};

TEST_F(ReaderWalk, NoReachableControlLacksARoleOrAName) {
    if (!started()) return;
    ASSERT_TRUE(input_->focus("Zelto"));

    // The Design tab of a selected rectangle.
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    (void)widget(Role::PushButton, "Color");
    check("the Design tab", "reader_walk_design");

    // The colour popup of its fill.
    open_fill_popup(fixture_["rect"]);
    if (HasFatalFailure()) return;
    (void)widget(Role::SpinButton, "");
    check("the colour popup", "reader_walk_color_popup");
    tap("Escape");
    settle();

    // The component panel of an instance with a variant and a text property.
    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 300}, {"width", 120},
                                                        {"height", 80}})["id"];
    const Json card = app().execute("component.create", Json{{"ids", {frame}}})["id"];
    app().execute("object.rename", Json{{"ids", {card}}, {"name", "Card"}});
    const Json set = app().execute("component.addProperty",
                                   Json{{"id", card}, {"name", "Size"}, {"type", "variant"}, {"default", "Small"}})["id"];
    app().execute("component.addVariant", Json{{"id", card}, {"property", "Size"}, {"value", "Large"}});
    for (const Json& prop : {Json{{"name", "Label"}, {"type", "text"}, {"default", "Buy"}},
                             Json{{"name", "Badge"}, {"type", "boolean"}, {"default", true}}}) {
        Json args = prop;
        args["id"] = set;
        EXPECT_FALSE(app().execute("component.addProperty", args).contains("error")) << prop.dump();
    }
    const Json inst = app().execute("instance.create", Json{{"component", card}, {"x", 500}, {"y", 300}})["id"];
    app().execute("select.set", Json{{"ids", {inst}}});
    (void)widget(Role::ComboBox, "Size");
    (void)widget(Role::Entry, "Label");
    check("the component panel", "reader_walk_component");

    // The variables window, from the rail.
    app().execute("select.set", Json{{"ids", Json::array()}});
    press(widget(Role::PageTab, "Variables"));
    (void)widget(Role::Dialog, "Local variables");
    check("the variables window", "reader_walk_variables");
    tap("Escape");
    settle();

    // The export dialog, by its shortcut.
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    settle();
    chord({"Control_L", "Shift_L"}, "e");
    (void)widget(Role::Dialog, "");
    check("the export dialog", "reader_walk_export");
    tap("Escape");
    settle();

    // The palette, by its shortcut.
    chord({"Control_L"}, "k");
    (void)widget(Role::Entry, "Search actions, layers and tools");
    check("the palette", "reader_walk_palette");
    tap("Escape");
    settle();
}

TEST_F(ReaderWalk, TabRoundTheRightPanelStopsOnlyAtNamedControls) {
    if (!started()) return;
    ASSERT_TRUE(input_->focus("Zelto"));
    app().execute("select.set", Json{{"ids", {fixture_["rect"]}}});
    (void)widget(Role::PushButton, "Color");
    EXPECT_EQ(tab_round("a rectangle"), "");
    (void)app().screenshot("reader_walk_tab_rectangle");

    const Json text = app().execute("node.create", Json{{"type", "text"}, {"x", 0}, {"y", 400}, {"characters", "Hi"}})["id"];
    app().execute("select.set", Json{{"ids", {text}}});
    settle();
    EXPECT_EQ(tab_round("a text"), "");
    (void)app().screenshot("reader_walk_tab_text");

    const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", 0}, {"y", 300}, {"width", 120},
                                                        {"height", 80}})["id"];
    const Json card = app().execute("component.create", Json{{"ids", {frame}}})["id"];
    app().execute("component.addProperty", Json{{"id", card}, {"name", "Size"}, {"type", "variant"}, {"default", "Small"}});
    app().execute("component.addVariant", Json{{"id", card}, {"property", "Size"}, {"value", "Large"}});
    const Json inst = app().execute("instance.create", Json{{"component", card}, {"x", 500}, {"y", 300}})["id"];
    app().execute("select.set", Json{{"ids", {inst}}});
    (void)widget(Role::ComboBox, "Size");
    EXPECT_EQ(tab_round("an instance"), "");
    (void)app().screenshot("reader_walk_tab_instance");
}

}  // namespace
}  // namespace zelto::gui_test
