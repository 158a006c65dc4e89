#pragma once

#include "sim/SimImage.h"
#include "sim/SimRelay.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sim {

// What a relay reports about itself.
struct Identity {
    std::string typeString = "VQX-TOVA_1A";   // registers 1..12
    std::string optionCode = "L0E0T0D0P0O0";  // registers 13..24
    std::string firmware = "2.06";            // registers 25..28
    std::uint16_t ctSecondary = 5;            // register 2676; 0 means a 1 A input
};

constexpr std::uint16_t kTypeRegister = 1;
constexpr std::uint16_t kOptionRegister = 13;
constexpr std::uint16_t kFirmwareRegister = 25;
constexpr std::uint16_t kCtSecondaryRegister = 2676;
constexpr std::uint16_t kFirstCommandRegister = 500;
constexpr std::uint16_t kLastCommandRegister = 511;
constexpr std::uint16_t kModifiedMaskHigh = 2500;
constexpr std::uint16_t kModifiedMaskLow = 2501;

// Maps the identification registers read-only, one character per register in
// the low byte (type padded with '_', option code with blanks, firmware with 0).
void setIdentity(SimImage& image, const Identity& id);
// Maps the command registers 500..511 and the modified mask 2500/2501 writable.
void defineCommandRegisters(SimImage& image);

// Fills the rest of a model's register image for a device code; installed
// once by code that knows the register maps.
using ModelImageFiller = std::function<void(SimImage& image, int deviceCode)>;
void setModelImageFiller(ModelImageFiller filler);
// Runs the installed filler; false when none is installed.
bool fillModelImage(SimImage& image, int deviceCode);

// Fault rule from text: KIND[:ARG][@COUNT][,fn=N][,reg=FIRST[-LAST]][,skip=N]
// with KIND noreply, crc, wrong-unit, echo (the reply's last byte differs),
// delay:MS or exception:N; without @COUNT the fault applies always. nullopt for text that does not parse.
std::optional<Fault> parseFault(const std::string& text);

} // namespace sim
