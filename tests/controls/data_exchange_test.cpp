/*
 * Checks the exchange between fields and controls: UpdateData(false) shows the fields,
 * UpdateData(true) parses, checks and stores them. Bindings run in the order listed. The first
 * failure ends the run, shows a message box and leaves the failing field at its old value, while
 * fields stored before it keep their new ones. UiRecorder collects the boxes so that the tests can
 * read them, and controls are found by the ids that SetControlId gave them.
 */
#include "app/controls/DataExchange.h"
#include "support/UiRecorder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A page with the controls of a small setting block and the fields they bind.
struct Page : QWidget {
    enum { IdPickup = 1201, IdDelay = 1202, IdRatio = 1203, IdFunction = 1306, IdBlock = 1400 };

    double pickup = 0.5;   // 0.05..50 A, step 0.01
    double delay = 1.25;   // 0.0..60 s, step 0.05
    int ratio = 100;       // 1..5000, step 5
    int function = 1;
    int block = 0;

    QLineEdit* pickupEdit = new QLineEdit;
    QLineEdit* delayEdit = new QLineEdit;
    QLineEdit* ratioEdit = new QLineEdit;
    QComboBox* functionCombo = new QComboBox;
    QCheckBox* blockBox = new QCheckBox("Block");

    Page()
    {
        auto* l = new QVBoxLayout(this);
        for (auto [w, id] : {std::pair<QWidget*, int>{pickupEdit, IdPickup},
                             {delayEdit, IdDelay},
                             {ratioEdit, IdRatio},
                             {functionCombo, IdFunction},
                             {blockBox, IdBlock}}) {
            SetControlId(w, id);
            // Adding a widget to the page's layout makes the page its parent, so the controls
            // created above without one are deleted with the page.
            l->addWidget(w);
        }
        functionCombo->addItems({"DISABLE", "ENABLE"});
    }

    void bindings(CDataExchange* pDX)
    {
        // With scale 100 a field shows two decimals, 0.5 as 0.50. The order of these lines decides
        // which fields are already stored when a later one fails.
        DDX_ScaledDouble(this, IdPickup, pDX, &pickup, 0.05, 50.0, 0.01, 100);
        DDX_ScaledDouble(this, IdDelay, pDX, &delay, 0.0, 60.0, 0.05, 100);
        DDX_ScaledInt(this, IdRatio, pDX, &ratio, 1, 5000, 5, 1);
        DDX_CBIndex(pDX, IdFunction, function);
        DDX_Check(pDX, IdBlock, block);
    }
    bool UpdateData(bool save)
    {
        // The :: is needed, as the member of the same name hides the free function.
        return ::UpdateData(this, save, [this](CDataExchange* pDX) { bindings(pDX); });
    }
};

struct DataExchangeTest : testing::Test {
    // Declared before page, so it is in place before the controls exist and outlives them.
    UiRecorder recorder;
    Page page;
};

TEST_F(DataExchangeTest, LoadShowsEachFieldWithItsScale)
{
    page.ratioEdit->setText("filled by the page");
    ASSERT_TRUE(page.UpdateData(false));
    EXPECT_EQ(page.pickupEdit->text(), "0.50");
    EXPECT_EQ(page.delayEdit->text(), "1.25");
    EXPECT_EQ(page.ratioEdit->text(), "filled by the page");  // the int helper never writes
    EXPECT_EQ(page.functionCombo->currentIndex(), 1);
    EXPECT_EQ(page.blockBox->checkState(), Qt::Unchecked);
    EXPECT_EQ(FindControl(&page, Page::IdDelay), page.delayEdit);
    EXPECT_EQ(FindControl(&page, 4711), nullptr);
}

TEST_F(DataExchangeTest, LoadShowsAFieldOutsideItsRangeAsItIs)
{
    page.pickup = 75.0;  // read from a relay
    page.pickupEdit->setText("0.50");
    ASSERT_TRUE(page.UpdateData(false));
    EXPECT_EQ(page.pickupEdit->text(), "75.00");
    // Saving it again refuses the value rather than writing back an old text.
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.pickup, 75.0);
}

TEST_F(DataExchangeTest, SaveSnapsEveryFieldToItsStep)
{
    // 0.29 * 100 is just under 29 in binary, so cutting it off would lose a step. 1.239 goes down
    // to 1.2 although 1.25 is nearer, and 37 goes to 35, a multiple of 5 counted from 0 and not
    // from the minimum 1.
    page.pickupEdit->setText("0.29");
    page.delayEdit->setText("1.239");
    page.ratioEdit->setText("37");
    page.functionCombo->setCurrentIndex(0);
    page.blockBox->setChecked(true);
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_DOUBLE_EQ(page.pickup, 0.29);
    EXPECT_DOUBLE_EQ(page.delay, 1.2);
    EXPECT_EQ(page.ratio, 35);
    EXPECT_EQ(page.function, 0);
    EXPECT_EQ(page.block, 1);
    EXPECT_TRUE(recorder.boxes().empty());
}

