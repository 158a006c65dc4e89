#pragma once

#include <cstdint>
#include <vector>

// Register words travel in word arrays; word i belongs to register start + i.
using CWordArray = std::vector<std::uint16_t>;
using CByteArray = std::vector<std::uint8_t>;
