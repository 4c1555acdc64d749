/*
 * Runs one function on a new pthread and waits for it, turning a failure there into an exception
 * here. The thread prints the error itself and sets a flag in the shared ThreadJob; the caller
 * reads that flag after the join.
 */
#include "context/context_thread.h"
#include "context/fatal_error.h"

#include <pthread.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <system_error>

namespace velmora {

namespace {

struct ThreadJob {
  const char* name;
  std::function<void()> work;
  bool failed = false;
};

void report_failure(const char* name, const std::exception& error) {
  if (const auto* fatal = dynamic_cast<const FatalError*>(&error)) {
    std::fprintf(stderr, "thread '%s' failed at %s:%u:\n%s\n", name, fatal->where().file_name(),
                 static_cast<unsigned>(fatal->where().line()), fatal->what());
  } else {
    std::fprintf(stderr, "thread '%s' failed:\n%s\n", name, error.what());
  }
}

void* thread_main(void* data) {
  auto* job = static_cast<ThreadJob*>(data);
  pthread_setname_np(pthread_self(), job->name);
  try {
    job->work();
  } catch (const std::exception& error) {
    report_failure(job->name, error);
    job->failed = true;
  }
  return nullptr;
}

// Frees the attributes on the throwing paths of run_on_thread too.
struct AttrGuard {
  pthread_attr_t attr;
  AttrGuard() { pthread_attr_init(&attr); }
  ~AttrGuard() { pthread_attr_destroy(&attr); }
};

}  // namespace

void run_on_thread(const char* name, std::size_t stack_size, std::function<void()> work) {
  // The thread uses this stack object by pointer, which holds only because the join comes before
  // the return. The join also makes `failed` readable without a lock.
  ThreadJob job{name, std::move(work)};
  AttrGuard guard;
  // pthread calls return their error number instead of setting errno.
  if (const int error = pthread_attr_setstacksize(&guard.attr, stack_size); error != 0)
    throw std::system_error(error, std::generic_category());
  pthread_t thread;
  if (const int error = pthread_create(&thread, &guard.attr, thread_main, &job); error != 0)
    throw std::system_error(error, std::generic_category());
  pthread_join(thread, nullptr);
  if (job.failed) throw ThreadFailed(std::string("thread '") + name + "' failed");
}

}  // namespace velmora
