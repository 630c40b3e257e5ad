/*
 * Sets up variable tests by sending commands through run and reading the results back from the
 * document. The id that collection returns feeds variable and set_mode, and the id from variable
 * feeds bind, so a test calls them in that order. The readers look at the document as it stands at
 * the call, and a missing id throws instead of giving an empty record.
 */
#pragma once
// An engine on an empty page with helpers that build collections, variables and bound layers
// through the variable commands.
#include <string>

#include "engine_test_support.hpp"
#include "zelto/document/text_data.hpp"

namespace zelto::test {

struct VarFixture : PageFixture {
    // A collection with the named modes; returns its id.
    std::string collection(const char* name, Json modes = Json::array({"Light", "Dark"})) {
        return run("variable.createCollection", args_of({{"name", name}, {"modes", modes}}))["id"].get<std::string>();
    }
    std::string variable(const std::string& collection, const char* name, const char* type, Json values) {
        Json a = args_of({{"collection", collection}, {"name", name}, {"type", type}});
        // A plain object is taken as values per mode, so {"Light":4,"Dark":2} goes out as
        // "values". A bare 4 or an {"alias":...} object goes out as the single "value", and null
        // sends neither key.
        if (values.is_object() && !values.contains("alias")) a["values"] = values;
        else if (!values.is_null()) a["value"] = values;
        return run("variable.create", a)["id"].get<std::string>();
    }
    void bind(NodeId id, const char* field, const std::string& variable) {
        run("variable.bind", args_of({{"ids", ids({id})}, {"field", field}, {"variable", variable}}));
    }
    void set_mode(NodeId id, const std::string& collection, const char* mode) {
        run("variable.setMode", args_of({{"ids", ids({id})}, {"collection", collection}, {"mode", mode}}));
    }
    const Variables& vars() { return *doc().variables; }
    const Variable& var(const std::string& id) {
        for (const Variable& v : vars().variables)
            if (v.id == id) return v;
        throw std::runtime_error("missing variable " + id);
    }
    const Collection& col(const std::string& id) {
        for (const Collection& c : vars().collections)
            if (c.id == id) return c;
        throw std::runtime_error("missing collection " + id);
    }
    // Throws when the layer has no fills or when the first one is not a solid paint.
    Color fill0(NodeId id) { return std::get<SolidPaint>(node(id).fills().at(0).kind).color; }
    // Adds the node to the document directly, not through a command as the helpers above do.
    NodeId frame(double x, double y, double w, double h, NodeId parent = 0) {
        return add_node(doc_mut(tab()), FrameKind{}, "Frame", x, y, w, h, parent);
    }
};

}  // namespace zelto::test
