// varnocfg-sim: a simulated VARNO control card on a pseudo-terminal.
#include "sim/commandline.h"
#include "sim/simulator.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Prints the device path alone on stdout, where a script can read it, and the banner on stderr.
// main calls it again after a hang-up, so another path line may follow in the same output.
bool start(varnosim::Simulator& card, const varnosim::Options& options, std::string& error)
{
    if (!card.start(&error))
        return false;
    std::printf("%s\n", card.devicePath().c_str());
    // stdout is fully buffered when it is a pipe; without the flush a waiting reader would not get
    // the path while the simulator runs.
    std::fflush(stdout);
    std::fprintf(stderr, "varnocfg-sim: card %s on %s%s%s, %s; Ctrl-C ends\n", options.serial.c_str(),
                 card.devicePath().c_str(), options.linkPath.empty() ? "" : " as ", options.linkPath.c_str(),
                 options.paced ? "real timing" : "no timing");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    varnosim::CommandLine line;
    std::string error;
    if (!varnosim::parseCommandLine(argc, argv, line, error)) {
        std::fprintf(stderr, "varnocfg-sim: %s\nTry varnocfg-sim --help.\n", error.c_str());
        return 2;
    }
    if (line.version) {
        std::fputs("varnocfg-sim " VARNOCFG_VERSION "\n", stdout);
        return 0;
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

    std::vector<std::unique_ptr<varnosim::Simulator>> cards;
    for (varnosim::Options& options : line.cards) {
        // May run on the card's own thread with its lock held, so it must not call back into the
        // Simulator.
        options.notice = [](const std::string& text) { std::fprintf(stderr, "varnocfg-sim: %s\n", text.c_str()); };
        cards.push_back(std::make_unique<varnosim::Simulator>(options));
    }
    for (std::size_t k = 0; k < cards.size(); ++k) {
        if (!start(*cards[k], line.cards[k], error)) {
            std::fprintf(stderr, "varnocfg-sim: %s\n", error.c_str());
            // Returning destroys the cards, and their destructors stop those already started.
            return 1;
        }
    }

    // A card that hung up comes back once its replug time has passed, or stays away.
    using Clock = std::chrono::steady_clock;
    std::vector<std::optional<Clock::time_point>> replugAt(cards.size());
    const timespec tick{0, 100'000'000};
    for (;;) {
        // Gives the signal number, or -1 once the 100 ms tick has passed, so hang-ups and replug
        // times are checked at that pace.
        if (sigtimedwait(&signals, nullptr, &tick) > 0) {
            for (auto& card : cards)
                card->stop();
            return 0;
        }
        bool anyLeft = false;
        for (std::size_t k = 0; k < cards.size(); ++k) {
            varnosim::Simulator& card = *cards[k];
            if (!card.running() && line.replugMs >= 0) {
                // Set once, when the stop is first noticed. With replugMs 250 and checks at 0,
                // 100, 200 and 300 ms after that, the card restarts at 300; with 0 it restarts in
                // this same pass.
                if (!replugAt[k])
                    replugAt[k] = Clock::now() + std::chrono::milliseconds(line.replugMs);
                if (Clock::now() >= *replugAt[k]) {
                    replugAt[k].reset();
                    if (!start(card, line.cards[k], error)) {
                        std::fprintf(stderr, "varnocfg-sim: %s\n", error.c_str());
                        return 1;
                    }
                }
            }
            // A card waiting for its replug time counts as left, otherwise the loop could end
            // before it came back.
            anyLeft = anyLeft || card.running() || replugAt[k];
        }
        if (!anyLeft)
            return 0;
    }
}
