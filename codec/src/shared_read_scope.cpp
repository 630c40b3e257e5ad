/*
 * Counts the open scopes of a thread and, as the count falls back to zero, runs the clear
 * functions that the thread's tables have registered.
 */
#include "shared_read_scope.hpp"

namespace zelto::codec_detail {

namespace {

thread_local int g_shared_read_scopes = 0;

}  // namespace

std::vector<void (*)()>& codec_shared_text_tables() {
    thread_local std::vector<void (*)()> tables;
    return tables;
}

SharedReadScope::SharedReadScope() { ++g_shared_read_scopes; }

SharedReadScope::~SharedReadScope() {
    // The tables stay listed after this, since each registers once a thread.
    if (--g_shared_read_scopes == 0)
        for (auto clear : codec_shared_text_tables()) clear();
}

bool SharedReadScope::open() { return g_shared_read_scopes > 0; }

}  // namespace zelto::codec_detail
