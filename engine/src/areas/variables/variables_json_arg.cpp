// The `variables` argument of the file commands: an object, JSON text or a path to a variables
// file, checked for the local variables JSON's shape.
#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "zelto/base/file_io.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/engine/args.hpp"
#include "areas/variables/variables_json.hpp"
#include "shared/cmd_result.hpp"

namespace zelto {

std::string variables_quote_input(std::string_view input) {
    constexpr std::size_t kQuoteMax = 80;
    std::string out = utf8_prefix(input, kQuoteMax);
    if (out.size() < input.size()) out += "\u2026";
    return out;
}

namespace {

// Why text given as `variables` is refused when it is no JSON text and names no file.
std::string variables_not_json_nor_file(std::string_view text) {
    // Custom properties (`--name: value`) are what CSS holds for variables.
    const std::size_t dashes = text.find("--");
    if (dashes != std::string_view::npos && text.find(':', dashes) != std::string_view::npos)
        return "this reads as CSS, which is not imported: CSS is an export form (`variable.export` with format css); "
               "give the local variables JSON that `variable.export` writes by default, as an object, JSON text or a "
               "path to a file of it";
    return fmt::format("\"{}\" is neither JSON text (it would start with {{) nor a file that exists",
                       variables_quote_input(text));
}

}  // namespace

std::expected<std::string, CmdError> variables_file_text(const std::string& path) {
    auto bytes = file_read_at_most(path, kVariablesFileMaxBytes);
    if (!bytes) {
        const std::string shown = variables_quote_input(path);
        if (bytes.error().too_large)
            return std::unexpected(CmdError::message(fmt::format("{}: the file is larger than 256 MiB", shown)));
        std::string_view why = bytes.error().message;
        if (why.starts_with(path + ": ")) why.remove_prefix(path.size() + 2);
        return std::unexpected(CmdError::message(fmt::format("{}: {}", shown, why)));
    }
    return std::string(bytes->begin(), bytes->end());
}

std::expected<std::optional<Json>, CmdError> file_variables_arg(std::string_view cmd, const Json& args) {
    const Json* v = cmd_arg_value_opt(args, "variables");
    if (!v) return std::optional<Json>{};
    Json value;
    if (v->is_object()) {
        value = *v;
    } else if (v->is_string()) {
        const std::string& text = v->get_ref<const std::string&>();
        // JSON text is parsed where it is; a file's text is read into `file_text` first.
        std::string file_text;
        const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
        const bool json_text = first != std::string::npos && text[first] == '{';
        if (!json_text) {
            // Text that names no file is refused as what it is, not read as a file name.
            std::error_code ignored;
            if (!std::filesystem::exists(text, ignored))
                return std::unexpected(file_variables_arg_error(cmd, variables_not_json_nor_file(text)));
            auto read = variables_file_text(text);
            if (!read) return std::unexpected(read.error());
            file_text = std::move(*read);
        }
        auto parsed = codec_parse_json(json_text ? std::string_view(text) : std::string_view(file_text));
        if (!parsed) return std::unexpected(file_variables_arg_error(cmd, variables_quote_input(parsed.error().text)));
        value = std::move(*parsed);
    } else {
        return std::unexpected(file_variables_arg_error(cmd, "the local variables JSON (an object, JSON text or a path)"));
    }
    if (auto shape = file_variables_shape(cmd, value); !shape) return std::unexpected(shape.error());
    return std::optional<Json>{std::move(value)};
}

std::expected<void, CmdError> file_variables_shape(std::string_view cmd, const Json& value) {
    if (rest_is_variables_json(value)) return {};
    return std::unexpected(
        file_variables_arg_error(cmd, "expected the local variables JSON (`meta.variableCollections` and `meta.variables`)"));
}

}  // namespace zelto
