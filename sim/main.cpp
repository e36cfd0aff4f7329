// varnocfg-sim: a simulated VARNO control card on a pseudo-terminal.
#include "sim/CommandLine.h"
#include "sim/Simulator.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <thread>

int main(int argc, char** argv)
{
    varnosim::CommandLine line;
    std::string error;
    if (!varnosim::parseCommandLine(argc, argv, line, error)) {
        std::fprintf(stderr, "varnocfg-sim: %s\nTry varnocfg-sim --help.\n", error.c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(varnosim::helpText().c_str(), stdout);
        return 0;
    }
    // Signals are taken by sigtimedwait below, so every thread must have them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    line.options.notice = [](const std::string& text) { std::fprintf(stderr, "varnocfg-sim: %s\n", text.c_str()); };
    varnosim::Simulator sim(line.options);
    for (;;) {
        if (!sim.start(&error)) {
            std::fprintf(stderr, "varnocfg-sim: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", sim.devicePath().c_str());
        std::fflush(stdout);
        std::fprintf(stderr, "varnocfg-sim: card on %s%s%s, %s; Ctrl-C ends\n", sim.devicePath().c_str(),
                     line.options.linkPath.empty() ? "" : " as ", line.options.linkPath.c_str(),
                     line.options.paced ? "real timing" : "no timing");
        const timespec tick{0, 100'000'000};
        while (sim.running()) {
            if (sigtimedwait(&signals, nullptr, &tick) > 0) {
                sim.stop();
                return 0;
            }
        }
        if (line.replugMs < 0)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(line.replugMs));
    }
}
