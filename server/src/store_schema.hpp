/*
 * Keeps the tables' SQL once, as templates with holes in braces where the engines' types differ,
 * and turns one template at a time into the SQL of a given engine. Nothing is run here: the caller
 * gets the text of several statements and has to apply the migrations in index order, since the
 * second one's tables refer to `files` from the first.
 */
#pragma once
// The one schema of every storage engine, as migrations: migration i takes a database from
// version i to i + 1. The column types are filled in per engine.
#include <array>
#include <string>
#include <string_view>

#include "zelto/server/server_store.hpp"

namespace zelto::server {

enum class StoreDialect : unsigned char { sqlite, postgres };

// A table comes after those it references, as PostgreSQL refuses a reference to a table that isn't
// there yet: `links` before `codes`, `plugin_owners` and `plugin_bundles` before `plugins`. Where
// foreign keys are enforced, deleting a file's row takes its batches, clients, links, codes,
// libraries and usage with it. `reports` has no such reference, so its rows outlive the file, and
// a bundle can't go while a plugin row names it.
inline constexpr std::array<std::string_view, kStoreSchemaVersion> kStoreMigrations{
    R"(CREATE TABLE files (
         id TEXT PRIMARY KEY, name TEXT NOT NULL, created {int} NOT NULL, updated {int} NOT NULL,
         opened {int} NOT NULL, seq {int} NOT NULL, bytes {int} NOT NULL, session {int} NOT NULL,
         next_client {int} NOT NULL, owner_digest TEXT NOT NULL, idle_secs {int} NOT NULL, ip TEXT NOT NULL,
         snapshot_seq {int} NOT NULL, snapshot {blob} NOT NULL);
       CREATE INDEX files_ip ON files(ip);
       CREATE TABLE batches (
         file TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE, seq {int} NOT NULL, author {int} NOT NULL,
         batch_id {int} NOT NULL, body {blob} NOT NULL, PRIMARY KEY (file, seq));
       CREATE TABLE clients (
         file TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE, client {int} NOT NULL,
         last_batch {int} NOT NULL, PRIMARY KEY (file, client));
       CREATE TABLE links (
         id TEXT PRIMARY KEY, file TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE, view {int} NOT NULL,
         label TEXT NOT NULL, created {int} NOT NULL, digest TEXT NOT NULL);
       CREATE INDEX links_file ON links(file);
       CREATE TABLE codes (
         code TEXT PRIMARY KEY, file TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE,
         link TEXT NOT NULL REFERENCES links(id) ON DELETE CASCADE, digest TEXT NOT NULL);
       CREATE INDEX codes_file ON codes(file);
       CREATE TABLE reports (
         id {serial}, at {int} NOT NULL, file TEXT NOT NULL, link TEXT NOT NULL, ip TEXT NOT NULL,
         reason TEXT NOT NULL);)",
    R"(CREATE TABLE libraries (
         file TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE, version {int} NOT NULL,
         published {int} NOT NULL, components {blob} NOT NULL, archive {blob} NOT NULL, PRIMARY KEY (file, version));
       CREATE TABLE library_usage (
         library TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE, reporter TEXT NOT NULL,
         updated {int} NOT NULL, components {blob} NOT NULL, PRIMARY KEY (library, reporter));
       CREATE TABLE plugin_owners (id TEXT PRIMARY KEY, owner_digest TEXT NOT NULL);
       CREATE TABLE plugin_bundles (sha256 TEXT PRIMARY KEY, body {blob} NOT NULL);
       CREATE TABLE plugins (
         id TEXT NOT NULL REFERENCES plugin_owners(id), version TEXT NOT NULL, name TEXT NOT NULL,
         description TEXT NOT NULL, author TEXT NOT NULL, api {int} NOT NULL, access TEXT NOT NULL,
         commands TEXT NOT NULL, widget {int} NOT NULL, bytes {int} NOT NULL,
         sha256 TEXT NOT NULL REFERENCES plugin_bundles(sha256), published {int} NOT NULL, PRIMARY KEY (id, version));
       CREATE TABLE publishers (digest TEXT PRIMARY KEY, label TEXT NOT NULL, created {int} NOT NULL);
       CREATE TABLE blocked (entry TEXT PRIMARY KEY, at {int} NOT NULL);)",
};

// `i` isn't checked and must be below kStoreSchemaVersion. The template is copied first, as the
// holes are filled in place.
inline std::string store_migration_sql(StoreDialect d, std::size_t i) {
    std::string sql(kStoreMigrations[i]);
    const bool pg = d == StoreDialect::postgres;
    // Replaces every occurrence and goes on after the inserted text: a "{int}" at 10 becomes
    // "BIGINT", and the search resumes at 16.
    auto fill = [&](std::string_view hole, std::string_view with) {
        for (std::size_t at = sql.find(hole); at != std::string::npos; at = sql.find(hole, at + with.size()))
            sql.replace(at, hole.size(), with);
    };
    // PostgreSQL's own INTEGER has 32 bits, where SQLite's holds up to 64, so only the former
    // needs another name.
    fill("{int}", pg ? "BIGINT" : "INTEGER");
    fill("{blob}", pg ? "BYTEA" : "BLOB");
    // The key is part of the filling, so the template's `id {serial}` declares none itself. Both
    // forms number a row whose insert leaves the id out.
    fill("{serial}", pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY");
    return sql;
}

}  // namespace zelto::server
