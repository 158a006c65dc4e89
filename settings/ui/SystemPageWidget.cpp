/*
 * Turns a table of groups and fields into a page of widgets and keeps those widgets in step with
 * the document's setting block. BuildControls runs once and records each widget beside a pointer
 * to its table entry; later passes walk these records and ask the table's rules for text, list,
 * visibility and enabled state. A refresh is always OnReset, which handles captions, combos and
 * rules, followed by UpdateData(false), which writes the edit texts. Input goes the other way
 * through OnComboActivated for combos and DoDataExchange(true) for edits. Until both m_pDoc and
 * m_pSetting are set, these passes do nothing.
 */
#include "settings/ui/SystemPageWidget.h"

#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "settings/TovkSystemPage.h"
#include "settings/ui/PageFonts.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace settings;
using settingsui::FontRole;
using settingsui::pageFont;

namespace {

QString idName(int id)
{
    return QStringLiteral("idc_%1").arg(id);
}

bool isEdit(FieldKind k)
{
    return k == FieldKind::Int || k == FieldKind::SteppedInt || k == FieldKind::Double;
}

bool isCombo(FieldKind k)
{
    return k == FieldKind::Combo || k == FieldKind::EditCombo;
}

} // namespace

// The spec is kept by reference and the rows point into it, so it must outlive the page and its
// groups and fields must not move.
CSystemPageBase::CSystemPageBase(const SystemPageSpec& spec, QWidget* parent)
    : CPropertyPage(parent), m_spec(spec)
{
    setWindowTitle(QString::fromLatin1(spec.caption));
    BuildControls();
}

void CSystemPageBase::BuildControls()
{
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(8);
    int columnCount = 0;
    // The count comes from the highest column index: groups in columns 0 and 2 give 3, and the
    // empty middle column still takes its share of the width.
    for (const auto& g : m_spec.groups)
        columnCount = std::max(columnCount, g.column + 1);
    std::vector<QVBoxLayout*> stacks;
    for (int c = 0; c < columnCount; ++c) {
        auto* v = new QVBoxLayout;
        v->setSpacing(6);
        columns->addLayout(v, 1);
        stacks.push_back(v);
    }

    for (const auto& g : m_spec.groups) {
        Box box{&g};
        box.box = new QGroupBox(ui::str(g.caption), this);
        box.box->setFont(pageFont(FontRole::Group));
        box.box->setObjectName(idName(g.control));
        auto* grid = new QGridLayout(box.box);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(4);
        int r = 0;
        for (const auto& f : g.fields) {
            Row row{&f};
            // A field with neither a label identifier nor a caption leaves column 0 empty, and
            // row.label stays null; later passes test for that.
            if (f.label != 0 || f.caption.id != 0 || *f.caption.english) {
                row.label = new QLabel(ui::str(f.caption), box.box);
                row.label->setObjectName(idName(f.label));
                row.label->setFont(pageFont(FontRole::Label));
                grid->addWidget(row.label, r, 0);
            }
            if (isCombo(f.kind)) {
                auto* combo = new QComboBox(box.box);
                combo->setEditable(f.kind == FieldKind::EditCombo);
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->setMinimumContentsLength(12);
                combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                row.control = combo;
                // Positions are captured instead of pointers because both vectors still grow and
                // the box is moved into m_boxes only after its rows are done. The two sizes read
                // here are the indexes this box and row will have.
                const size_t boxIndex = m_boxes.size();
                const size_t rowIndex = box.rows.size();
                // activated comes from a choice by the user, not from setCurrentIndex, so
                // refilling the list does not store anything.
                connect(combo, &QComboBox::activated, this, [this, boxIndex, rowIndex](int index) {
                    OnComboActivated(m_boxes[boxIndex].rows[rowIndex], index);
                });
                if (combo->isEditable()) {
                    // Typing into the list is undone at once.
                    connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [combo] {
                        // The combo's own signals are held back while its text is put back.
                        const QSignalBlocker block(combo);
                        combo->setEditText(combo->currentIndex() >= 0 ? combo->itemText(combo->currentIndex())
                                                                     : QString());
                    });
                }
            } else {
                auto* edit = new QLineEdit(box.box);
                edit->setMinimumWidth(70);
                if (f.kind == FieldKind::Password) {
                    edit->setEchoMode(QLineEdit::Password);
                    edit->setMaxLength(4);
                    edit->setReadOnly(true);
                }
                // These kinds are for display only: they take no focus and have no connection that
                // could set a modified bit.
                if (f.kind == FieldKind::Password || f.kind == FieldKind::ClockDate ||
                    f.kind == FieldKind::ClockTime) {
                    edit->setEnabled(false);
                    edit->setFocusPolicy(Qt::NoFocus);
                } else {
                    const std::uint32_t bit = f.bit;
                    // textEdited is not emitted by setText, so writing values in DoDataExchange
                    // does not mark the document modified. Typing sets the bit at once, although
                    // the value is stored later.
                    connect(edit, &QLineEdit::textEdited, this, [this, bit] { SetModifiedBits(bit); });
                }
                row.control = edit;
            }
            row.control->setObjectName(idName(f.control));
            row.control->setFont(pageFont(FontRole::Label));
            // Lets eventFilter see when the control loses the focus.
            row.control->installEventFilter(this);
            grid->addWidget(row.control, r, 1);
            // The label is made even when it has no text yet, since SetCaptions can only fill
            // labels that exist.
            if (f.rangeLabel != 0 || f.range != RangeKind::Fixed || f.rangeText) {
                row.range = new QLabel(f.rangeText ? QString::fromLatin1(f.rangeText) : QString(), box.box);
                row.range->setFont(pageFont(FontRole::Label));
                if (f.rangeLabel)
                    row.range->setObjectName(idName(f.rangeLabel));
                grid->addWidget(row.range, r, 2);
            }
            if (f.unitLabel != 0 || f.unit || f.range == RangeKind::CtRatio) {
                row.unit = new QLabel(f.unit ? QString::fromLatin1(f.unit) : QString(), box.box);
                row.unit->setFont(pageFont(FontRole::Label));
                if (f.unitLabel)
                    row.unit->setObjectName(idName(f.unitLabel));
                grid->addWidget(row.unit, r, 3);
            }
            box.rows.push_back(row);
            ++r;
        }
        grid->setColumnStretch(1, 1);
        // The column indexes stacks directly, so a table must give each group a column of 0 or
        // more.
        stacks[size_t(g.column)]->addWidget(box.box);
        m_boxes.push_back(std::move(box));
    }
    // The stretch at the end takes the spare height, so the boxes stay at the top of their column.
    for (QVBoxLayout* v : stacks)
        v->addStretch(1);
}

