// The evaluator's thread: as large a stack as the system grants, so deep
// recursion in scripts works; the stack guard is set from its size.
#include <pthread.h>

#include "platform/platform.h"

namespace {

struct StackJob {
    PlatformStackBody body;
    void* arg;
};

size_t current_stack_size() {
    size_t size = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* base;
        pthread_attr_getstack(&attr, &base, &size);
        pthread_attr_destroy(&attr);
    }
    return size ? size : size_t{1} << 20;
}

void* run_job(void* job_pointer) {
    StackJob* job = static_cast<StackJob*>(job_pointer);
    job->body(job->arg, current_stack_size());
    return nullptr;
}

}  // namespace

void platform_run_on_large_stack(PlatformStackBody body, void* arg) {
    StackJob job{body, arg};
    for (size_t size = size_t{4} << 30; size >= (size_t{16} << 20); size /= 2) {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0) break;
        pthread_t thread;
        bool started = pthread_attr_setstacksize(&attr, size) == 0 && pthread_create(&thread, &attr, run_job, &job) == 0;
        pthread_attr_destroy(&attr);
        if (started) {
            pthread_join(thread, nullptr);
            return;
        }
    }
    run_job(&job);
}
