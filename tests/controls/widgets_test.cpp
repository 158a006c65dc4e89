/*
 * Checks labels, a lamp, a numeric edit and list helpers from the outside: a control is set up
 * through its setters, then its state is read back or it is grabbed into an image whose pixels are
 * probed. The drawing tests count or sample pixels instead of comparing whole pictures, so small
 * differences in font rendering do not matter. The edit tests share a fixture whose recorder
 * collects the message boxes the edit raises. Tests that depend on real focus show a window and
 * wait until it is exposed.
 */
#include "controls/KMEdit.h"
#include "controls/Label.h"
#include "controls/Led.h"
#include "controls/ListHelpers.h"
#include "support/UiRecorder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFocusEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>

#include <functional>

namespace {

// Saves a grab, and one four times as large, for a look when
// KVZ_SCREENSHOT_DIR is set.
void keepShot(QWidget& w, const char* name)
{
    const QByteArray dir = qgetenv("KVZ_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    const QImage img = w.grab().toImage();
    const QDir d(QString::fromLocal8Bit(dir));
    img.save(d.filePath(QString::fromUtf8(name) + ".png"));
    // The fast transformation takes the nearest pixel, so each source pixel becomes a sharp 4 x 4
    // block and can be judged by eye; smoothing would blur it.
    img.scaled(img.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(d.filePath(QString::fromUtf8(name) + "_x4.png"));
}

// The match result is added as 0 or 1, so n ends as the number of matching pixels.
int countPixels(const QImage& img, const std::function<bool(QColor)>& match)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += match(img.pixelColor(x, y));
    return n;
}

// The margin of 60 lets the darker, antialiased edges of green text count while greys and pale
// backgrounds do not: (0, 100, 0) passes, (200, 200, 240) fails because 200 is not above 260.
bool greenish(QColor c)
{
    return c.green() > c.red() + 60 && c.green() > c.blue() + 60;
}

bool reddish(QColor c)
{
    return c.red() > c.green() + 60 && c.red() > c.blue() + 60;
}

TEST(Label, KeepsTheLastBackgroundAndItsFont)
{
    CLabel l;
    l.resize(80, 20);
    // The setters can be chained, and the later call must win: blue, not red, is what is stored
    // and painted.
    l.SetBkColor(Qt::red).SetBkColor(Qt::blue);
    EXPECT_EQ(l.bkColor(), QColor(Qt::blue));
    EXPECT_EQ(l.grab().toImage().pixelColor(2, 2), QColor(Qt::blue));

    l.SetFontSize(12);
    EXPECT_EQ(l.fontHeight(), 12);
    // QFontInfo reports the font that was really resolved, so this checks more than the size that
    // was asked for.
    EXPECT_EQ(QFontInfo(l.font()).pixelSize(), 12);
    l.SetFontBold(true);
    EXPECT_TRUE(l.isBold());
    l.SetFontBold(false);
    EXPECT_EQ(l.font().weight(), QFont::Normal);

    l.SetText("12.5 A");
    // After size 0 the label no longer takes new text, so "12.5 A" from the line before must still
    // be there.
    l.SetFontSize(0);
    l.SetText("ignored");
    EXPECT_EQ(l.text(), "12.5 A");
}

TEST(LabelEx, FontSizeZeroDrawsNoText)
{
    CLabelEx l;
    l.resize(90, 24);
    l.setText("888.88");
    l.SetBkColor(Qt::black).SetTextColor(Qt::green).SetFontSize(0);
    const QImage img = l.grab().toImage();
    // Looks for any colour other than the background, so even a faint trace of a glyph would fail
    // the test.
    EXPECT_EQ(countPixels(img, [](QColor c) { return c != QColor(Qt::black); }), 0);

    QFont f = l.font();
    f.setPixelSize(15);
    l.setFont(f);  // a page's font brings the text back
    EXPECT_EQ(l.fontHeight(), 15);
    EXPECT_GT(countPixels(l.grab().toImage(), greenish), 0);
}

TEST(LabelEx, SolidValueFieldAndTransparentLabel)
{
    QWidget panel;
    panel.setAutoFillBackground(true);
    QPalette p = panel.palette();
    p.setColor(QPalette::Window, QColor(200, 200, 240));
    panel.setPalette(p);
    auto* layout = new QHBoxLayout(&panel);
    auto* value = new CLabelEx;
    value->setText("123.45 A");
    value->setAlignment(Qt::AlignVCenter);
    value->SetBkColor(Qt::black).SetTextColor(Qt::green).SetFontBold(true).SetFontSize(9);
    // This label gets no background colour of its own; the pale blue of the panel has to show
    // through it.
    auto* clear = new CLabelEx;
    clear->setText("Ia");
    clear->SetTransparent(true);
    value->setFixedSize(110, 26);
    clear->setFixedSize(40, 26);
    layout->addWidget(clear);
    layout->addWidget(value);
    panel.resize(190, 40);
    keepShot(panel, "labelex");

    const QImage v = value->grab().toImage();
    EXPECT_EQ(v.pixelColor(1, 1), QColor(Qt::black));
    EXPECT_GT(countPixels(v, greenish), 10);
    // Centred both ways on one line: no text in the corners.
    EXPECT_FALSE(greenish(v.pixelColor(3, 3)));

    // The panel is grabbed, not the label, because the colour behind a transparent label is the
    // parent's. The probe is 2 pixels in from the bottom right corner, at (38, 24) of the 40 x 26
    // label, away from its text.
    const QImage whole = panel.grab().toImage();
    const QPoint c = clear->geometry().topLeft();
    EXPECT_EQ(whole.pixelColor(c + QPoint(clear->width() - 2, clear->height() - 2)), QColor(200, 200, 240));
}

TEST(Led, LampSitsCentredInItsClient)
{
    // The lamp is 16 x 16, so a 40 x 20 client leaves (40 - 16) / 2 = 12 and (20 - 16) / 2 = 2.
    EXPECT_EQ(CLed::lampOrigin({40, 20}), QPoint(12, 2));
    EXPECT_EQ(CLed::lampOrigin({16, 16}), QPoint(0, 0));
    // One side below 16 puts the lamp at (0, 0) on both axes: the height of 30 alone would have
    // given y = 7.
    EXPECT_EQ(CLed::lampOrigin({15, 30}), QPoint(0, 0));
    // The image is a grid of 16 x 16 cells, 3 columns wide and 8 rows high.
    EXPECT_EQ(CLed::lampImage().size(), QSize(48, 128));
}

TEST(Led, DrawsTheCellOfColourStateAndShape)
{
    QWidget panel;
    panel.setAutoFillBackground(true);
    QPalette p = panel.palette();
    p.setColor(QPalette::Window, QColor(236, 233, 216));
    panel.setPalette(p);
    auto* layout = new QHBoxLayout(&panel);
    std::vector<CLed*> leds;
    for (int i = 0; i < 6; ++i) {
        auto* led = new CLed;
        led->setFixedSize(40, 20);
        layout->addWidget(led);
        leds.push_back(led);
    }
    EXPECT_EQ(leds[0]->colour(), CLed::Red);
    EXPECT_EQ(leds[0]->state(), CLed::Off);
    EXPECT_EQ(leds[0]->shape(), CLed::Round);
    leds[1]->SetLed(CLed::Green, CLed::Lit, CLed::Round);
    leds[2]->SetLed(CLed::Red, CLed::Lit, CLed::Round);
    leds[3]->SetLed(CLed::Yellow, CLed::Lit, CLed::Square);
    leds[4]->SetLed(CLed::Blue, CLed::Lit, CLed::Round);
    // Plain numbers are accepted as well as the enumerators; the cell expected for them is checked
    // further down.
    leds[5]->SetLed(16, 1, 0);
    panel.resize(300, 40);
    keepShot(panel, "leds");

    const QImage img = panel.grab().toImage();
    // Turns a point inside a lamp widget into a pixel of the panel grab. In a 40 x 20 widget the
    // lamp covers x 12 to 27 and y 2 to 17, so (20, 10) is pixel (8, 8) of its cell.
    auto at = [&](CLed* led, QPoint pt) { return img.pixelColor(led->geometry().topLeft() + pt); };
    const QColor background(236, 233, 216);
    // Outside the 16 x 16 lamp the parent shows; inside, the cell's own pixels.
    EXPECT_EQ(at(leds[1], {5, 10}), background);
    EXPECT_EQ(at(leds[1], {30, 1}), background);
    EXPECT_TRUE(greenish(at(leds[1], {20, 10})));
    EXPECT_TRUE(reddish(at(leds[2], {20, 10})));
    EXPECT_EQ(at(leds[2], {20, 10}), CLed::lampImage().pixelColor(8, 8));
    // State 1 is the grey "off" column, whatever the colour row.
    EXPECT_EQ(at(leds[5], {20, 10}), at(leds[0], {20, 10}));
    // The cell of state 1 starts at x = 16 and its second row at y = 16, so the centre is read at
    // (24, 24) of the image.
    EXPECT_EQ(at(leds[5], {20, 10}),
              CLed::lampImage().pixelColor(1 * 16 + 8, 16 + 8));
    // A square lamp fills its corners, a round one does not.
    EXPECT_NE(at(leds[3], {12 + 2, 2 + 2}), background);
    EXPECT_EQ(at(leds[4], {12 + 1, 2 + 1}), background);
}

// The recorder is declared before the edit, so it is in place when the edit is built and is
// destroyed after it.
struct KMEditTest : testing::Test {
    // Delivers the focus event straight to the edit. sendEvent returns after the handler has run,
    // so the result can be checked at once and no window has to be shown.
    void loseFocus(CKMEdit& e)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&e, &out);
    }
    UiRecorder recorder;
    CKMEdit edit;
};

