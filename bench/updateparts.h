#pragma once
// What the update benchmarks share: the firmware file they program, packed by varnocfg-cli
// itself, and the simulated card they program it into.
#include "bench/programfolder.h"
#include "sim/Simulator.h"

#include <cstddef>
#include <string>

// The block size of the packed file: one flash page of the simulated card.
constexpr std::size_t kImagePageSize = 256;

// A packed firmware file for the simulated card with an image of this size, with bytes
// that are never the erased value, so every page really gets programmed.
bool packImage(const ProgramFolder& folder, std::size_t size, std::string& frw, std::string& why);

// A card with real timing reached as the folder's COM1, its trace in card-trace.txt there.
varnosim::Options pacedCardOptions(const ProgramFolder& folder);

// Starts the card; false with the reason when it cannot.
bool startCard(varnosim::Simulator& card, std::string& why);
