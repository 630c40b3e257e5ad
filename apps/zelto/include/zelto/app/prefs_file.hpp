#pragma once
// The preferences file `state.json` in the config folder, and the records stored in it.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/app/stored_records.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/identity_key.hpp"
#include "zelto/engine/token_protect.hpp"

namespace zelto {

// The process-wide protector: key from the desktop secret store, else from a user-only key file
// outside the config folder. Built on first use.
const TokenProtector& token_protector();
// The install's identity key, kept the same way (its own entry in the secret store, else the
// user-only `identity.key`), looked up when a session first asks.
IdentitySource app_identity_signer();

// `$APPDATA/Zelto` when APPDATA is set, else `$XDG_CONFIG_HOME/Zelto` (or ~/.config/Zelto).
std::optional<std::filesystem::path> config_dir();

// The `Prefs` record: an object by member names, or an array in field order; one bad field rejects it.
[[nodiscard]] std::expected<Prefs, std::string> prefs_from_json(const Json& v, const TokenProtector& tp);
// Compact-ready value with sorted members; plugins without a path and empty maps are left out.
Json prefs_to_json(const Prefs& p, const TokenProtector& tp);
// The stored online files: bad entries skipped, at most 200 kept of the first 800, first of a file wins.
std::vector<OnlineFile> read_online_files(const Json& v);

// Reads state.json; none when missing or invalid (a bad file is copied aside before the next save).
std::optional<Prefs> prefs_load(const std::filesystem::path& dir);
std::optional<Prefs> prefs_load(const std::filesystem::path& dir, const TokenProtector& tp);
// Writes state.json through state.json.tmp under a lock shared by every running instance.
bool prefs_save(const std::filesystem::path& dir, const Prefs& p, const TokenProtector& tp);
// The same with the process-wide token protector.
void prefs_save(const std::filesystem::path& dir, const Prefs& p);

}  // namespace zelto