TEST_F(KMEditTest, ReformatsAndChecksWhenItLosesTheFocus)
{
    edit.SetPrecision(1);
    edit.SetText("12.345");
    loseFocus(edit);
    EXPECT_EQ(edit.text(), "12.3");
    EXPECT_TRUE(recorder.boxes().empty());

    edit.SetText("-1");
    loseFocus(edit);
    // A value out of range is still formatted and kept; the user gets a warning but the text is
    // not put back.
    EXPECT_EQ(edit.text(), "-1.0");
    ASSERT_EQ(recorder.boxes().size(), 1u);
    // The limits are printed with the precision of the edit, here one decimal, which is why 0
    // appears as 0.0.
    EXPECT_EQ(recorder.boxes()[0].text, QString::fromUtf8("0.0 ~ 2147483647.0 의 범위를 벗어 났습니다."));
    EXPECT_EQ(recorder.boxes()[0].icon, ui::Icon::Warning);

    edit.SetText("");
    loseFocus(edit);
    // An empty edit is neither formatted to 0.0 nor range checked, so the box count stays at 1,
    // although an empty edit reads as the value 0.
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(recorder.boxes().size(), 1u);
    EXPECT_DOUBLE_EQ(CKMEdit().GetValue(), 0.0);
}

TEST_F(KMEditTest, QuietCheckKeepsTheText)
{
    edit.SetText("abc");
    EXPECT_TRUE(edit.CheckRange(edit.GetValue(), true));
    EXPECT_EQ(edit.text(), "abc");
    // 3e9 lies above the upper limit of 2147483647. The flag keeps the text from being rewritten,
    // but the refusal still raises a box.
    EXPECT_FALSE(edit.CheckRange(3e9, true));
    EXPECT_EQ(recorder.boxes().size(), 1u);
}

