/*
 * Compares plugin manifests and installed plugins by value, and supplies the starting manifest and
 * the special members of Prefs. The comparison nests: a plugin compares its manifest, a manifest
 * its commands, a command its params, and the first difference ends it. Lists are compared
 * position by position, so order counts.
 */
#include "zelto/engine/prefs.hpp"

#include "zelto/base/json.hpp"

namespace zelto {
namespace {

bool same_value(const std::optional<JsonBox>& a, const std::optional<JsonBox>& b) {
    // An absent default differs from a present one, even one holding JSON null. Past this check
    // both sides agree, so testing `a` alone is enough before reading both.
    if (a.has_value() != b.has_value()) return false;
    return !a || json_strict_eq(*a, *b);
}

bool param_equal(const Param& a, const Param& b) {
    return a.name == b.name && a.label == b.label && a.type == b.type && same_value(a.default_value, b.default_value) &&
           a.options == b.options && a.min == b.min && a.max == b.max;
}

bool command_equal(const PluginCommand& a, const PluginCommand& b) {
    if (a.id != b.id || a.label != b.label || a.params.size() != b.params.size()) return false;
    // The sizes matched above, so indexing `b` stays in range. The same params in another order
    // make a different command.
    for (std::size_t i = 0; i < a.params.size(); ++i)
        if (!param_equal(a.params[i], b.params[i])) return false;
    return true;
}

}  // namespace

bool manifest_equal(const Manifest& a, const Manifest& b) {
    if (a.id != b.id || a.name != b.name || a.version != b.version || a.description != b.description ||
        a.author != b.author || a.main != b.main || a.api != b.api || a.widget != b.widget ||
        a.permissions.access != b.permissions.access || a.permissions.commands != b.permissions.commands ||
        a.commands.size() != b.commands.size())
        return false;
    for (std::size_t i = 0; i < a.commands.size(); ++i)
        if (!command_equal(a.commands[i], b.commands[i])) return false;
    return true;
}

Manifest manifest_default() {
    Manifest m;
    m.api = 1;
    m.permissions.access = PluginAccess::read;
    return m;
}

bool operator==(const InstalledPlugin& a, const InstalledPlugin& b) {
    return a.path == b.path && a.source == b.source && manifest_equal(a.manifest, b.manifest);
}

Prefs::Prefs(const Prefs&) = default;
Prefs::Prefs(Prefs&&) noexcept = default;
Prefs& Prefs::operator=(const Prefs&) = default;
Prefs& Prefs::operator=(Prefs&&) noexcept = default;
Prefs::~Prefs() = default;

}  // namespace zelto
