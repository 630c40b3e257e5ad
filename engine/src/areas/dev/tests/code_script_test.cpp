// Code for layers as a script asks for it over the control channel: a plain frame in every language
// and in rem, a component with a property and its instance, a variant set, a component connected
// to code, and the refusals; the headless runner answers the same lines the same way.
#include <gtest/gtest.h>

#include "wiring/tests/control_script.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

// Sends control commands to an engine holding an empty document and checks the replies. The steps
// build on one another through the ids in earlier replies: the component gives an instance, the
// instance gets a property value, and the link set through it is exported and removed again. The
// refusals come last because one of them needs the component to be disconnected by then. At the
// end the runner has to agree with the whole exchange.
TEST(CodeScript, PlainComponentVariantsConnectedAndRefusals) {
    Engine e = engine_new_with_document(new_empty_document("Doc"));
    test::ControlScript s(e);
    // Checks that the command succeeded and unwraps its payload. The expectation reports a failed
    // reply in full but doesn't end the test.
    auto result = [](const Json& reply) {
        EXPECT_EQ(reply["ok"], true) << reply.dump();
        return reply["result"];
    };
    auto error = [](const Json& reply) {
        EXPECT_EQ(reply["ok"], false) << reply.dump();
        return reply["error"].get<std::string>();
    };
    const Json frame = result(s.execute("node.create", R"({"type":"frame","name":"Hero","width":320,"height":48})"));
    // dump gives the id as JSON text, so it can be pasted into the next command without further
    // quoting.
    const std::string fid = frame["id"].dump();
    for (const char* lang : {"css", "html", "react", "leptos", "swiftui", "compose"}) {
        // Doubled braces are how fmt writes a literal brace; the single pairs take the id and the
        // language.
        const Json r = result(s.execute("inspect.code", fmt::format(R"({{"id":{},"language":"{}"}})", fid, lang)));
        EXPECT_EQ(r["language"], lang);
        EXPECT_NE(r["code"].get<std::string>().find("320"), std::string::npos) << lang;
    }
    // No language is named and CSS comes back. At 16 px to the rem, 320 / 16 = 20 and 48 / 16 = 3.
    // The white background comes with a frame made by this command.
    EXPECT_EQ(result(s.execute("inspect.code", fmt::format(R"({{"id":{},"unit":"rem"}})", fid)))["code"],
              "/* Hero */\nwidth: 20rem;\nheight: 3rem;\nbackground: #FFFFFF;\n");

    const Json comp = result(s.execute("node.create", R"({"type":"component","name":"Button","width":100,"height":40})"));
    const std::string cid = comp["id"].dump();
    result(s.execute("component.addProperty", fmt::format(R"({{"id":{},"name":"Label","type":"text","default":"OK"}})", cid)));
    const Json inst = result(s.execute("instance.create", fmt::format(R"({{"component":{},"x":200}})", cid)));
    const std::string iid = inst["id"].dump();
    // The value has to differ from the default "OK", since usages leave out properties that stand
    // at their default.
    result(s.execute("instance.setProperties", fmt::format(R"({{"ids":[{}],"properties":{{"Label":"Go"}}}})", iid)));
    const Json cc = result(s.execute("inspect.componentCode", fmt::format(R"({{"id":{}}})", iid)));
    EXPECT_EQ(cc["name"], "Button");
    EXPECT_EQ(cc["usage"], "<Button label=\"Go\" />\n");
    EXPECT_EQ(cc["properties"][0]["value"], "Go");
    const Json ic = result(s.execute("inspect.code", fmt::format(R"({{"id":{},"language":"compose"}})", iid)));
    // The first 23 characters are the 20 of the usage, two line breaks and the @ that opens the
    // declaration after it.
    EXPECT_EQ(ic["code"].get<std::string>().substr(0, 23), "Button(label = \"Go\")\n\n@");

    const Json a = result(s.execute("node.create", R"({"type":"component","name":"Size=Small","width":60,"height":20})"));
    const Json b = result(s.execute("node.create", R"({"type":"component","name":"Size=Large","x":100,"width":80,"height":30})"));
    // Combining keeps the ids of the two components, so b can still be asked for below.
    const Json set = result(s.execute("component.combineVariants", fmt::format(R"({{"ids":[{},{}]}})", a["id"].dump(), b["id"].dump())));
    (void)set;
    const std::string react =
        result(s.execute("inspect.code", fmt::format(R"({{"id":{},"language":"react"}})", b["id"].dump())))["code"];
    // Asking for the large variant gives the code of its whole set: a type listing both sizes, and
    // a rule with the size that differs from the small variant's 60 by 20.
    EXPECT_NE(react.find("size?: \"Small\" | \"Large\";"), std::string::npos) << react;
    EXPECT_NE(react.find("[data-size=\"Large\"] {\n  width: 80px;\n  height: 30px;\n}\n"), std::string::npos) << react;

    // The link is set through the instance but belongs to its component: the removal below passes
    // the component's id and finds one.
    const Json link = result(s.execute("codeConnect.set", fmt::format(R"({{"id":{},"importPath":"@ui/kit"}})", iid)));
    EXPECT_EQ(link["code"], "import { Button } from \"@ui/kit\";\n\n<Button label=\"Go\" />\n");
    EXPECT_EQ(result(s.execute("inspect.code", fmt::format(R"({{"id":{},"language":"jsx"}})", iid)))["connected"], true);
    const Json exported = result(s.execute("codeConnect.export", "{}"));
    EXPECT_EQ(exported["links"], 1);
    EXPECT_EQ(result(s.execute("codeConnect.remove", fmt::format(R"({{"id":{}}})", cid)))["removed"], 1);

    // The frame fid is no component, and cid lost its link above, so those requests are refused by
    // the state of the document and the other two by a bad parameter value.
    EXPECT_EQ(error(s.execute("inspect.code", fmt::format(R"({{"id":{},"unit":"em"}})", fid))),
              "invalid parameters for `inspect.code`: unit: px|rem");
    EXPECT_EQ(error(s.execute("inspect.componentCode", fmt::format(R"({{"id":{}}})", fid))),
              "invalid parameters for `inspect.componentCode`: not a component, set or instance");
    EXPECT_EQ(error(s.execute("codeConnect.remove", fmt::format(R"({{"id":{}}})", cid))),
              "invalid parameters for `codeConnect.remove`: the component isn't connected to code");
    EXPECT_EQ(error(s.execute("codeConnect.set", fmt::format(R"({{"id":{},"language":"html"}})", cid))),
              "invalid parameters for `codeConnect.set`: language: react|leptos|swiftui|compose");
    s.expect_runner_agrees("code73");
}

}  // namespace
}  // namespace zelto
