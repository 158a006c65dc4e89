#pragma once

#include "comm/RelayLink.h"

// The link's port and master for the relay link's own tests: only comm/ and
// its tests include this header.
struct RelayLinkInternals {
    static CCommPort& Port(CRelayLink& link) { return link.Port(); }
    static CLocalModbus2& Modbus(CRelayLink& link) { return link.Modbus(); }
};
