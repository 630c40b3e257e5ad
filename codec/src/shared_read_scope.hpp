#pragma once
// How long a thread keeps the texts of the layers' repeated members it read (shared_text_read.hpp).
#include <vector>

namespace zelto::codec_detail {

// The calling thread's tables it used, each by its clear.
std::vector<void (*)()>& codec_shared_text_tables();

// While one is open on a thread, its layer reads share the members they repeat; the outermost one lets
// go of what the thread kept as it closes, so nothing outlives the read that made it. A map read's
// run opens one.
class SharedReadScope {
public:
    SharedReadScope();
    ~SharedReadScope();
    SharedReadScope(const SharedReadScope&) = delete;
    SharedReadScope& operator=(const SharedReadScope&) = delete;
    static bool open();
};

}  // namespace zelto::codec_detail
