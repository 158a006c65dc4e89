#include "model/maps/MapBlock.h"

#include "common/UserMessages.h"

void CMapBlock::AddRows(std::span<const MapRow> rows, const QString& prefix, int regBase)
{
    for (const MapRow& row : rows) {
        const QString key = prefix + QString::fromLatin1(row.key);
        // In 64 bits so that a huge base cannot wrap back into range.
        const long long reg = static_cast<long long>(regBase) + row.reg;
        if (reg < 0 || reg > kHighestRegister) {
            ++m_nRefused;
            ui::log(QStringLiteral("Register map: \"%1\" at register %2 is outside 0..65535; "
                                   "entry left out")
                        .arg(key)
                        .arg(reg),
                    true);
            continue;
        }
        if (row.field.m_pInt)
            AddInt(key, *row.field.m_pInt, static_cast<int>(reg), row.scale);
        else
            AddDouble(key, *row.field.m_pDouble, static_cast<int>(reg), row.scale);
    }
}
