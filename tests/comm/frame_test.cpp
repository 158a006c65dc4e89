/*
 * Checks the Modbus checksum and hex-digit helpers against fixed values and edge inputs.
 */
#include "comm/ModbusFrame.h"

#include <gtest/gtest.h>

TEST(ModbusFrame, CrcAndLrcOfKnownFrames)
{
    const std::uint8_t req[] = {0x01, 0x04, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(ModbusCrc16(req, 6), 0x31CA);  // sent as 31 CA
    EXPECT_EQ(ModbusCrc16(req, 0), 0xFFFF);
    const std::uint8_t exc[] = {0x01, 0x84, 0x02};
    EXPECT_EQ(ModbusCrc16(exc, 3), 0xC2C1);
    // The bytes sum to 6, and 0x100 - 6 = 0xFA.
    EXPECT_EQ(ModbusLrc(req, 6), 0xFA);
    const CByteArray arr(req, req + 6);
    EXPECT_EQ(ModbusCrc16OfArray(arr, 6), 0x31CA);
    // Seven exceeds the six bytes held, so the array form returns 0. It does the same for a count
    // of 0, where the pointer form gives 0xFFFF.
    EXPECT_EQ(ModbusCrc16OfArray(arr, 7), 0);
    EXPECT_EQ(ModbusCrc16OfArray(arr, 0), 0);
}

TEST(ModbusFrame, HexCoding)
{
    EXPECT_EQ(ModbusHexDigit(0), '0');
    EXPECT_EQ(ModbusHexDigit(15), 'F');
    EXPECT_EQ(ModbusHexValue('A'), 10);
    EXPECT_EQ(ModbusHexValue('9'), 9);
    EXPECT_EQ(ModbusHexValue('a'), 0);  // lower case is not a digit here
    EXPECT_EQ(ModbusHexValue('G'), 0);
}
