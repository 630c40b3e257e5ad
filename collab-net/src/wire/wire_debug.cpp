/*
 * Prints messages, management answers and changes as readable text, on one line or indented.
 * Printer is a third walker beside Put and Take: one() picks the form by type, and for a record
 * wire_fields hands back first the field names, then the field values. Changes and their entries
 * are laid out by hand instead. The debug functions print values in full, while the log functions
 * turn on redact, which hides named secret fields and cuts secret query values out of other texts.
 */
#include "zelto/collab_net/wire/wire_debug.hpp"

#include <cmath>
#include <functional>
#include <vector>

#include "wire/wire_fields.hpp"
#include "wire/wire_names.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/change_wire.hpp"

namespace zelto {

namespace {

using namespace wire_detail;

constexpr std::string_view kHidden = "…";

// The names of a record's fields from their written list ("x.a, node_id(x.b)" gives a, b), with the
// wire's names where the struct's differ.
std::vector<std::string_view> field_names(std::string_view list) {
    std::vector<std::string_view> out;
    while (!list.empty()) {
        // The list is a macro's stringised arguments, where white space between tokens becomes one
        // space, so a list written over two lines splits here as well.
        const std::size_t comma = list.find(", ");
        std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 2);
        // Takes the inside of one wrapper: in "node_id(x.page)" the bracket is at 7 and the size
        // is 15, so 6 characters from 8 give "x.page", and the next step leaves "page".
        if (const std::size_t open = item.find('('); open != std::string_view::npos)
            item = item.substr(open + 1, item.size() - open - 2);
        if (item.starts_with("x.")) item.remove_prefix(2);
        // The struct can't call its field operator, which is a C++ keyword.
        if (item == "operator_name") item = "operator";
        out.push_back(item);
    }
    return out;
}

// Raises the first letter only, so "fontSize" gives "FontSize"; a name that starts otherwise is
// returned unchanged.
std::string pascal(std::string_view camel) {
    std::string s(camel);
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// Holds the text so far and the state that one() passes down to the calls below it. The flags
// describe the value being printed now, so code that changes one for a nested value has to put it
// back.
struct Printer {
    std::string out;
    bool pretty = false;
    bool redact = false;
    int depth = 0;
    // On inside a node_id() wrapper: integers then print as NodeId(n).
    bool as_node_id = false;
    // Set by one() for the record whose fields arrive next.
    std::string_view record_name;
    bool record_wraps = false;
    // Points into a string literal from the field macros, so the view stays valid.
    std::string_view record_fields;
    // Set for one named field at a time; a text or byte list then prints as kHidden.
    bool hide_next = false;

    void names(std::string_view list) { record_fields = list; }

    void newline() {
        out += '\n';
        out.append(static_cast<std::size_t>(depth) * 4, ' ');
    }

    // `open`, the items with `sep` between them (or one a line in the alternate form), `close`.
    template <class Each>
    void group(std::string_view open, std::string_view close, std::size_t n, std::string_view sep, Each&& each) {
        out += open;
        // An empty group stays on one line even in the alternate form, as "[]".
        if (n == 0) {
            out += close;
            return;
        }
        ++depth;
        for (std::size_t i = 0; i < n; ++i) {
            if (pretty) {
                newline();
            } else if (i > 0) {
                out += sep;
            }
            each(i);
            // In the alternate form each item, the last included, ends with a comma, and sep isn't
            // used.
            if (pretty) out += ',';
        }
        // The depth drops before the last line break, so the closing bracket lines up with the
        // line that opened the group.
        --depth;
        if (pretty) newline();
        out += close;
    }

    template <class... T>
    void operator()(const T&... f) {
        // Copied before a field is printed, because a nested record goes through one() and
        // overwrites these members.
        const std::string_view name = record_name;
        const bool wraps = record_wraps;
        std::vector<std::string_view> names_of = field_names(record_fields);
        // The hello's software description is `client` on the wire.
        if (name == "Hello")
            for (auto& n : names_of)
                if (n == "version") n = "client";
        // A parameter pack can't be indexed, so each call walks the whole pack, counting in k, and
        // prints just the field whose number is i. With three fields and i = 1, the first and
        // third return at once.
        const auto item = [&](std::size_t i) {
            std::size_t k = 0;
            (void)k;
            (void)i;
            (
                [&] {
                    if (k++ != i) return;
                    if (!wraps && !name.empty()) {
                        // The names and the values come from the same macro arguments, so position
                        // i means the same field in both. A field expression with ", " inside it
                        // would shift the names after it.
                        out += names_of[i];
                        out += ": ";
                        // A key's proof is logged by its fingerprint only, where it is checked.
                        hide_next = redact && (names_of[i] == "token" || names_of[i] == "key" || names_of[i] == "owner" ||
                                               names_of[i] == "secret" || names_of[i] == "public_key" ||
                                               names_of[i] == "signature" || names_of[i] == "channel");
                    }
                    one(f);
                    // Without this the flag would carry over to values printed later outside a
                    // named field.
                    hide_next = false;
                }(),
                ...);
        };
        // Four layouts: a wrapping record prints as Name(a, b), a nameless one as (a, b), one
        // without fields as its bare name, and the rest as Name { a: 1, b: 2 }.
        if (wraps) {
            out += name;
            group("(", ")", sizeof...(T), ", ", item);
        } else if (name.empty()) {
            group("(", ")", sizeof...(T), ", ", item);
        } else if (sizeof...(T) == 0) {
            out += name;
        } else {
            out += name;
            group(pretty ? " {" : " { ", pretty ? "}" : " }", sizeof...(T), ", ", item);
        }
    }

    void text(std::string_view s) {
        // A hidden text prints without quotes, so it can't be confused with a real string holding
        // the same character.
        if (hide_next) {
            out += kHidden;
            return;
        }
        wire_json_string(out, redact ? wire_redact_query(s) : std::string(s));
    }

    void number(double v) {
        // The two special cases go first, leaving only finite numbers for wire_float_text. A NaN
        // prints without its sign.
        if (std::isnan(v)) {
            out += "NaN";
        } else if (std::isinf(v)) {
            out += v < 0 ? "-inf" : "inf";
        } else {
            out += wire_float_text(v);
        }
    }

    void entry(const Entry& e) {
        std::visit(
            [&]<class E>(const E& x) {
                // Just one of these tests holds for a given alternative. A new kind of entry needs
                // its own line here, or it prints as brackets without a name.
                if constexpr (std::is_same_v<E, EntryStyle>) out += "Style";
                if constexpr (std::is_same_v<E, EntryComment>) out += "Comment";
                if constexpr (std::is_same_v<E, EntryCollection>) out += "Collection";
                if constexpr (std::is_same_v<E, EntryVariable>) out += "Variable";
                if constexpr (std::is_same_v<E, EntryDevSnapshot>) out += "DevSnapshot";
                if constexpr (std::is_same_v<E, EntryImage>) out += "Image";
                group("(", ")", 1, "", [&](std::size_t) {
                    // Ids differ by kind: a dev snapshot has a layer id, a comment a plain
                    // integer, and the others a text.
                    if constexpr (std::is_same_v<E, EntryDevSnapshot>) {
                        node_id_text(x.id);
                    } else if constexpr (std::is_same_v<E, EntryComment>) {
                        out += std::to_string(x.id);
                    } else {
                        text(x.id);
                    }
                });
            },
            e);
    }

    void node_id_text(std::uint64_t id) {
        out += "NodeId(";
        out += std::to_string(id);
        out += ')';
    }

    void json(const Json& v) {
        out += "Json(";
        std::string t;
        // A value that can't be written as text prints as "?", replacing whatever part was already
        // made. The result goes through text(), so it is quoted and redacted like other strings.
        if (!wire_json_compact_text(t, v)) t = "?";
        text(t);
        out += ')';
    }
    // Through the tree, so a text that arrived prints as the same value built here would.
    void json(const CompactJson& v) {
        Json scratch;
        json(v.view(scratch));
    }

    // A record of named fields given as (name, printer) pairs.
    void fields(std::string_view name, std::initializer_list<std::pair<std::string_view, std::function<void()>>> fs) {
        // The printers in fs may capture the caller's locals by reference, so they are run before
        // this returns and must not be kept.
        out += name;
        group(pretty ? " {" : " { ", pretty ? "}" : " }", fs.size(), ", ", [&](std::size_t i) {
            const auto& f = *(fs.begin() + static_cast<std::ptrdiff_t>(i));
            out += f.first;
            out += ": ";
            f.second();
        });
    }

    // Changes have no field list for wire_fields to walk, so the names and their order are written
    // out here.
    void change(const ChangeOp& c) {
        std::visit(
            [&]<class C>(const C& x) {
                const auto id = [&] {
                    // The test lets this lambda compile for the changes without an id, such as
                    // SetDoc, where it isn't called.
                    if constexpr (requires { x.id; }) node_id_text(x.id);
                };
                if constexpr (std::is_same_v<C, ChangeCreate>) {
                    fields("Create", {{"id", id},
                                      {"kind", [&] { json(x.kind); }},
                                      {"parent", [&] {
                                           // Same shape as one() gives an optional, None or
                                           // Some(NodeId(7)), but spelled out because the id must
                                           // print as a layer id.
                                           if (!x.parent) {
                                               out += "None";
                                               return;
                                           }
                                           out += "Some";
                                           group("(", ")", 1, "", [&](std::size_t) { node_id_text(*x.parent); });
                                       }},
                                      {"position", [&] { text(x.position); }},
                                      {"props", [&] {
                                           // The pairs come in order, so one walk reads them all.
                                           auto at = x.props.begin();
                                           // Relies on group calling its printer once for each
                                           // item, in order; the index itself isn't used.
                                           group("[", "]", x.props.size(), ", ", [&](std::size_t) {
                                               const auto pair = *at;
                                               ++at;
                                               group("(", ")", 2, ", ", [&](std::size_t k) {
                                                   if (k == 0) out += pascal(change_node_prop_name(pair.first));
                                                   else json(pair.second);
                                               });
                                           });
                                       }}});
                } else if constexpr (std::is_same_v<C, ChangeSet>) {
                    fields("Set", {{"id", id},
                                   {"prop", [&] { out += pascal(change_node_prop_name(x.prop)); }},
                                   {"value", [&] { json(x.value); }}});
                } else if constexpr (std::is_same_v<C, ChangeDelete>) {
                    fields("Delete", {{"id", id}});
                } else if constexpr (std::is_same_v<C, ChangeSetDoc>) {
                    fields("SetDoc", {{"prop", [&] { out += pascal(change_doc_key_name(x.prop)); }},
                                      {"value", [&] { json(x.value); }}});
                } else if constexpr (std::is_same_v<C, ChangePut>) {
                    fields("Put", {{"entry", [&] { entry(x.entry); }}, {"value", [&] { json(x.value); }}});
                } else {
                    // This branch takes whatever the tests above left over, which is Remove. A new
                    // kind of change needs its own branch before it.
                    fields("Remove", {{"entry", [&] { entry(x.entry); }}});
                }
            },
            c);
    }

    template <class T>
    void one(const T& v) {
        // The order of the tests matters where types overlap: a byte list is also a vector, so it
        // has to be caught before the general vector case. What matches no test is taken for a
        // record.
        if constexpr (IsTrailing<T>::value) {
            one(v.v);
        } else if constexpr (IsNodeIdRef<T>::value) {
            // The flag reaches through optionals and lists, so a wrapped list of 4 and 9 prints as
            // [NodeId(4), NodeId(9)]. The old value is put back for the fields that follow.
            const bool was = as_node_id;
            as_node_id = true;
            one(v.v);
            as_node_id = was;
        } else if constexpr (std::is_same_v<T, bool>) {
            out += v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t>) {
            if (as_node_id) {
                node_id_text(v);
            } else {
                out += std::to_string(v);
            }
        } else if constexpr (std::is_same_v<T, double>) {
            number(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            text(v);
        } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
            // The whole list is replaced, so its length doesn't show either.
            if (hide_next) {
                out += kHidden;
                return;
            }
            group("[", "]", v.size(), ", ", [&](std::size_t i) { out += std::to_string(v[i]); });
        } else if constexpr (std::is_same_v<T, Json>) {
            json(v);
        } else if constexpr (std::is_same_v<T, ChangeOp>) {
            change(v);
        } else if constexpr (std::is_same_v<T, Access>) {
            out += v == Access::view ? "View" : "Edit";
        } else if constexpr (IsOptional<T>::value) {
            if (!v) {
                out += "None";
                return;
            }
            // Some stays visible around a hidden value, so a log still tells whether the field was
            // there: Some(…) or None.
            const bool hide = hide_next;
            out += "Some";
            group("(", ")", 1, "", [&](std::size_t) {
                hide_next = hide;
                one(*v);
            });
        } else if constexpr (IsVector<T>::value) {
            group("[", "]", v.size(), ", ", [&](std::size_t i) { one(v[i]); });
        } else if constexpr (IsPair<T>::value) {
            group("(", ")", 2, ", ", [&](std::size_t i) {
                if (i == 0) one(v.first);
                else one(v.second);
            });
        } else if constexpr (IsVariant<T>::value) {
            // The variant adds nothing of its own; the name printed is that of the record it
            // holds.
            std::visit([&](const auto& a) { one(a); }, v);
        } else if constexpr (IsBox<T>::value) {
            one(*v);
        } else if constexpr (IsShared<T>::value) {
            // A null list prints as an empty one, which is also how Put writes it.
            if (v) one(*v);
            else one(typename T::element_type{});
        } else {
            const bool was = as_node_id;
            // A record inside a node_id() wrapper starts afresh, so its plain integers don't print
            // as layer ids.
            as_node_id = false;
            // Set before wire_fields, which calls names() and then the field printer, where these
            // are read.
            record_name = kWireName<T>;
            record_wraps = kWireWraps<T>;
            wire_fields(*this, v);
            as_node_id = was;
        }
    }
};

template <class M>
std::string print(const M& m, bool pretty, bool redact) {
    Printer p;
    p.pretty = pretty;
    p.redact = redact;
    p.one(m);
    // A member isn't moved out by a plain return, so without the move the whole text would be
    // copied.
    return std::move(p.out);
}

}  // namespace

// Secrets appear in full in this form; for logs there is wire_log_text.
std::string wire_debug_text(const ServerMessage& m, WireTextForm form) {
    return print(m, form == WireTextForm::alternate, false);
}
std::string wire_debug_text(const ClientMessage& m, WireTextForm form) {
    return print(m, form == WireTextForm::alternate, false);
}
std::string wire_debug_text(const ChangeOp& c, WireTextForm form) {
    return print(c, form == WireTextForm::alternate, false);
}
// Log texts are one line each, with redact on.
std::string wire_log_text(const ServerMessage& m) { return print(m, false, true); }
std::string wire_log_text(const ClientMessage& m) { return print(m, false, true); }
std::string wire_log_text(const manage::ServerAnswer& a) { return print(a, false, true); }
std::string wire_log_text(const manage::LibraryAnswer& a) { return print(a, false, true); }
std::string wire_log_text(const manage::PluginAnswer& a) { return print(a, false, true); }

// Replaces the values of token, key and owner pairs and copies everything else. In
// "x?token=ab&z=1" the pair starts at 2, its value at 8, and the scan stops at the "&" at 10,
// giving "x?token=…&z=1".
std::string wire_redact_query(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // A pair starts the text or follows "?", "&" or ";".
        const bool at_pair = i == 0 || text[i - 1] == '?' || text[i - 1] == '&' || text[i - 1] == ';';
        std::string_view rest = text.substr(i);
        std::size_t key_len = 0;
        if (at_pair && rest.starts_with("token=")) key_len = 6;
        if (at_pair && rest.starts_with("key=")) key_len = 4;
        if (at_pair && rest.starts_with("owner=")) key_len = 6;
        if (key_len == 0) {
            out += text[i++];
            continue;
        }
        out.append(rest.substr(0, key_len));
        out += kHidden;
        // The skip stops at the character that ends the value, which the next round copies. An
        // empty value gets the mark too, and a ";" doesn't end one, so what follows it is hidden
        // along with it.
        i += key_len;
        while (i < text.size() && text[i] != '&' && text[i] != '#' && text[i] != ' ' && text[i] != '"') ++i;
    }
    return out;
}

}  // namespace zelto
