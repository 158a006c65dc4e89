/*
 * Lets the user pick the parts of the settings to transfer and confirms the choice. Clicks on the
 * part boxes update the bool members at once, while the two toggles go through a WriteChoice,
 * which holds the toggling rules, and are copied back. DoDataExchange moves values between members
 * and boxes in either direction, and Choice packs the members for the caller.
 */
#include "settings/ui/SelectSettingDlg.h"

#include "common/TextIds.h"
#include "common/UserMessages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace {

QCheckBox* newBox(QWidget* parent, int id, const QString& text, const QRect& geometry)
{
    auto* b = new QCheckBox(text, parent);
    // Box finds a check box by this name, so both must build it the same way.
    b->setObjectName(QStringLiteral("idc_%1").arg(id));
    b->setGeometry(geometry);
    return b;
}

} // namespace

CSelectSettingDlg::CSelectSettingDlg(QWidget* parent, bool forWrite) : QDialog(parent), m_bForWrite(forWrite)
{
    setWindowTitle(QStringLiteral("Select...."));
    m_systemBox = new QGroupBox(ui::str(txt::System), this);
    m_systemBox->setObjectName(QStringLiteral("idc_8006"));
    m_systemBox->setGeometry(5, 5, 130, 130);
    m_groupBox = new QGroupBox(ui::str(txt::Protection), this);
    m_groupBox->setObjectName(QStringLiteral("idc_8007"));
    m_groupBox->setGeometry(140, 5, 130, 130);

    m_system = newBox(this, 8000, ui::str(txt::System), QRect(15, 25, 110, 30));
    m_easyLogic = newBox(this, 8001, QStringLiteral("EASYLOGIC"), QRect(15, 50, 110, 30));
    const QString p1 = ui::str(txt::P1);
    // Ids run from 8002 to 8005; g = 3 gives id 8005, the text P4 and y = 100.
    for (int g = 0; g < 4; ++g)
        m_groups[g] = newBox(this, 8002 + g, g == 0 ? p1 : QStringLiteral("P%1").arg(g + 1),
                             QRect(150, 25 + 25 * g, 110, 30));
    // The two toggles sit on the frames of their groups.
    m_allSystem = newBox(this, 29008, QString(), QRect(68, 5, 18, 18));
    m_allGroups = newBox(this, 29009, QString(), QRect(230, 5, 18, 18));

    m_ok = new QPushButton(ui::str(txt::Ok), this);
    m_ok->setGeometry(5, 140, 130, 30);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(ui::str(txt::Cancel), this);
    m_cancel->setGeometry(140, 140, 130, 30);
    setFixedSize(275, 175);

    // clicked is emitted for user clicks but not for setChecked, so DoDataExchange(false) can set
    // the boxes without running these handlers.
    connect(m_system, &QCheckBox::clicked, this, [this](bool on) { m_bSystem = on; });
    connect(m_easyLogic, &QCheckBox::clicked, this, [this](bool on) { m_bEasyLogic = on; });
    for (int g = 0; g < 4; ++g)
        connect(m_groups[g], &QCheckBox::clicked, this, [this, g](bool on) { m_bGroup[g] = on; });
    connect(m_allGroups, &QCheckBox::clicked, this, [this] { OnToggleAllGroups(); });
    connect(m_allSystem, &QCheckBox::clicked, this, [this] { OnToggleAllSystem(); });
    connect(m_ok, &QPushButton::clicked, this, &CSelectSettingDlg::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Shows the members' initial values; a later change to a member needs another such call to
    // appear in its box.
    DoDataExchange(false);
}

QCheckBox* CSelectSettingDlg::Box(int id) const
{
    return findChild<QCheckBox*>(QStringLiteral("idc_%1").arg(id));
}

void CSelectSettingDlg::DoDataExchange(bool save)
{
    struct Binding {
        QCheckBox* box;
        bool* member;
    };
    const Binding bindings[] = {
        {m_easyLogic, &m_bEasyLogic}, {m_system, &m_bSystem},       {m_groups[0], &m_bGroup[0]},
        {m_groups[1], &m_bGroup[1]},  {m_groups[2], &m_bGroup[2]},  {m_groups[3], &m_bGroup[3]},
        {m_allGroups, &m_bAllGroups}, {m_allSystem, &m_bAllSystem},
    };
    for (const Binding& b : bindings) {
        if (save)
            *b.member = b.box->isChecked();
        else
            b.box->setChecked(*b.member);
    }
}

settings::WriteChoice CSelectSettingDlg::Choice() const
{
    settings::WriteChoice c;
    c.system = m_bSystem;
    c.easyLogic = m_bEasyLogic;
    for (int g = 0; g < 4; ++g)
        c.group[g] = m_bGroup[g];
    c.allSystem = m_bAllSystem;
    c.allGroups = m_bAllGroups;
    return c;
}

void CSelectSettingDlg::OnToggleAllGroups()
{
    // Works on a copy and takes back only the group fields, so the system side stays as it was.
    settings::WriteChoice c = Choice();
    c.toggleAllGroups();
    m_bAllGroups = c.allGroups;
    for (int g = 0; g < 4; ++g)
        m_bGroup[g] = c.group[g];
    // Sets all boxes from the members, including the toggle's own, which the click has already
    // flipped.
    DoDataExchange(false);
}

void CSelectSettingDlg::OnToggleAllSystem()
{
    settings::WriteChoice c = Choice();
    c.toggleAllSystem();
    m_bAllSystem = c.allSystem;
    // This toggle governs both the system and the EASYLOGIC part.
    m_bSystem = c.system;
    m_bEasyLogic = c.easyLogic;
    DoDataExchange(false);
}

void CSelectSettingDlg::OnOK()
{
    // Saved first because DoDataExchange(true) overwrites both toggle members from their boxes.
    const bool allGroups = m_bAllGroups;
    const bool allSystem = m_bAllSystem;
    DoDataExchange(true);
    // The toggles keep their own state, whatever their boxes show.
    m_bAllGroups = allGroups;
    m_bAllSystem = allSystem;
    // With nothing chosen the dialog just stays open, without a question.
    if (!Choice().anyChosen())
        return;
    // The question is the same English sentence in every language.
    const QString question = m_bForWrite ? QStringLiteral("Are you sure you want to write to Relay?")
                                         : QStringLiteral("Are you sure you want to read from Relay?");
    // Any answer but Yes also keeps the dialog open, with the choices as they are.
    if (ui::messageBox(question, ui::Icon::Question, ui::Buttons::YesNo) == ui::IdYes)
        accept();
}
