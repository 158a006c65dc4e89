#pragma once

#include "model/ModelContext.h"
#include "model/maps/MapBlock.h"

#include <array>
#include <memory>

// The 50 fault reports of the four-group models, 16 input registers each
// from 20000. Read only; never stored in a setting file.
class CInfoFaultReport : public CMapBlock {
public:
    static constexpr int kRecordCount = 50;
    static constexpr int kFirstRegister = 20000;
    static constexpr int kRegistersPerRecord = 16;

    struct FAULT_RECORD {
        int nYear = 0, nMonth = 0, nDay = 0, nHour = 0, nMinute = 0, nSecond = 0,
            nMillisecond = 0;
        int nOperatedFlag1 = 0;
        int nOperatedFlag2 = 0;
        int anFlag2Bits[16] = {};   // bits 0-15 of word 2, filled by the fault views
        int anFlag1Bits[4] = {};    // bits 0-3 of word 1, likewise
        double dCurrentA = 0.0, dCurrentB = 0.0, dCurrentC = 0.0, dCurrentN = 0.0;
        int anReserved[3] = {};
    };

    CInfoFaultReport();

    std::array<FAULT_RECORD, kRecordCount> m_arrRecords{};

private:
    void AddRecord(int base, FAULT_RECORD& r);
};

// The four-group models only; null for every other model.
std::unique_ptr<CInfoFaultReport> createInfoFaultReport(const ModelContext& ctx);
