/*
 * Starts a POSIX thread with a chosen stack size to run a move-only function, much like
 * std::thread. The constructor puts the body on the heap and passes its pointer to start. start
 * takes ownership and destroys the body when it returns. Moving the object transfers the thread
 * handle, and destroying a joinable object joins it.
 */
#include "background/common/sized_thread.h"

#include <exception>
#include <memory>
#include <system_error>
#include <utility>

namespace common {
namespace {

using Body = std::move_only_function<void()>;

// Because this is noexcept, an exception escaping the body calls std::terminate instead of
// unwinding out of the C start routine.
void run_body(Body& body) noexcept { body(); }

void* start(void* raw) {
  const std::unique_ptr<Body> body(static_cast<Body*>(raw));
  run_body(*body);
  return nullptr;
}

// pthread functions return an error number rather than setting errno, so that number becomes the
// system_error code.
void check(int error, const char* what) {
  if (error != 0) throw std::system_error(error, std::generic_category(), what);
}

class Attributes {
 public:
  Attributes() { check(pthread_attr_init(&attributes_), "pthread_attr_init"); }
  ~Attributes() { pthread_attr_destroy(&attributes_); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  pthread_attr_t* get() { return &attributes_; }

 private:
  pthread_attr_t attributes_{};
};

}  // namespace

SizedThread::SizedThread(std::size_t stack_bytes, std::move_only_function<void()> body) {
  Attributes attributes;
  // POSIX rejects a stack size below PTHREAD_STACK_MIN, which makes the constructor throw.
  check(pthread_attr_setstacksize(attributes.get(), stack_bytes), "pthread_attr_setstacksize");
  auto owned = std::make_unique<Body>(std::move(body));
  pthread_t thread{};
  // If creation fails, the exception leaves owned still holding the body, which is then freed
  // here.
  check(pthread_create(&thread, attributes.get(), start, owned.get()), "pthread_create");
  owned.release();  // the thread owns it now
  thread_ = thread;
}

SizedThread::SizedThread(SizedThread&& other) noexcept : thread_(std::exchange(other.thread_, std::nullopt)) {}

SizedThread& SizedThread::operator=(SizedThread&& other) noexcept {
  if (this != &other) {
    // As with std::thread, replacing a thread that is still joinable ends the program.
    if (joinable()) std::terminate();
    thread_ = std::exchange(other.thread_, std::nullopt);
  }
  return *this;
}

SizedThread::~SizedThread() {
  // Unlike std::thread, destruction waits for the body to finish rather than terminating.
  if (joinable()) join();
}

void SizedThread::join() {
  if (!thread_) throw std::system_error(std::make_error_code(std::errc::invalid_argument), "join");
  // A thread joining itself would never return, so it gets resource_deadlock_would_occur instead.
  if (is_current()) throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur), "join");
  check(pthread_join(*thread_, nullptr), "pthread_join");
  thread_.reset();
}

bool SizedThread::is_current() const noexcept { return thread_ && pthread_equal(*thread_, pthread_self()) != 0; }

}  // namespace common