// Searches in table order and returns the first match, so an identifier used twice yields the
// earlier widget.
QWidget* CSystemPageBase::Control(int id) const
{
    for (const Box& b : m_boxes) {
        if (b.group->control == id)
            return b.box;
        for (const Row& r : b.rows) {
            if (r.field->control == id)
                return r.control;
            if (r.label && r.field->label == id)
                return r.label;
            if (r.range && r.field->rangeLabel == id)
                return r.range;
            if (r.unit && r.field->unitLabel == id)
                return r.unit;
        }
    }
    return nullptr;
}

// Both calls are needed: OnReset leaves the edit texts alone, and UpdateData(false) skips the
// combos.
void CSystemPageBase::OnInitDialog()
{
    OnReset();
    UpdateData(false);
}

// The page is brought up to date from the block first; then the document's views are told to
// refresh.
bool CSystemPageBase::OnSetActive()
{
    CPropertyPage::OnSetActive();
    OnReset();
    UpdateData(false);
    if (m_pDoc)
        m_pDoc->UpdateAllViews(CKVZSetDoc::kHintRefresh);
    return true;
}

// Runs on every reset and not just once, because the texts follow the current language and a range
// text can depend on the values in the setting block.
void CSystemPageBase::SetCaptions()
{
    if (!Bound())
        return;
    const ModelContext& ctx = m_pDoc->Model();
    for (Box& b : m_boxes) {
        b.box->setTitle(ui::str(b.group->caption));
        b.box->setFont(pageFont(FontRole::Group));
        for (Row& r : b.rows) {
            const SettingField& f = *r.field;
            if (r.label) {
                r.label->setText(ui::str(f.caption));
                r.label->setFont(pageFont(FontRole::Label));
            }
            if (r.range) {
                r.range->setText(rangeLabelText(f, m_spec, ctx, *m_pSetting));
                r.range->setFont(pageFont(FontRole::Label));
            }
            if (r.unit) {
                r.unit->setText(unitLabelText(f, m_spec, ctx));
                r.unit->setFont(pageFont(FontRole::Label));
            }
            r.control->setFont(pageFont(FontRole::Label));
        }
    }
}

// Must be called with the page bound, as OnReset ensures, because it uses the document and the
// block without a check.
void CSystemPageBase::FillAndSelect()
{
    const ModelContext& ctx = m_pDoc->Model();
    const int language = m_pDoc->Host().Language();
    for (Box& b : m_boxes)
        for (Row& r : b.rows) {
            if (!isCombo(r.field->kind))
                continue;
            auto* combo = static_cast<QComboBox*>(r.control);
            // clear, addItems and setCurrentIndex would otherwise announce index changes that the
            // user did not make.
            const QSignalBlocker block(combo);
            const QStringList entries =
                listEntries(r.field->list, ctx, language, r.field->turkishList, &m_pDoc->m_signalTables);
            // Filling a list clears its selection, so the lists come first.
            combo->clear();
            combo->addItems(entries);
            // The index is read from the block again after each refill, so the block and not the
            // widget decides what is selected.
            combo->setCurrentIndex(comboIndex(*r.field, *m_pSetting, combo->count()));
            // With no entry selected, the edit line is emptied so that it shows no text the block
            // does not hold.
            if (combo->isEditable() && combo->currentIndex() < 0)
                combo->setEditText(QString());
        }
}

