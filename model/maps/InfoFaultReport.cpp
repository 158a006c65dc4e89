/*
 * Lays the fault records end to end in the register space. The constructor works out the base
 * register of each record and AddRecord binds that record's sixteen words to its array entry.
 */
#include "model/maps/InfoFaultReport.h"

CInfoFaultReport::CInfoFaultReport()
{
    // Record 0 covers 20000 to 20015; the last, k = 49, starts at 20784 and ends at 20799.
    for (int k = 0; k < kRecordCount; ++k)
        AddRecord(kFirstRegister + kRegistersPerRecord * k, m_arrRecords[size_t(k)]);
}

void CInfoFaultReport::AddRecord(int base, FAULT_RECORD& r)
{
    // The reserved words fill offsets 13 to 15, so rows cover the whole record. The bit arrays get
    // no row here.
    AddRows(
        {
            {0, "Year", r.nYear},
            {1, "Month", r.nMonth},
            {2, "Day", r.nDay},
            {3, "Hour", r.nHour},
            {4, "Minute", r.nMinute},
            {5, "Second", r.nSecond},
            {6, "MilliSec", r.nMillisecond},
            {7, "Operated protection flag1", r.nOperatedFlag1},
            {8, "Operated protection flag2", r.nOperatedFlag2},
            {9, "Phase A pri Fault Current", r.dCurrentA, 0.001},
            {10, "Phase B pri Fault Current", r.dCurrentB, 0.001},
            {11, "Phase C pri Fault Current", r.dCurrentC, 0.001},
            {12, "Phase N pri Fault Current", r.dCurrentN, 0.001},
            {13, "Reserved01", r.anReserved[0]},
            {14, "Reserved02", r.anReserved[1]},
            {15, "Reserved03", r.anReserved[2]},
        },
        {}, base);
}

std::unique_ptr<CInfoFaultReport> createInfoFaultReport(const ModelContext& ctx)
{
    if (!ctx.IsTOVK())
        return nullptr;
    return std::make_unique<CInfoFaultReport>();
}
