/*
 * Shares one non-owning access pointer process-wide, atomic and null until set.
 */
#include "comm/RelayAccess.h"

#include <atomic>

namespace {
std::atomic<RelayAccess*> g_access{nullptr};
}

RelayAccess* relayAccess()
{
    return g_access.load();
}

void setRelayAccess(RelayAccess* access)
{
    g_access.store(access);
}
