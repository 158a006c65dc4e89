#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct ModelContext;

// Which pages the setting sheet shows for a model, and their tab titles.
namespace settings {

enum class SystemPageKind { TOVA, DARO, NEVA, RUNA, TOVK, MIRA, TOVB, VANTE };
SystemPageKind systemPageKindOf(const ModelContext& ctx);

enum class SheetPage {
    System,
    Protection,        // the single-group protection page (feeder 1 on TOVB)
    ProtectionGroup,   // the four setting groups of the four-group models
    Protection2,       // feeder 2 on TOVB
    Contact,
    Led,
};
// Pages in tab order: TOVK system, groups, contacts; TOVB system, two
// protection pages, contacts; VANTE its system page; all others system,
// protection, contacts, LEDs.
std::vector<SheetPage> settingSheetPages(const ModelContext& ctx);
// Titles of those tabs in the current language.
QStringList settingSheetTabTitles(const ModelContext& ctx);

// Parts a write on the four-group models can send, as the group-selection
// dialog offers them.
struct WriteChoice {
    bool system = true;
    bool easyLogic = false;
    bool group[4] = {true, false, false, false};
    // The two toggle boxes: each click flips its own state and sets or
    // clears its parts, whatever the single boxes show in between.
    bool allSystem = false;
    bool allGroups = false;

    // Every part, for automatic and production runs.
    static WriteChoice all();
    void toggleAllSystem();
    void toggleAllGroups();
    bool anyChosen() const;
    bool anyGroup() const;
};

} // namespace settings
