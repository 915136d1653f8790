#include "quiet_output.h"

#include <iostream>

namespace cli {
namespace {

bool quiet = false;

// A stream that drops what it is given: no buffer, so every write fails
// silently.
std::ostream& Nowhere() {
    static std::ostream nowhere(nullptr);
    return nowhere;
}

}  // namespace

void SetQuiet(bool value) { quiet = value; }
bool Quiet() { return quiet; }

std::ostream& Report() { return quiet ? Nowhere() : std::cout; }
std::ostream& Warnings() { return quiet ? Nowhere() : std::cerr; }

}  // namespace cli
