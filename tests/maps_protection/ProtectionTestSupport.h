#pragma once

#include "comm/RelayAccess.h"
#include "model/ModelContext.h"

#include <QStringList>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace prottest {

// One model configuration; the context gets the model's element list. The
// layout flags default to set, the state the published entry counts assume.
struct Config {
    int code = 6;
    const char* optionP = "P0";
    const char* firmware = "2.0";
    bool resetType = true;
    bool sgrDouble = true;
    int ctSecondary = 0;
    int group = 0;
};

ModelContext contextFor(const Config& s);

// A relay image that answers only the registers it was given, as a relay
// answers exception 2 for an unmapped address; records every request.
class FakeRelay : public RelayAccess {
public:
    std::map<int, std::uint16_t> image;
    std::vector<std::pair<int, int>> reads, writes;

    void map(int reg) { image.emplace(reg, 0); }
    bool ReadRegisters(int start, int count, CWordArray& out, int off) override;
    bool WriteRegisters(int start, int count, const CWordArray& in, int off) override;
    bool WriteSingleRegister(int reg, std::uint16_t value) override;

private:
    bool mapped(int start, int count) const;
};

} // namespace prottest