// Visibility and enabled state are separate: isOffered decides whether a widget is shown, the
// enable rule whether it can be used. Disabling a box also disables the controls in it, whatever
// their own rule says.
void CSystemPageBase::ApplyRules()
{
    const ModelContext& ctx = m_pDoc->Model();
    for (Box& b : m_boxes) {
        // A setting the relay has no register for is not offered.
        const bool boxOffered = isOffered(*b.group, *m_pSetting);
        b.box->setVisible(boxOffered);
        b.box->setEnabled(ruleHolds(b.group->enable, ctx, *m_pSetting));
        for (Row& r : b.rows) {
            const bool offered = isOffered(*r.field, *m_pSetting);
            for (QWidget* w : {static_cast<QWidget*>(r.label), r.control, static_cast<QWidget*>(r.range),
                               static_cast<QWidget*>(r.unit)})
                if (w)
                    w->setVisible(offered);
            r.control->setEnabled(ruleHolds(r.field->enable, ctx, *m_pSetting));
        }
    }
}

void CSystemPageBase::OnReset()
{
    if (!Bound())
        return;
    SetCaptions();
    FillAndSelect();
    ApplyRules();
}

// Moves edit texts between widgets and block, in table order. Saving stops at the first refused
// text: fields before it have already been taken, those after it are not looked at. An unbound
// page reports success, since it has nothing to exchange.
bool CSystemPageBase::DoDataExchange(bool save)
{
    if (!Bound())
        return true;
    const ModelContext& ctx = m_pDoc->Model();
    for (Box& b : m_boxes)
        for (Row& r : b.rows) {
            const SettingField& f = *r.field;
            if (isCombo(f.kind) || !isOffered(f, *m_pSetting))
                continue;
            auto* edit = static_cast<QLineEdit*>(r.control);
            if (!save) {
                edit->setText(displayText(f, m_spec, ctx, *m_pSetting));
                continue;
            }
            // A control that cannot be edited still shows the field's value.
            if (!isEdit(f.kind) || !edit->isEnabled() || !b.box->isEnabled())
                continue;
            const TakeResult taken = takeText(f, m_spec, ctx, *m_pSetting, edit->text());
            if (!taken.ok) {
                // The message comes before setFocus, so the field gets the focus after the box has
                // closed, with its text selected for retyping.
                ui::messageBox(taken.message, ui::Icon::Warning);
                edit->setFocus();
                edit->selectAll();
                return false;
            }
        }
    return true;
}

void CSystemPageBase::OnComboActivated(const Row& row, int index)
{
    if (!Bound() || index < 0 || row.field->enable == Rule::Never)
        return;
    // The index has to be stored before the bit is set, because the refresh that follows reads the
    // block and would otherwise select the old entry again.
    storeComboIndex(*row.field, *m_pSetting, index);
    // The bit's view update refreshes the page, so dependent controls follow.
    SetModifiedBits(row.field->bit);
}

void CSystemPageBase::SetModifiedBits(std::uint32_t bits)
{
    // A field whose bit is 0 changes nothing in the modified mask and causes no view update.
    if (bits != 0 && m_pDoc)
        m_pDoc->SetModifiedBits(bits, true);
}

// Takes the edits and, if all are accepted, redraws the page so that texts, ranges and rules match
// the stored values. After a refusal the typed text stays for the user to correct.
void CSystemPageBase::OnEditKilledFocus()
{
    if (m_bExchanging || !HasWindow())
        return;
    // The message box of a refusal moves the focus and can cause another focus loss; the flag
    // keeps that from starting a second exchange inside this one.
    m_bExchanging = true;
    if (UpdateData(true)) {
        OnReset();
        UpdateData(false);
    }
    m_bExchanging = false;
}

bool CSystemPageBase::eventFilter(QObject* watched, QEvent* event)
{
    // A combo's own list taking the focus is no focus loss of the page.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        for (const Box& b : m_boxes)
            for (const Row& r : b.rows)
                if (r.control == watched && r.field->refreshOnFocusLoss) {
                    OnEditKilledFocus();
                    // Returning false lets the control handle its own focus loss as well.
                    return false;
                }
    }
    return CPropertyPage::eventFilter(watched, event);
}

// The base keeps a reference to this table, so the function must return one that lives longer than
// the page.
CSystemTOVKPage::CSystemTOVKPage(QWidget* parent) : CSystemPageBase(tovkSystemPageSpec(), parent) {}
