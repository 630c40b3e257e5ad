#include "conn_thread.hpp"

#include <cerrno>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>

namespace zelto {

namespace {

void* conn_thread_entry(void* arg) {
    const std::unique_ptr<std::move_only_function<void()>> body(static_cast<std::move_only_function<void()>*>(arg));
    // As a std::thread's: an exception leaving the body ends the program.
    try {
        (*body)();
    } catch (...) {
        std::terminate();
    }
    return nullptr;
}

}  // namespace

ConnThread::ConnThread(std::size_t stack_bytes, const char* name, std::move_only_function<void()> body) {
    pthread_attr_t attr;
    if (const int e = pthread_attr_init(&attr); e != 0) throw std::system_error(e, std::generic_category());
    (void)pthread_attr_setstacksize(&attr, stack_bytes);
    auto* arg = new std::move_only_function<void()>(std::move(body));
    const int e = pthread_create(&thread_, &attr, conn_thread_entry, arg);
    pthread_attr_destroy(&attr);
    if (e != 0) {
        delete arg;
        throw std::system_error(e, std::generic_category(), "can't start a connection thread");
    }
    joinable_ = true;
    (void)pthread_setname_np(thread_, name);
}

ConnThread::ConnThread(ConnThread&& o) noexcept : thread_(o.thread_), joinable_(std::exchange(o.joinable_, false)) {}

ConnThread& ConnThread::operator=(ConnThread&& o) noexcept {
    if (this != &o) {
        if (joinable_) std::terminate();
        thread_ = o.thread_;
        joinable_ = std::exchange(o.joinable_, false);
    }
    return *this;
}

ConnThread::~ConnThread() {
    if (joinable_) std::terminate();
}

void ConnThread::join() {
    if (!joinable_) throw std::system_error(EINVAL, std::generic_category(), "thread not joinable");
    (void)pthread_join(thread_, nullptr);
    joinable_ = false;
}

}  // namespace zelto
