/*
 * Moves the values of a block between its fields, the relay's registers and a setting file. Each
 * entry points at one field and converts with value = word * scale + offset, and the block keeps
 * the entries in order. For the relay, FindRegisterRun cuts the list into runs of consecutive
 * addresses, and the range functions walk each run with GetNextTransferEntry and pass one word
 * array per run. In a file the values follow each other without names, so changing the entry order
 * changes the file layout as well as the transfers.
 */
#include "model/RegBlock.h"

#include "comm/RelayAccess.h"
#include "common/Archive.h"
#include "common/UserMessages.h"

#include <QFileDevice>

#include <cmath>
#include <limits>

double RoundToDecimals(double x, int n)
{
    // Working on the magnitude makes adding 0.5 and cutting round away from zero on both sides:
    // -1.25 at one decimal goes 12.5, 13, 1.3 and back to -1.3.
    const bool negative = x < 0;
    double v = std::fabs(x);
    for (int i = 0; i < n; ++i)
        v *= 10.0;
    double r = std::trunc(v + 0.5);
    for (int i = 0; i < n; ++i)
        r /= 10.0;
    return negative ? -r : r;
}

namespace {

std::int64_t truncTo64(double x)
{
    if (std::isnan(x))
        return 0;
    // Converting a double outside the 64-bit range is undefined in C++. The limit lies just below
    // 2^63, about 9.223e18, so what passes fits; infinities are caught here too.
    constexpr double lim = 9.2e18;
    if (x >= lim)
        return std::numeric_limits<std::int64_t>::max();
    if (x <= -lim)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

} // namespace

std::uint16_t lowWordOf(double x)
{
    // A negative result wraps in two's complement: -1 becomes 0xFFFF. A large one loses its upper
    // bits: 65537 becomes 1.
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(truncTo64(x)) & 0xFFFFu);
}

int truncToInt(double x)
{
    const std::int64_t v = truncTo64(x);
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

QString ArchiveErrorText(const ArchiveError& error, const Archive& ar)
{
    // The device may be a memory buffer instead of a file; the cast then gives null and the
    // neutral name is used.
    const auto* file = qobject_cast<const QFileDevice*>(ar.device());
    const QString name = file && !file->fileName().isEmpty() ? file->fileName()
                                                             : QStringLiteral("an unnamed file");
    switch (error.cause()) {
    case ArchiveError::EndOfFile:
        return QStringLiteral("Unexpected end of file while reading %1.").arg(name);
    case ArchiveError::WriteFailed:
        return QStringLiteral("An error occurred while writing %1.").arg(name);
    case ArchiveError::BadSchema:
        return QStringLiteral("Unsupported file version in %1.").arg(name);
    case ArchiveError::BadClass:
        return QStringLiteral("Unexpected object in %1.").arg(name);
    case ArchiveError::BadFormat:
        break;
    }
    return QStringLiteral("Unexpected file format.");
}

namespace {

void reportArchiveError(const ArchiveError& error, const Archive& ar)
{
    ui::messageBox(ArchiveErrorText(error, ar), ui::Icon::Warning);
}

// Reads one value; a failure is reported and leaves the value as it was.
template <typename T, typename Read>
void loadValue(Archive& ar, T& value, Read read)
{
    // A failing read() throws before the assignment happens, which is what keeps the old value.
    try {
        value = read();
    } catch (const ArchiveError& e) {
        reportArchiveError(e, ar);
    }
}

} // namespace

void CRegInt::Serialize(Archive& ar)
{
    if (ar.IsStoring())
        ar.writeI32(*m_pValue);
    else
        loadValue(ar, *m_pValue, [&] { return ar.readI32(); });
}

std::uint16_t CRegInt::ToRegister() const
{
    return lowWordOf((*m_pValue - m_dOffset) / m_dScale);
}

void CRegInt::FromRegister(const std::uint16_t* w)
{
    *m_pValue = truncToInt(double(*w) * m_dScale + m_dOffset);
}

void CRegDouble::Serialize(Archive& ar)
{
    if (ar.IsStoring())
        ar.writeDouble(*m_pValue);
    else
        loadValue(ar, *m_pValue, [&] { return ar.readDouble(); });
}

std::uint16_t CRegDouble::ToRegister() const
{
    // Division can land just under a whole number: 0.3 / 0.1 gives 2.9999999999999996, which
    // lowWordOf alone would cut to 2. Rounding to 4 decimals first makes it 3, while 2.7 is still
    // cut to 2.
    return lowWordOf(RoundToDecimals((*m_pValue - m_dOffset) / m_dScale, 4));
}

void CRegDouble::FromRegister(const std::uint16_t* w)
{
    *m_pValue = double(*w) * m_dScale + m_dOffset;
}

void CRegBlock::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        for (const auto& e : m_arrEntries)
            e->Serialize(ar);
        return;
    }
    // An entry type that lets a load failure through ends this block only.
    try {
        for (const auto& e : m_arrEntries)
            e->Serialize(ar);
    } catch (const ArchiveError& e) {
        reportArchiveError(e, ar);
    }
}

