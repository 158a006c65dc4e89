#include "comm/ModbusRelayAccess.h"

#include "comm/Modbus.h"
#include "common/Job.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"

namespace {

// Counts and offsets are checked against the arrays before any exchange, so
// a bad call fails instead of touching memory it does not own.
bool fits(int offset, int count, std::size_t size)
{
    return offset >= 0 && count >= 0 && count <= 0xFFFF && std::size_t(offset) + std::size_t(count) <= size;
}

} // namespace

bool CModbusRelayAccess::Refuse() const
{
    // The steps of a cancelled job end at once, without a box.
    if (CJob::CurrentIsCancelled())
        return true;
    if (m_bConnected.load() || m_bAutoConnect.load())
        return false;
    ui::messageBox(ui::str(txt::NotConnected), ui::Icon::Stop);
    return true;
}

bool CModbusRelayAccess::Failed(ModbusResultCode code)
{
    if (m_bProbing.load())
        return false;
    if (code == modbus::kCancelled) {
        CJob* job = CJob::Current();
        if (job && !job->FirstCancelNotice())
            return false;
    }
    QString reason = m_modbus.LineError();
    QString text = ModbusShortText(code);
    if (!reason.isEmpty())
        text += QStringLiteral(" (%1)").arg(reason);
    ui::log(text, true);
    if (m_bConnected.load() && !m_modbus.IsActive() && m_lineLost) {
        if (reason.isEmpty())
            reason = ModbusShortText(code);
        // The rest of the job would only meet the dead line.
        if (CJob* job = CJob::Current())
            job->Cancel();
        m_lineLost(reason);
    }
    return false;
}

bool CModbusRelayAccess::ReadRegisters(int start, int count, CWordArray& out, int outOffset)
{
    if (Refuse() || !fits(outOffset, count, out.size()))
        return false;
    CWordArray words(std::size_t(count), 0);
    const std::uint8_t unit = std::uint8_t(m_nUnitAddress.load() & 0xFF);
    const ModbusResultCode code =
        m_modbus.ReadInputRegisters(unit, std::uint16_t(start), std::uint16_t(count), words);
    if (code != modbus::kOk)
        return Failed(code);
    std::copy(words.begin(), words.begin() + count, out.begin() + outOffset);
    return true;
}

bool CModbusRelayAccess::WriteRegisters(int start, int count, const CWordArray& in, int inOffset)
{
    if (Refuse() || !fits(inOffset, count, in.size()))
        return false;
    const CWordArray words(in.begin() + inOffset, in.begin() + inOffset + count);
    const std::uint8_t unit = std::uint8_t(m_nUnitAddress.load() & 0xFF);
    const ModbusResultCode code =
        m_modbus.WriteMultipleRegisters(unit, std::uint16_t(start), std::uint16_t(count), words);
    return code == modbus::kOk || Failed(code);
}

bool CModbusRelayAccess::WriteSingleRegister(int reg, std::uint16_t value)
{
    if (Refuse())
        return false;
    const std::uint8_t unit = std::uint8_t(m_nUnitAddress.load() & 0xFF);
    const ModbusResultCode code = m_modbus.WriteSingleRegister(unit, std::uint16_t(reg), value);
    return code == modbus::kOk || Failed(code);
}
