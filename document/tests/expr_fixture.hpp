/*
 * Supplies the inputs of the expression tests: make_store fills a store with two collections and
 * thirteen variables, and the short builders wrap values, references and operators into trees. The
 * tests depend on the ids, the order and the values in that store, for instance that record 4 has
 * the id VariableID:5, so new variables belong at the end.
 */
#pragma once
// A small variable store and tree builders shared by the expression tests.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "zelto/document/expr.hpp"
#include "zelto/document/variables.hpp"

namespace zelto::expr_test {

// Mode ids start with the id of their collection. Light is listed first in Colors, which makes it
// the mode used when nothing is chosen.
inline const std::string kTheme = "VariableCollectionId:1";
inline const std::string kLight = "VariableCollectionId:1/mode1";
inline const std::string kDark = "VariableCollectionId:1/mode2";
inline const std::string kNumbers = "VariableCollectionId:2";
inline const std::string kDefault = "VariableCollectionId:2/mode1";

// The type is stored as given and not compared with the values, so the caller has to keep the two
// in step.
inline Variable make_var(std::string id, std::string name, std::string collection, VariableType type,
                         std::vector<std::pair<std::string, VariableValue>> values) {
    Variable v;
    v.id = std::move(id);
    v.name = std::move(name);
    v.collection = std::move(collection);
    v.resolvedType = type;
    for (auto& [mode, value] : values) v.values.emplace(mode, std::move(value));
    return v;
}

// Collections: "Colors" (modes Light, Dark) and "Numbers" (one mode). Variables are numbered in the
// order below: a, b, c, x, count, count 2, score, name, flag, accent, My var, not ready, a+.
inline Variables make_store() {
    Variables s;
    s.collections.push_back(Collection{kTheme, "Colors", {Mode{kLight, "Light"}, Mode{kDark, "Dark"}}, std::nullopt});
    s.collections.push_back(Collection{kNumbers, "Numbers", {Mode{kDefault, "Default"}}, std::nullopt});
    // Appends a number variable to the store; the function of the same name further down builds a
    // literal node instead.
    const auto num = [&](std::string id, std::string name, double v) {
        s.variables.push_back(make_var(std::move(id), std::move(name), kNumbers, VariableType::number, {{kDefault, v}}));
    };
    num("VariableID:1", "a", 1);
    num("VariableID:2", "b", 2);
    num("VariableID:3", "c", 3);
    num("VariableID:4", "x", 4);
    num("VariableID:5", "count", 3);
    num("VariableID:6", "count 2", 20);
    // This name begins with the whole of `count`, which tests that the longer name is preferred.
    num("VariableID:7", "score", 7);
    s.variables.push_back(make_var("VariableID:8", "name", kNumbers, VariableType::string, {{kDefault, std::string("Ann")}}));
    s.variables.push_back(make_var("VariableID:9", "flag", kNumbers, VariableType::boolean, {{kDefault, true}}));
    s.variables.push_back(make_var("VariableID:10", "accent", kTheme, VariableType::color,
                                   {{kLight, Color{1, 1, 1, 1}}, {kDark, Color{0, 0, 0, 1}}}));
    num("VariableID:11", "My var", 11);
    // Starts with a keyword, and `a+` below ends in an operator, so both could be misread by a
    // parser that looked for those first.
    s.variables.push_back(make_var("VariableID:12", "not ready", kNumbers, VariableType::boolean, {{kDefault, false}}));
    num("VariableID:13", "a+", 13);
    return s;
}

inline Expr num(double v) { return Expr(ExprValue{v}); }
inline Expr text(std::string v) { return Expr(ExprValue{std::move(v)}); }
inline Expr boolean(bool v) { return Expr(ExprValue{v}); }
inline Expr color(Color c) { return Expr(ExprValue{c}); }
// The text may be an id or a name; var builds the id form from a number.
inline Expr ref(std::string id) { return Expr(ExprValue{VariableAlias{std::move(id)}}); }
inline Expr var(int n) { return ref("VariableID:" + std::to_string(n)); }
// Neither the number nor the types of the arguments are checked, which lets tests build trees that
// typing must refuse.
inline Expr op(ExprOp o, std::vector<Expr> args) { return Expr(ExprOpNode{o, std::move(args)}); }
inline Expr mode_of(std::string collection) { return Expr(ExprMode{std::move(collection)}); }
inline Expr in_mode(std::string variable, std::string mode) {
    return Expr(ExprInMode{std::move(variable), std::move(mode)});
}

// A chain of `negate` nodes whose leaf sits at the given depth.
inline Expr nested(int leaf_depth, Expr leaf) {
    Expr e = std::move(leaf);
    for (int i = 0; i < leaf_depth; ++i) {
        ExprOpNode node{ExprOp::negate, {}};
        // Moving the tree into the new node avoids copying it at each level, as an initializer
        // list would. With depth 0 the leaf comes back unwrapped.
        node.args.push_back(std::move(e));
        e = Expr(std::move(node));
    }
    return e;
}

}  // namespace zelto::expr_test
