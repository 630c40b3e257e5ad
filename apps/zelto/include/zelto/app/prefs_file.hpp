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

#include "zelto/base/json.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

struct SharedLink {
    std::string id;
    std::string link;
    std::optional<std::string> code;
    friend bool operator==(const SharedLink&, const SharedLink&) = default;
};

struct OnlineShared {
    SharedLink edit;
    std::optional<SharedLink> view;
    friend bool operator==(const OnlineShared&, const OnlineShared&) = default;
};

struct OnlineFile {
    std::string server;
    std::string file;
    std::string name;
    std::string owner;  // the plain token in memory; protected on disk
    std::string edit;
    std::string view;
    std::uint64_t created = 0;
    std::uint64_t opened = 0;
    std::optional<OnlineShared> shared;
    friend bool operator==(const OnlineFile&, const OnlineFile&) = default;
};

// The fields of the stored record that the engine's `Prefs` does not hold yet; kept beside it.
struct PrefsExtras {
    std::optional<bool> invite_links;
    std::map<std::string, std::map<std::string, Json>> plugin_settings;
    std::vector<OnlineFile> online_files;
    std::map<std::string, std::string> home_views;
    std::vector<Json> plugin_records;  // stored installed-plugin records, kept whole
    friend bool operator==(const PrefsExtras&, const PrefsExtras&) = default;
};

struct StoredPrefs {
    Prefs prefs;
    PrefsExtras extras;
};

// Turns owner tokens into their stored form and back. Tests use a fixed key.
struct TokenProtector {
    std::function<std::optional<std::string>(const std::string& plain)> protect;
    std::function<std::optional<std::string>(const std::string& stored)> unprotect;
};
inline constexpr const char* kProtectedPrefix = "zelto-aes256gcm:";
// AES-256-GCM with the given 32-byte key.
TokenProtector token_protector_with_key(std::vector<std::uint8_t> key);
// The process-wide protector: key from the desktop secret store, else from a user-only key file
// outside the config folder. Built on first use.
const TokenProtector& token_protector();

// `$APPDATA/Zelto` when APPDATA is set, else `$XDG_CONFIG_HOME/Zelto` (or ~/.config/Zelto).
std::optional<std::filesystem::path> config_dir();

std::expected<StoredPrefs, std::string> prefs_from_json(const Json& v, const TokenProtector& tp);
Json prefs_to_json(const StoredPrefs& p, const TokenProtector& tp);
std::expected<OnlineFile, std::string> online_file_from_json(const Json& v);
Json online_file_to_json(const OnlineFile& f);
std::vector<OnlineFile> read_online_files(const Json& v);
bool online_file_sanitize(OnlineFile& f);
bool same_server(std::string_view a, std::string_view b);

// Reads state.json; none when missing or invalid (a bad file is copied aside before the next save).
std::optional<StoredPrefs> prefs_load(const std::filesystem::path& dir);
std::optional<StoredPrefs> prefs_load(const std::filesystem::path& dir, const TokenProtector& tp);
// Writes state.json through state.json.tmp under a lock shared by every running instance.
bool prefs_save(const std::filesystem::path& dir, const StoredPrefs& p, const TokenProtector& tp);
// Saves the engine's record with the extras kept from the last load in this process.
void prefs_save(const std::filesystem::path& dir, const Prefs& prefs);
// The extras remembered for `prefs_save(dir, prefs)`.
void prefs_remember_extras(PrefsExtras extras);

}  // namespace zelto
