#pragma once
// What the update benchmarks share: the firmware file they program, packed by varnocfg-cli
// itself, and the simulated card they program it into.
#include "bench/programfolder.h"
#include "sim/simulator.h"

#include <cstddef>
#include <memory>
#include <string>

// The block size of the packed file: one flash page of the simulated card.
constexpr std::size_t kImagePageSize = 256;

// A packed firmware file for the simulated card with an image of this size, with bytes
// that are never the erased value, so every page really gets programmed.
bool packImage(const ProgramFolder& folder, std::size_t size, std::string& frw, std::string& why);

// A program folder with the packed image and a card with real timing on its COM1, the
// card's trace in card-trace.txt there.
struct PacedUpdate
{
    ProgramFolder folder;
    std::string frw;
    std::string tracePath;
    std::unique_ptr<varnosim::Simulator> card;
};
// Packs the image and starts the card; false with the reason when either fails.
bool preparePacedUpdate(PacedUpdate& setup, std::size_t imageSize, std::string& why);

// Starts the card; false with the reason when it cannot.
bool startCard(varnosim::Simulator& card, std::string& why);