TEST_F(DataExchangeTest, ValueOutsideItsRangeIsNeverStored)
{
    page.pickupEdit->setText("60");
    // A valid text, but its binding comes after the refused one and is not reached.
    page.delayEdit->setText("2.5");
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.pickup, 0.5);
    EXPECT_EQ(page.delay, 1.25);  // the exchange stopped at the failure
    ASSERT_EQ(recorder.boxes().size(), 1u);
    EXPECT_EQ(recorder.boxes()[0].text, "Please enter a number between 0.05 and 50.");
    EXPECT_EQ(recorder.boxes()[0].icon, ui::Icon::Warning);
}

TEST_F(DataExchangeTest, JustBelowAZeroMinimumIsRefused)
{
    page.pickupEdit->setText("1");
    // Scaled by 100 this is -0.4, which would round to a valid 0, so the sign must not get lost
    // before the range check.
    page.delayEdit->setText("-0.004");
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.delay, 1.25);
    EXPECT_EQ(page.pickup, 1.0);  // bindings before the failure are stored
}

TEST_F(DataExchangeTest, IntOutsideItsRangeKeepsTheField)
{
    page.pickupEdit->setText("0.5");
    page.delayEdit->setText("1");
    page.ratioEdit->setText("-5");
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.ratio, 100);
    ASSERT_EQ(recorder.boxes().size(), 1u);
    EXPECT_EQ(recorder.boxes()[0].text, "Please enter an integer between 1 and 5000.");
}

TEST_F(DataExchangeTest, FailureFocusesTheControlWithItsTextSelected)
{
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.activateWindow();
    // Focus starts on another control, so finding it on pickupEdit proves the move. Focus needs an
    // active window and may arrive only after some event handling, hence the waits.
    page.ratioEdit->setFocus();
    page.pickupEdit->setText("0.01");
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.pickupEdit->hasFocus(); }, 2000));
    EXPECT_EQ(page.pickupEdit->selectedText(), "0.01");
}

TEST_F(DataExchangeTest, TextExchangeBeforeARangeCheckIsUndoneOnFailure)
{
    double value = 3.0;
    int count = 7;
    QLineEdit valueEdit("120"), countEdit("900");
    SetControlId(&valueEdit, 10);
    SetControlId(&countEdit, 11);
    QWidget holder;
    valueEdit.setParent(&holder);
    countEdit.setParent(&holder);

    EXPECT_FALSE(UpdateData(&holder, true, [&](CDataExchange* pDX) {
        // This puts 120 into value before the range check on the same control refuses it, so the
        // old 3.0 has to be put back.
        DDX_Text(pDX, 10, value);
        DDX_ScaledDouble(&holder, 10, pDX, &value, 0.0, 100.0, 0.1, 10);
    }));
    EXPECT_EQ(value, 3.0);
    EXPECT_FALSE(UpdateData(&holder, true, [&](CDataExchange* pDX) {
        DDX_Text(pDX, 11, count);
        // The check is given no control id, so it has to follow the DDX_Text of its field
        // directly.
        DDV_MinMaxInt(pDX, count, 0, 255);
    }));
    EXPECT_EQ(count, 7);
    // holder is destroyed before the two edits and deletes the children it still has; without
    // detaching them, that would be a delete on stack objects.
    countEdit.setParent(nullptr);
    valueEdit.setParent(nullptr);
}

TEST_F(DataExchangeTest, PlainTextExchangeRefusesTextThatIsNotANumber)
{
    int address = 1;
    double ratio = 1.0;
    QString name = "old";
    QWidget holder;
    auto* a = new QLineEdit("12x", &holder);
    auto* r = new QLineEdit(" 2.5 ", &holder);
    auto* n = new QLineEdit("feeder 1", &holder);
    SetControlId(a, 1);
    SetControlId(r, 2);
    SetControlId(n, 3);
    // The address is bound last, so name and ratio are stored before 12x is refused. On the second
    // run nan stops at the ratio, and the valid 17 is not read.
    auto bind = [&](CDataExchange* pDX) {
        DDX_Text(pDX, 3, name);
        DDX_Text(pDX, 2, ratio);
        DDX_Text(pDX, 1, address);
    };
    EXPECT_FALSE(UpdateData(&holder, true, bind));
    EXPECT_EQ(name, "feeder 1");
    EXPECT_EQ(ratio, 2.5);
    EXPECT_EQ(address, 1);
    ASSERT_EQ(recorder.boxes().size(), 1u);
    EXPECT_EQ(recorder.boxes()[0].text, "Please enter an integer.");

    a->setText("17");
    r->setText("nan");
    EXPECT_FALSE(UpdateData(&holder, true, bind));
    EXPECT_EQ(recorder.boxes().back().text, "Please enter a number.");
    EXPECT_EQ(address, 1);

    address = 42;
    // The load has to show 0.1 in its short form, without the digits of its inexact binary value.
    ratio = 0.1;
    ASSERT_TRUE(UpdateData(&holder, false, bind));
    EXPECT_EQ(a->text(), "42");
    EXPECT_EQ(r->text(), "0.1");
}

} // namespace
