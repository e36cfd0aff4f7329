// varnocfg-sim: a simulated VARNO control card on a pseudo-terminal.
#include "sim/commandline.h"
#include "sim/simulator.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <poll.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

using Cards = std::vector<std::unique_ptr<varnosim::Simulator>>;

void say(const std::string& text)
{
    std::fprintf(stderr, "varnocfg-sim: %s\n", text.c_str());
}

bool start(varnosim::Simulator& card, const varnosim::Options& options, std::string& error)
{
    const char* timing = options.paced ? "real timing" : "no timing";
    const char* as = options.linkPath.empty() ? "" : " as ";
    // A socket's cards announce themselves as they come; the socket is named first.
    if (options.socket)
        std::fprintf(stderr, "varnocfg-sim: %s socket%s%s, %s; in and out on standard input, Ctrl-C ends\n",
                     *options.socket == varnosim::Socket::Usb ? "USB" : "fixed", as, options.linkPath.c_str(), timing);
    if (!card.start(&error))
        return false;
    if (!options.socket)
        std::fprintf(stderr, "varnocfg-sim: card %s on %s%s%s, %s; Ctrl-C ends\n", options.serial.c_str(),
                     card.devicePath().c_str(), as, options.linkPath.c_str(), timing);
    return true;
}

// A line of standard input: "out" or "in", then which socket (its number in the order of
// the links, from 1, or its link); without one, every socket.
void obey(const std::string& text, Cards& cards, const std::vector<varnosim::Options>& options)
{
    std::istringstream words(text);
    std::string verb;
    std::string which;
    std::string more;
    words >> verb >> which >> more;
    if (verb.empty())
        return;
    if ((verb != "in" && verb != "out") || !more.empty()) {
        say("\"" + text + "\" is no command; the commands are: in [SOCKET], out [SOCKET]");
        return;
    }
    bool found = false;
    for (std::size_t k = 0; k < cards.size(); ++k) {
        const std::string number = std::to_string(k + 1);
        if (!which.empty() && which != number && which != options[k].linkPath)
            continue;
        found = true;
        const std::string& link = options[k].linkPath;
        const std::string name = "socket " + number + (link.empty() ? "" : " (" + link + ")");
        if (!options[k].socket)
            say(name + ": its card does not come and go (no --socket)");
        else if (verb == "in" ? !cards[k]->putIn() : !cards[k]->takeOut())
            say(name + (verb == "in" ? ": a card is in already" : ": no card is in"));
    }
    if (!found)
        say("no socket " + which + ": give its number, from 1, or its link");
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

    // Commands are read only where a card comes and goes. A run in the background of a
    // terminal then reads an error instead of being stopped, and goes on without them.
    bool commands = false;
    for (const varnosim::Options& options : line.cards)
        commands = commands || options.socket.has_value();
    if (commands)
        std::signal(SIGTTIN, SIG_IGN);

    Cards cards;
    for (varnosim::Options& options : line.cards) {
        options.notice = say;
        // Every device on a line of its own, as it appears: the first of each card at start
        // in the order of the links, then each new one of a USB socket or a replug.
        options.opened = [](const std::string& device) {
            std::printf("%s\n", device.c_str());
            std::fflush(stdout);
        };
        cards.push_back(std::make_unique<varnosim::Simulator>(options));
    }
    for (std::size_t k = 0; k < cards.size(); ++k) {
        if (!start(*cards[k], line.cards[k], error)) {
            say(error);
            return 1;
        }
    }

    // A card that hung up comes back once its replug time has passed, or stays away.
    using Clock = std::chrono::steady_clock;
    std::vector<std::optional<Clock::time_point>> replugAt(cards.size());
    const timespec now{0, 0};
    std::string typed;
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, commands ? 1 : 0, 100) > 0) {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            commands = n > 0;
            typed.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
            for (std::size_t end = typed.find('\n'); end != std::string::npos; end = typed.find('\n')) {
                obey(typed.substr(0, end), cards, line.cards);
                typed.erase(0, end + 1);
            }
            if (typed.size() > 1024)
                typed.clear();
        }
        if (sigtimedwait(&signals, nullptr, &now) > 0) {
            for (auto& card : cards)
                card->stop();
            return 0;
        }
        bool anyLeft = false;
        for (std::size_t k = 0; k < cards.size(); ++k) {
            varnosim::Simulator& card = *cards[k];
            if (!card.running() && line.replugMs >= 0) {
                if (!replugAt[k])
                    replugAt[k] = Clock::now() + std::chrono::milliseconds(line.replugMs);
                if (Clock::now() >= *replugAt[k]) {
                    replugAt[k].reset();
                    if (!start(card, line.cards[k], error)) {
                        say(error);
                        return 1;
                    }
                }
            }
            anyLeft = anyLeft || card.running() || replugAt[k];
        }
        if (!anyLeft)
            return 0;
    }
}
