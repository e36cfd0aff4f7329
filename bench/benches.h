#pragma once
// The measurements of ./run bench. Each returns false with a reason when it could not run.
#include <cstddef>
#include <string>

// A firmware update through varnocfg-cli against a paced simulated card.
struct UpdateFigures
{
    double wallSeconds = 0;
    double limitSeconds = 0;
    double cpuSeconds = 0;
    // Write system calls of the whole run, for every block of the image.
    double writesPerBlock = 0;
};
bool benchUpdate(std::size_t imageSize, UpdateFigures& figures, std::string& why);

// The same update through varnocfg-cli.exe under Wine, the card reached as COM30 through
// Wine's port table.
struct WineUpdateFigures
{
    // From the first to the last byte in the card's trace, and what the line needs.
    double wireSeconds = 0;
    double limitSeconds = 0;
    // While the program held the port (the card's trace from its opening to its closing):
    // the wall time, the program's CPU time and the wineserver's (-1 when not found).
    double heldSeconds = 0;
    double cpuSeconds = 0;
    double serverCpuSeconds = -1;
    // The whole run, Wine's start-up and ending included.
    double runSeconds = 0;
    double runCpuSeconds = 0;
};
bool benchUpdateUnderWine(std::size_t imageSize, WineUpdateFigures& figures, std::string& why);

// The peak memory of varnocfg-cli updating a file with an image of this size on an
// unpaced card, and the size of that file.
bool benchUpdateMemory(std::size_t imageSize, long& maxRssKiB, std::size_t& fileSize, std::string& why);

// Reading, then writing, all workshop fields through the core at 2400 bit/s.
struct FieldFigures
{
    double readSeconds = 0;
    double readLimit = 0;
    double writeSeconds = 0;
    double writeLimit = 0;
};
bool benchWorkshopFields(FieldFigures& figures, std::string& why);

// The same job on eight paced simulated cards at once through one varnocfg-cli, against
// one card alone.
struct ManyCardsFigures
{
    double oneSeconds = 0;
    double allSeconds = 0;
    double allCpuSeconds = 0;
    int cards = 0;
};
// The image of the update of many cards.
constexpr std::size_t kManyCardsImage = 32 * 1024;
bool benchManyUpdates(ManyCardsFigures& figures, std::string& why);
// Writing all eight workshop fields at their longest.
bool benchManyWrites(ManyCardsFigures& figures, std::string& why);

// update --watch on COM1-COM16 with no card in them: the program's CPU time per wall time,
// in percent of one core, once it is watching.
bool benchIdleWatch(double& cpuPercent, std::string& why);
// The longest of a few waits from a card's arrival on a watched port to its update's start.
bool benchWatchArrival(double& worstSeconds, std::string& why);
// Sixteen paced cards arriving at once on watched ports, until the last has ended, against
// one card.
bool benchWatchManyArrivals(ManyCardsFigures& figures, std::string& why);

// A thousand unpaced cards put in and taken out of eight fixed sockets: how many the watch
// missed or updated twice, how far the records are off from one per card, and memory and
// open handles at the end against after the first hundred cards.
struct WatchSoakFigures
{
    size_t cards = 0;
    size_t missed = 0;
    size_t twice = 0;
    size_t failed = 0;
    size_t recordsOff = 0;
    double memoryGrowth = 0;
    double handleGrowth = 0;
    double seconds = 0;
};
bool benchWatchSoak(WatchSoakFigures& figures, std::string& why);

// From the start of a firmware update to the bootloader found on COM16, with COM1-COM15
// paced simulated cards that stay silent.
bool benchScan(double& seconds, std::string& why);

// From starting varnocfg to its main window on the screen (needs a display).
bool benchStartup(double& seconds, std::string& why);
