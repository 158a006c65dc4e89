#include "SettingsViewFixture.h"

#include "settings/ui/protect/ProtectPage.h"
#include "settings/ui/protect/ProtectSheet.h"

#include <QTabBar>

// A refused value and then a click on another tab of the setting sheet: the
// focus leaving the field, the tab switch and the page holding a sheet all
// ask for the same exchange. The user sees one box, the page stays and the
// field has the focus again with the value unstored.
namespace {

struct TabClickCase {
    const char* name;
    int code;
    const char* typed;
    const char* refusal;
    int leftTab;     // the sheet's tab of the field
    int clickedTab;
};

class RefusedThenTabClick : public SettingsViewTest, public ::testing::WithParamInterface<TabClickCase> {
protected:
    // The field of the case, shown.
    QLineEdit* field(int code)
    {
        CSettingSheet& sheet = m_view->m_wndSheet;
        switch (code) {
        case 6:
            if (QLatin1String(GetParam().name) == QLatin1String("PhaseCtRatio"))
                return control<QLineEdit>(sheet.SystemTablePage(), 2347);
            else {
                EXPECT_TRUE(sheet.SetActivePage(1));
                CProtectSheet& elements = sheet.m_pageProtect1.m_wndSheet;
                CElementPage* ioc1 = elements.Page(QStringLiteral("IOCR1"));
                EXPECT_NE(ioc1, nullptr);
                if (!ioc1)
                    return nullptr;
                EXPECT_TRUE(elements.SetActivePage(ioc1->IndexInSheet()));
                // The pickup is open to typing while the stage is enabled.
                m_doc->m_pInfoProtection->m_arrIOCR[0].m_nFunction = 1;
                ioc1->OnReset();
                return control<QLineEdit>(ioc1, 1330);
            }
        case 22:
            return control<QLineEdit>(&sheet.m_pageNEVA, 2228);
        }
        return nullptr;
    }
};

} // namespace

TEST_P(RefusedThenTabClick, OneBoxAndThePageStays)
{
    const TabClickCase c = GetParam();
    open(c.code);
    QLineEdit* edit = field(c.code);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    CSettingSheet& sheet = m_view->m_wndSheet;
    ASSERT_EQ(sheet.GetActiveIndex(), c.leftTab);
    const QString before = edit->text();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    m_ui.clearBoxes();

    m_bShowBoxes = true;
    QTabBar* tabs = sheet.TabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(c.clickedTab).center());
    QTest::qWait(50);
    m_bShowBoxes = false;

    EXPECT_EQ(boxes(), QStringList{QString::fromLatin1(c.refusal)}) << boxes().join(u'|').toStdString();
    EXPECT_EQ(sheet.GetActiveIndex(), c.leftTab);
    EXPECT_EQ(sheet.currentIndex(), c.leftTab);
    EXPECT_TRUE(edit->isVisible());
    // The window's focus is on the field; it has it again once the window
    // is active after the box.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_view->window()->focusWidget() == edit; }, 2000));
    m_view->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));

    // The next click is a new action: its box shows again.
    m_ui.clearBoxes();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(c.clickedTab).center());
    QTest::qWait(20);
    EXPECT_EQ(boxes().size(), 1) << boxes().join(u'|').toStdString();
    EXPECT_EQ(sheet.GetActiveIndex(), c.leftTab);

    // A value in range lets the page go.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, before);
    m_ui.clearBoxes();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(c.clickedTab).center());
    QTest::qWait(20);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
    EXPECT_EQ(sheet.GetActiveIndex(), c.clickedTab);
}

INSTANTIATE_TEST_SUITE_P(
    SettingSheet, RefusedThenTabClick,
    ::testing::Values(
        TabClickCase{"PhaseCtRatio", 6, "6001", "Please enter an integer between 1 and 6000.", 0, 1},
        TabClickCase{"Ioc1Pickup", 6, "25", "Please enter a number between 0.1 and 20.", 1, 0},
        TabClickCase{"NevaGroundPtSecondary", 22, "300", "Please enter a number between 50 and 250.", 0, 1}),
    [](const ::testing::TestParamInfo<TabClickCase>& info) { return std::string(info.param.name); });
