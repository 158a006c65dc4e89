#pragma once

#include <QString>
#include <QStringList>

struct ModelContext;

namespace model {

// Protection element keys of a model in tab order; empty for code 44 and for
// any code outside the table. Option P matters on the DARO models only.
QStringList ProtectionElementList(int deviceCode, const QString& optionP);

// Refills ctx.m_arrProtectionElements for the current device code and option P.
void BuildProtectionElementList(ModelContext& ctx);

// Settles option fields P, E and O from ctx.m_strOptionCode: an option code
// equal to the device type counts as none; with none, L falls back to "L0".
// NEVA, MIRA and DARO models take "E1" from 2010 on (ctx.m_nFileYear).
void ApplyOptionCode(ModelContext& ctx);

} // namespace model
