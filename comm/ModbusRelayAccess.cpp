/*
 * Carries register reads and writes to the relay as exchanges on the link, after checking unit
 * address, connection, cancellation and array bounds. The address is checked before the exchange
 * is handed to the link, the rest inside it. Failures meet in one place that logs them and reports
 * a lost line, so callers just get false.
 */
#include "comm/ModbusRelayAccess.h"

#include "comm/RelayLink.h"
#include "common/Job.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"

namespace {

// Counts and offsets are checked against the arrays before any exchange, so
// a bad call fails instead of touching memory it does not own.
bool fits(int offset, int count, std::size_t size)
{
    // The sign tests come first because a negative int would turn into a huge size_t. Counts stop
    // at 0xFFFF since they are later narrowed to 16 bits.
    return offset >= 0 && count >= 0 && count <= 0xFFFF && std::size_t(offset) + std::size_t(count) <= size;
}

} // namespace

bool CModbusRelayAccess::UnitAddressUsable() const
{
    // Without a connection the call is refused on its own.
    if (!m_link.m_bConnected && !m_link.m_bAutoConnect)
        return true;
    // Just the low byte is judged, the same one Unit() sends, so a setting of 257 is treated as 1.
    const int unit = m_link.m_nUnitAddress & 0xFF;
    if (isRelayUnitAddress(unit))
        return true;
    ui::log(QStringLiteral("<= Unit address %1 is not a relay address (1 to %2).")
                .arg(unit)
                .arg(kMaxRelayUnitAddress),
            true);
    return false;
}

std::uint8_t CModbusRelayAccess::Unit() const
{
    return std::uint8_t(m_link.m_nUnitAddress.load() & 0xFF);
}

bool CModbusRelayAccess::Refuse() const
{
    // The steps of a cancelled job end at once, without a box.
    if (CJob::CurrentIsCancelled())
        return true;
    // With auto-connect on, a closed connection is no reason to refuse; the exchange goes ahead.
    if (m_link.m_bConnected.load() || m_link.m_bAutoConnect.load())
        return false;
    ui::messageBox(ui::str(txt::NotConnected), ui::Icon::Stop);
    return true;
}

bool CModbusRelayAccess::OnLink(const std::function<bool(CModbus& modbus)>& exchange)
{
    // On the link thread Run is part of the running job.
    return m_link.Run([&](CJob&) { return exchange(m_link.Modbus()); });
}

bool CModbusRelayAccess::Failed(CModbus& modbus, ModbusResultCode code)
{
    // While probing, failures are neither logged nor treated as a lost line. Every path returns
    // false, so callers can return this call's result directly.
    if (m_link.m_bProbing.load())
        return false;
    if (code == modbus::kCancelled) {
        CJob* job = CJob::Current();
        // A cancelled job can fail in several steps, but just its first notice is logged.
        if (job && !job->FirstCancelNotice())
            return false;
    }
    QString reason = modbus.LineError();
    QString text = ModbusShortText(code);
    if (!reason.isEmpty())
        text += QStringLiteral(" (%1)").arg(reason);
    ui::log(text, true);
    // An inactive transport while the link still counts as connected means that the line dropped.
    // A mere timeout on an active line stops after the log entry.
    if (m_link.m_bConnected.load() && !modbus.IsActive() && m_lineLost) {
        // The callback gets a text even when the transport gives no cause: the short text of the
        // result code.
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
    if (!UnitAddressUsable())
        return false;
    return OnLink([&](CModbus& modbus) {
        if (Refuse() || !fits(outOffset, count, out.size()))
            return false;
        // Reading into a separate array leaves out untouched when the exchange fails.
        CWordArray words(std::size_t(count), 0);
        const ModbusResultCode code =
            modbus.ReadInputRegisters(Unit(), std::uint16_t(start), std::uint16_t(count), words);
        if (code != modbus::kOk)
            return Failed(modbus, code);
        std::copy(words.begin(), words.begin() + count, out.begin() + outOffset);
        return true;
    });
}

bool CModbusRelayAccess::WriteRegisters(int start, int count, const CWordArray& in, int inOffset)
{
    if (!UnitAddressUsable())
        return false;
    return OnLink([&](CModbus& modbus) {
        if (Refuse() || !fits(inOffset, count, in.size()))
            return false;
        // Copies the slice to send, as the request builder starts at element 0: offset 2 and count
        // 3 send elements 2 to 4.
        const CWordArray words(in.begin() + inOffset, in.begin() + inOffset + count);
        const ModbusResultCode code =
            modbus.WriteMultipleRegisters(Unit(), std::uint16_t(start), std::uint16_t(count), words);
        return code == modbus::kOk || Failed(modbus, code);
    });
}

bool CModbusRelayAccess::WriteSingleRegister(int reg, std::uint16_t value)
{
    if (!UnitAddressUsable())
        return false;
    return OnLink([&](CModbus& modbus) {
        if (Refuse())
            return false;
        const ModbusResultCode code = modbus.WriteSingleRegister(Unit(), std::uint16_t(reg), value);
        return code == modbus::kOk || Failed(modbus, code);
    });
}

bool CModbusRelayAccess::WriteSingleRegisterUnrefused(int reg, std::uint16_t value)
{
    if (!UnitAddressUsable())
        return false;
    return OnLink([&](CModbus& modbus) {
        // Unlike the plain write, this one does not test the connection and shows no box; a
        // cancelled job or an unusable unit address still stops it.
        if (CJob::CurrentIsCancelled())
            return false;
        const ModbusResultCode code = modbus.WriteSingleRegister(Unit(), std::uint16_t(reg), value);
        return code == modbus::kOk || Failed(modbus, code);
    });
}
