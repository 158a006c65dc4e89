/*
 * Derives from the device model which system page, tabs and tab titles the setting sheet has, and
 * keeps the choice of parts for a four-group write. The titles are made by walking the page list,
 * so each title has the same index as its page.
 */
#include "settings/SheetLayout.h"

#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/ModelContext.h"

namespace settings {

// The first match wins, and a model that matches no test gets the RUNA page. Some families are
// recognised by fixed device codes as well as by their family test.
SystemPageKind systemPageKindOf(const ModelContext& ctx)
{
    const int code = ctx.m_nDeviceCode;
    if (code == 0 || code == 1)
        return SystemPageKind::TOVA;
    if (code == 4 || code == 5 || ctx.IsDARO())
        return SystemPageKind::DARO;
    if (code == 2 || code == 3 || ctx.IsNEVA())
        return SystemPageKind::NEVA;
    if (ctx.IsTOVK())
        return SystemPageKind::TOVK;
    if (ctx.IsMIRA())
        return SystemPageKind::MIRA;
    if (ctx.IsTOVB())
        return SystemPageKind::TOVB;
    if (ctx.IsVANTE())
        return SystemPageKind::VANTE;
    return SystemPageKind::RUNA;
}

std::vector<SheetPage> settingSheetPages(const ModelContext& ctx)
{
    if (ctx.IsVANTE())
        return {SheetPage::System};
    if (ctx.IsTOVK())
        return {SheetPage::System, SheetPage::ProtectionGroup, SheetPage::Contact};
    if (ctx.IsTOVB())
        return {SheetPage::System, SheetPage::Protection, SheetPage::Protection2, SheetPage::Contact};
    return {SheetPage::System, SheetPage::Protection, SheetPage::Contact, SheetPage::Led};
}

QStringList settingSheetTabTitles(const ModelContext& ctx)
{
    QStringList titles;
    const QString protection = ui::str(txt::Protection);
    const QString contact = ui::str(txt::ContactInOut);
    for (SheetPage p : settingSheetPages(ctx)) {
        switch (p) {
        case SheetPage::System:
            titles << (ctx.IsVANTE() ? ui::str(txt::Setting) : ui::str(txt::System));
            break;
        case SheetPage::Protection:
            titles << protection + (ctx.IsTOVB() ? QStringLiteral("(F1)") : QString());
            break;
        case SheetPage::Protection2:
            titles << protection + QStringLiteral("(F2)");
            break;
        case SheetPage::ProtectionGroup:
            titles << protection;
            break;
        case SheetPage::Contact:
            // The four-group models keep user logic, contacts and LEDs there.
            titles << (ctx.IsTOVK() ? ui::str(txt::Easylogic) : contact);
            break;
        case SheetPage::Led:
            titles << ui::str(txt::Led);
            break;
        }
    }
    return titles;
}

// Leaves the two toggle states at false; only the parts themselves are set.
WriteChoice WriteChoice::all()
{
    WriteChoice c;
    c.system = c.easyLogic = true;
    for (bool& g : c.group)
        g = true;
    return c;
}

// Follows its own state, not the boxes. From the defaults, the first click sets both parts
// although system was already on, and the second clears both.
void WriteChoice::toggleAllSystem()
{
    allSystem = !allSystem;
    system = easyLogic = allSystem;
}

// From the defaults, where only the first group is on, the first click selects all four and the
// next clears them all.
void WriteChoice::toggleAllGroups()
{
    allGroups = !allGroups;
    for (bool& g : group)
        g = allGroups;
}

bool WriteChoice::anyGroup() const
{
    return group[0] || group[1] || group[2] || group[3];
}

bool WriteChoice::anyChosen() const
{
    return system || easyLogic || anyGroup();
}

} // namespace settings
