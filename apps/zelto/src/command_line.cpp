/*
 * Sorts the program's arguments into documents to open, a layer to select, an invite link and a
 * control port, and opens those documents in the window. Parsing works on the argument strings
 * alone: it tries each one as a file URL, a layer link and an invite link before taking it as a
 * plain path. Opening runs one file.open command per document and counts their ends, so the last
 * to end can tell that no tab is open. A start from the recent files goes through the same opener
 * with a single path, and a new document stands in when that leaves no tab.
 */
#include "zelto/app/command_line.hpp"
#include "logging.hpp"

#include <charconv>
#include <memory>

#include <spdlog/spdlog.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/path_text.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto {
namespace {

// Two bytes after "%": an optional "+" then hex digits, read as one byte value.
std::optional<unsigned char> hex_byte(std::string_view two) {
    if (!utf8_valid(two)) return std::nullopt;
    std::string_view digits = two;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    unsigned v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    // from_chars stops at the first character that is not a hex digit without reporting an error,
    // so the end pointer is compared too: "4G" would otherwise read as 4.
    if (ec != std::errc{} || p != digits.data() + digits.size() || v > 0xFF) return std::nullopt;
    return static_cast<unsigned char>(v);
}

}  // namespace

bool has_version_switch(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a == "-V" || a == "--version") return true;
    return false;
}

// One leading "+" is allowed and 0 counts as a port: "+8080" gives 8080, while "" and "+" give
// none. Testing the limit after each digit keeps v at or below 655359, so a long run of digits
// cannot overflow it.
std::optional<std::uint16_t> parse_port(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    unsigned long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<unsigned long>(c - '0');
        if (v > 65535) return std::nullopt;
    }
    return static_cast<std::uint16_t>(v);
}

std::optional<std::string> file_url_to_path(std::string_view arg) {
    if (arg.size() < 8 || !ascii_iequal(arg.substr(0, 7), "file://")) return std::nullopt;
    std::string_view rest = arg.substr(7);
    if (rest.size() >= 9 && rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    std::string out;
    out.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            out.push_back(rest[i]);
            continue;
        }
        // An escape needs two bytes after its "%": in "/a%4" the sign is at index 2 of 4, and 2 +
        // 2 reaches the size, so the whole URL is refused.
        if (i + 2 >= rest.size()) return std::nullopt;
        auto b = hex_byte(rest.substr(i + 1, 2));
        if (!b) return std::nullopt;
        out.push_back(static_cast<char>(*b));
        i += 2;
    }
    // Checked after decoding, because one character may be spread over several escapes: "%C3%A9"
    // is valid as a pair, "%C3" alone is not.
    if (!utf8_valid(out)) return std::nullopt;
    // Drops the slash before a drive letter: "/C:/a" becomes "C:/a".
    if (out.size() > 2 && out[2] == ':') {
        char d = out[1];
        if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) out.erase(0, 1);
    }
    return out;
}

void open_command_line_files(shell::UiState& ui, const std::vector<std::string>& documents,
                             std::function<void(shell::UiState&, const std::string&)> failed,
                             std::function<void(shell::UiState&)> none_open, std::optional<LayerToSelect> select) {
    // Every open but the last only says why it failed; the last one's end also tells whether none opened.
    auto left = std::make_shared<std::size_t>(documents.size());
    // Copied into every command's callback, so it captures by value; the copies share one counter
    // through the pointer. A failure is reported before the count drops, so `failed` runs before
    // `none_open` for the last document.
    const auto ended = [left, failed, none_open](shell::UiState& now, const std::string* failure) {
        if (failure && failed) failed(now, *failure);
        if (--*left == 0 && shell::ui_engine(now).tabs().empty() && none_open) none_open(now);
    };
    // Without documents `ended` would never run, so the check for an empty window is made here.
    if (documents.empty()) {
        if (shell::ui_engine(ui).tabs().empty() && none_open) none_open(ui);
        return;
    }
    for (const std::string& doc : documents) {
        // A path that cannot be converted still counts as an end; otherwise the count would never
        // reach zero.
        auto path = path_bytes_to_utf8(doc);
        if (!path) {
            ended(ui, &path.error());
            continue;
        }
        std::optional<std::uint64_t> layer;
        // Compared with the argument as given, before its conversion, so LayerToSelect must carry
        // the same text as the entry in `documents`.
        if (select && select->document == doc) layer = select->layer;
        shell::shell_run_file_command(shell::main_window_frame(ui), "file.open", Json{{"path", *path}},
                                      [ended, layer](shell::UiState& now, const CmdResult& result, const SharedText&) {
                                          shell::shell_apply_effects(shell::main_window_frame(now));
                                          if (result && layer) {
                                              const shell::WindowFrame wf = shell::main_window_frame(now);
                                              // The zoom needs the new selection, so it runs only
                                              // when select.set succeeded. A failed selection
                                              // still counts as a successful open.
                                              if (shell::shell_run_command(wf, "select.set", Json{{"ids", Json::array({*layer})}}))
                                                  (void)shell::shell_run_command(wf, "view.zoomSelection", Json::object());
                                          }
                                          const std::string failure = result ? std::string() : cmd_error_fmt(result.error());
                                          ended(now, result ? nullptr : &failure);
                                      });
    }
}

void open_last_or_new(shell::UiState& ui) {
    const auto new_file = [](shell::UiState& now) { (void)shell::ui_engine(now).execute("file.new", Json::object()); };
    const std::vector<std::string>& recent = shell::ui_engine(ui).prefs().recent_files;
    if (recent.empty()) return new_file(ui);
    // Read beside the loop as any open is: a file gone since, or on a share that went away, gives way to
    // a new document once its read has failed.
    open_command_line_files(
        ui, {recent.front()},
        [](shell::UiState&, const std::string& failure) { log_main()->info("the last file did not open: {}", failure); },
        new_file);
}

bool is_invite_link(std::string_view arg) {
    auto starts = [&](std::string_view p) { return arg.size() >= p.size() && ascii_iequal(arg.substr(0, p.size()), p); };
    return starts("zelto://") || starts("ws://") || starts("wss://");
}

// Later arguments win for the port, the layer and the invite link, while documents add up in
// order.
CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--control") {
            // A trailing `--control` has no value and also clears an earlier port.
            if (i + 1 >= args.size()) {
                cl.control_port.reset();
                break;
            }
            // The next argument is consumed whatever it holds, so a bad port is not taken for a
            // document.
            cl.control_port = parse_port(args[++i]);
            continue;
        }
        if (auto path = file_url_to_path(a)) {
            cl.documents.push_back(std::move(*path));
            continue;
        }
        if (auto link = shell::layer_link_target(a)) {
            // Without a file the link names a layer of a document never saved: there is nothing to open.
            if (!link->file.empty()) {
                cl.documents.push_back(link->file);
                cl.select = LayerToSelect{link->file, link->node};
            } else {
                cl.unsaved_link = true;
            }
            continue;
        }
        if (is_invite_link(a)) {
            cl.join_link = a;
            continue;
        }
        // Unknown switches with two dashes are dropped; one with a single dash is taken as a
        // document.
        if (a.size() >= 2 && a[0] == '-' && a[1] == '-') continue;
        cl.documents.push_back(a);
    }
    return cl;
}

}  // namespace zelto