// Qt offers a key to the focused widget before it triggers a shortcut. The edit has to claim
// Ctrl+C there, or the action of the window would take it and stolen would rise.
TEST_F(KMEditTest, ControlKeysActOnTheEditBeforeWindowShortcuts)
{
    QWidget window;
    auto* e = new CKMEdit(&window);
    int stolen = 0;
    auto* copyAction = new QAction(&window);
    copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QObject::connect(copyAction, &QAction::triggered, [&] { ++stolen; });
    // The action has to belong to the window for its shortcut to be live; otherwise stolen would
    // stay 0 whatever the edit did.
    window.addAction(copyAction);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    e->setFocus();

    e->SetText("4.75");
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(e->selectedText(), "4.75");
    // Emptied first, so that "4.75" on the clipboard can only have come from the Ctrl+C that
    // follows.
    QApplication::clipboard()->clear();
    QTest::keyClick(e, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "4.75");
    EXPECT_EQ(stolen, 0);
    // The selection made by Ctrl+A is still in place, so the cut takes the whole text and the undo
    // after it brings it back.
    QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(e->text(), "");
    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e->text(), "4.75");
}

// The first colour is for the editable state and the second for read-only. Switching the state
// must swap them both ways without another call to SetBkColors.
TEST_F(KMEditTest, ReadOnlyEditTakesItsOwnBackground)
{
    edit.SetBkColors(QColor(255, 255, 200), QColor(210, 210, 210));
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 200));
    edit.setReadOnly(true);
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base), QColor(210, 210, 210));
    edit.setReadOnly(false);
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 200));
}