// pos is a cursor: the search starts there and leaves it one past the entry returned, or at the
// end of the list with a null result.
CRegEntry* CRegBlock::GetNextTransferEntry(int& pos) const
{
    const int n = GetCount();
    for (int i = pos < 0 ? 0 : pos; i < n; ++i) {
        if (m_arrEntries[size_t(i)]->IsTransfer()) {
            pos = i + 1;
            return m_arrEntries[size_t(i)].get();
        }
    }
    pos = n;
    return nullptr;
}

// Finds the next stretch of transfer entries, in list order, whose addresses rise by exactly 1
// within low..high. Addresses 10, 11, 12, 20 give 10 with count 3, then 20 with count 1. A gap, a
// repeated address or kMaxRun ends the run.
bool CRegBlock::FindRegisterRun(int& first, int& count, int& pos, int low, int high) const
{
    if (pos >= GetCount())
        return false;
    CRegEntry* e = nullptr;
    int at = pos;
    for (;;) {
        e = GetNextTransferEntry(at);
        if (!e)
            return false;
        if (e->m_nAddress >= low && e->m_nAddress <= high)
            break;
    }
    first = e->m_nAddress;
    count = 1;
    // Steps back to the run's first entry. The caller must take count entries from pos before
    // asking again, or it gets the same run each time.
    pos = at - 1;
    int previous = first;
    int scan = at;
    while (count < kMaxRun) {
        int next = scan;
        CRegEntry* n = GetNextTransferEntry(next);
        if (!n || n->m_nAddress < low || n->m_nAddress > high || n->m_nAddress != previous + 1)
            break;
        previous = n->m_nAddress;
        ++count;
        scan = next;
    }
    return true;
}

bool CRegBlock::WriteRegisterRange(int low, int high, RelayAccess& relay)
{
    int pos = 0;
    int first = 0;
    int count = 0;
    while (FindRegisterRun(first, count, pos, low, high)) {
        CWordArray words(size_t(count), 0);
        // The run search has just counted these entries, so the pointer is not null here.
        for (int i = 0; i < count; ++i)
            words[size_t(i)] = GetNextTransferEntry(pos)->ToRegister();
        // Runs already written are not taken back when a later one fails.
        if (!relay.WriteRegisters(first, count, words, 0))
            return false;
    }
    return true;
}

bool CRegBlock::ReadRegisterRange(int low, int high, RelayAccess& relay)
{
    int pos = 0;
    int first = 0;
    int count = 0;
    while (FindRegisterRun(first, count, pos, low, high)) {
        CWordArray words(size_t(count), 0);
        // Fields change run by run, so a failure leaves the earlier runs stored and the rest as
        // they were.
        if (!relay.ReadRegisters(first, count, words, 0))
            return false;
        for (int i = 0; i < count; ++i)
            GetNextTransferEntry(pos)->FromRegister(&words[size_t(i)]);
    }
    return true;
}

int CRegBlock::SerializedSize() const
{
    int n = 0;
    // Entries without the transfer flag count too, since Serialize goes through them as well.
    for (const auto& e : m_arrEntries)
        n += e->IsDouble() ? 8 : 4;
    return n;
}

CRegInt* CRegBlock::AddInt(const QString& name, int& field, int address, double scale, double offset)
{
    auto e = std::make_unique<CRegInt>(name, &field, address, scale, offset);
    CRegInt* p = e.get();
    m_arrEntries.push_back(std::move(e));
    // The block owns the entry. The pointer stays valid when the vector grows, because the entry
    // itself lives on the heap.
    return p;
}

CRegDouble* CRegBlock::AddDouble(const QString& name, double& field, int address, double scale,
                                 double offset)
{
    auto e = std::make_unique<CRegDouble>(name, &field, address, scale, offset);
    CRegDouble* p = e.get();
    m_arrEntries.push_back(std::move(e));
    return p;
}
