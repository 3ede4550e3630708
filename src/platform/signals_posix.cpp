// Termination signals: buffered standard output is written out before the
// signal ends the process, so an interrupted script loses nothing it printed.
#include <signal.h>

#include "platform/platform.h"

namespace {

void (*registered_last_words)() = nullptr;

void on_termination(int signal_number) {
    if (registered_last_words) registered_last_words();
    // End the process the way the signal would have.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal_number, &fallback, nullptr);
    raise(signal_number);
}

}  // namespace

void platform_on_termination_signal(void (*last_words)()) {
    registered_last_words = last_words;
    const int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
    for (int signal_number : SIGNALS) {
        struct sigaction action = {};
        action.sa_handler = on_termination;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
}