TEST(ListHelpers, InsertRetitleAppendAndCut)
{
    CMyListCtrl list;
    ListCtrlInsertColumns(&list, 3, {50, 160, 150}, {"Num", "Time", "Event"}, 0);
    ASSERT_EQ(list.columnCount(), 3);
    EXPECT_EQ(list.headerItem()->text(1), "Time");
    EXPECT_EQ(list.columnWidth(1), 160);

    // With 3 as the last argument the existing columns are retitled and none is added. Two titles
    // are given, so the third column keeps "Event".
    ListCtrlInsertColumns(&list, 2, {}, {"No", "Zaman"}, 3);
    EXPECT_EQ(list.columnCount(), 3);
    EXPECT_EQ(list.headerItem()->text(0), "No");
    EXPECT_EQ(list.headerItem()->text(1), "Zaman");
    EXPECT_EQ(list.headerItem()->text(2), "Event");
    // A count of 0 adds nothing, even though a width and a title are passed.
    ListCtrlInsertColumns(&list, 0, {10}, {"x"}, 0);
    EXPECT_EQ(list.columnCount(), 3);

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ListCtrlAppendItem(&list, QString::number(i + 1)), i);
    EXPECT_EQ(ListCtrlAppendItem(&list, "6"), 5);
    EXPECT_EQ(list.topLevelItem(5)->text(0), "6");

    // A negative column is refused with -1 and leaves no half-made row behind.
    EXPECT_EQ(ListCtrlInsertItem(&list, 1, -1, "none", -1), -1);
    EXPECT_EQ(list.topLevelItemCount(), 6);
    // Text is cut at 259 characters, so 300 go in and 259 are stored.
    EXPECT_EQ(ListCtrlInsertItem(&list, 0, 0, QString(300, 'x'), -1), 0);
    EXPECT_EQ(list.topLevelItem(0)->text(0).size(), 259);
    // A row past the end is brought back to the end: the list holds 7 rows by now, so the new one
    // gets index 7.
    EXPECT_EQ(ListCtrlInsertItem(&list, 99, 0, "end", -1), 7);

    EXPECT_TRUE(ListCtrlSetItemText(&list, 2, 2, "Relay Trip"));
    EXPECT_EQ(list.topLevelItem(2)->text(2), "Relay Trip");
    // A bad position returns false: column -1, row 99, and column 3 where the valid columns are 0
    // to 2.
    EXPECT_FALSE(ListCtrlSetItemText(&list, 2, -1, "x"));
    EXPECT_FALSE(ListCtrlSetItemText(&list, 99, 0, "x"));
    EXPECT_FALSE(ListCtrlSetItemText(&list, 2, 3, "x"));
}

// The row exists before the second column is put in front, so its text has to move from column 0
// to column 1 together with the title, leaving column 0 empty.
TEST(ListHelpers, ColumnInsertedBeforeOthersMovesTheirTexts)
{
    CMyListCtrl list;
    ListCtrlInsertColumns(&list, 1, {80}, {"Time"}, 0);
    ListCtrlAppendItem(&list, "12:00");
    ListCtrlInsertColumns(&list, 1, {40}, {"Num"}, 0);
    EXPECT_EQ(list.headerItem()->text(0), "Num");
    EXPECT_EQ(list.headerItem()->text(1), "Time");
    EXPECT_EQ(list.topLevelItem(0)->text(0), "");
    EXPECT_EQ(list.topLevelItem(0)->text(1), "12:00");
}

TEST(ListHelpers, ItemImageComesFromTheListsImages)
{
    CMyListCtrl list;
    QPixmap dot(8, 8);
    dot.fill(Qt::red);
    // Index 0 holds a null icon on purpose: a non-null icon on the item then proves that index 1
    // was used.
    list.SetImageList({QIcon(), QIcon(dot)});
    ListCtrlInsertColumns(&list, 1, {80}, {"Name"}, 0);
    ListCtrlAppendItem(&list, "wave_1", 1);
    ListCtrlAppendItem(&list, "wave_2");
    EXPECT_EQ(list.topLevelItem(0)->data(0, kListImageRole).toInt(), 1);
    EXPECT_FALSE(list.topLevelItem(0)->icon(0).isNull());
    // Without an image index nothing is stored under the role, so "no image" can be told from
    // image 0.
    EXPECT_FALSE(list.topLevelItem(1)->data(0, kListImageRole).isValid());
}

TEST(ListHelpers, FocusRepaintsTheParent)
{
    struct Parent : QWidget {
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    } parent;
    auto* list = new CMyListCtrl(&parent);
    auto* other = new QLineEdit(&parent);
    other->move(0, 120);
    parent.resize(200, 160);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    parent.activateWindow();
    // Focus starts on the other widget, so that giving it to the list is a real change. The
    // pending events are then run so that earlier paints are already in the count.
    other->setFocus();
    QApplication::processEvents();
    const int before = parent.paints;
    list->setFocus();
    // Repaints are queued, so the test lets the event loop run for up to two seconds until the
    // count rises.
    EXPECT_TRUE(QTest::qWaitFor([&] { return parent.paints > before; }, 2000));
}

} // namespace
