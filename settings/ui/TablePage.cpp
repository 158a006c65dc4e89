/*
 * Builds a page from a table of groups and rows, and moves values between its widgets and the
 * setting block that a binding function finds in the document. Widgets are made on first use
 * through EnsureBuilt; from then on Env gathers document, block and stage anew for each operation,
 * and without an environment nothing is read or stored. OnReset redoes captions, lists and rules,
 * and UpdateData(false) must follow it to write the edit texts. Saving visits the rows by
 * exchangeOrder and stops at the first refusal, with m_bExchanging and m_bRefusing guarding
 * against the focus changes this causes.
 */
#include "settings/ui/TablePage.h"

#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "settings/TovaSystemPage.h"
#include "settings/TovbSystemPage.h"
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
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

using namespace settings;
using settingsui::FontRole;
using settingsui::pageFont;

namespace {

QString idName(int id)
{
    return QStringLiteral("idc_%1").arg(id);
}

// rangeOf and rangeCases count too, although they give no text yet: SetCaptions fills the label
// later and needs it to exist.
bool hasRangeLabel(const Row& r)
{
    return r.rangeLabel != 0 || r.rangeText || r.rangeOf || !r.rangeCases.empty();
}

bool hasUnitLabel(const Row& r)
{
    return r.unitLabel != 0 || r.unit;
}

// Refills a list only when its entries changed, so a selection survives.
void fillCombo(QComboBox* combo, const QStringList& entries)
{
    // Different sizes settle it without comparing texts: 3 entries against 2 is a refill. With
    // equal sizes the loop ends at the first text that differs.
    bool same = combo->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = combo->itemText(i) == entries[i];
    if (same)
        return;
    combo->clear();
    combo->addItems(entries);
}

} // namespace

// Binds a page to the document's main setting block and leaves the other members of the binding at
// their defaults. The document keeps ownership; if it has no block, the null pointer makes Env
// return nothing.
PageBinding settingBlockOf(CKVZSetDoc& doc)
{
    return PageBinding{doc.m_pInfoSetting.get()};
}

// Sets only the title and makes no child widgets, so code that needs one must go through
// EnsureBuilt first. The table is kept by reference and must outlive the page, because boxes and
// rows point into it.
CTablePage::CTablePage(const PageTable& table, BindingOf binding, QWidget* parent, bool arrange)
    : CSettingPage(parent), m_table(table), m_binding(std::move(binding)), m_bArrange(arrange)
{
    setWindowTitle(QString::fromLatin1(table.caption));
}

// Without m_bArrange the widgets are made but put in no layout, which leaves their placement to
// other code.
void CTablePage::BuildContent()
{
    BuildWidgets();
    if (m_bArrange)
        ArrangeInColumns();
}

// Makes all widgets without placing them. Rows of all groups go into one flat list, m_rows, and
// each remembers the index of its group and its box.
void CTablePage::BuildWidgets()
{
    for (const Group& g : m_table.groups) {
        QGroupBox* box = nullptr;
        if (g.control != 0) {
            box = new QGroupBox(captionText(g), this);
            box->setFont(pageFont(FontRole::Group));
            box->setObjectName(idName(g.control));
        }
        // An entry is added even for a group without a box, so an index in m_boxes equals the
        // group's index in the table.
        m_boxes.push_back(BoxWidgets{&g, box});
        QWidget* parent = box ? static_cast<QWidget*>(box) : this;
        for (const Row& r : g.rows) {
            // The group was pushed just above, so size minus one is its index.
            RowWidgets w{&r, m_boxes.size() - 1, box};
            // A row of kind Label carries its caption in w.control, so it gets no second label.
            if (r.kind != Kind::Label && (r.label != 0 || r.caption.id != 0 || *r.caption.english)) {
                w.label = new QLabel(captionText(r), parent);
                if (r.label)
                    w.label->setObjectName(idName(r.label));
                w.label->setFont(pageFont(FontRole::Label));
            }
            if (isComboKind(r.kind)) {
                auto* combo = new QComboBox(parent);
                combo->setEditable(r.kind == Kind::EditCombo);
                combo->setInsertPolicy(QComboBox::NoInsert);
                combo->setMinimumContentsLength(12);
                combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                // The row's position is captured because m_rows can reallocate while it grows.
                // This is also why m_rows must not be reordered later.
                const size_t index = m_rows.size();
                connect(combo, &QComboBox::activated, this, [this, index](int i) { OnComboActivated(index, i); });
                if (combo->isEditable()) {
                    // Typing into the list is undone at once.
                    connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [combo] {
                        const QSignalBlocker block(combo);
                        combo->setEditText(combo->currentIndex() >= 0 ? combo->itemText(combo->currentIndex())
                                                                     : QString());
                    });
                }
                w.control = combo;
            } else if (r.kind == Kind::Label) {
                w.control = new QLabel(captionText(r), parent);
            } else {
                auto* edit = new QLineEdit(parent);
                edit->setMinimumWidth(70);
                if (r.kind == Kind::Password) {
                    edit->setEchoMode(QLineEdit::Password);
                    edit->setMaxLength(4);
                    edit->setReadOnly(true);
                }
                if (r.kind == Kind::IpAddress) {
                    // Four fields of 0..255; an empty field counts as 0.
                    static const QRegularExpression address(
                        QStringLiteral(R"(^((25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)?\.){3}(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)?$)"));
                    edit->setValidator(new QRegularExpressionValidator(address, edit));
                    const Row* row = &r;
                    // An address is taken while it is typed, as soon as the text is complete.
                    // "10.0" lacks two dots and changes nothing; the bit is set only after
                    // takeText has accepted the value.
                    connect(edit, &QLineEdit::textEdited, this, [this, row, edit] {
                        if (edit->hasAcceptableInput())
                            if (const auto env = Env())
                                if (takeText(*row, *env, edit->text()).ok)
                                    SetModifiedBits(modifiedBit(*row, *env));
                    });
                }
                if (!isEditKind(r.kind)) {
                    // Kinds that cannot be edited stay disabled from here on, since ApplyRules
                    // changes the enabled state of edit and combo kinds only.
                    edit->setEnabled(false);
                    edit->setFocusPolicy(Qt::NoFocus);
                } else if (r.kind != Kind::IpAddress) {
                    const Row* row = &r;
                    // The bit is worked out at each keystroke because it depends on the
                    // environment, which may not exist yet when the widgets are made. The value
                    // itself is stored later, by DoDataExchange.
                    connect(edit, &QLineEdit::textEdited, this, [this, row] {
                        if (const auto env = Env())
                            SetModifiedBits(modifiedBit(*row, *env));
                    });
                }
                w.control = edit;
            }
            w.control->setObjectName(idName(r.control));
            w.control->setFont(pageFont(FontRole::Label));
            w.control->installEventFilter(this);
            if (hasRangeLabel(r)) {
                w.range = new QLabel(r.rangeText ? QString::fromLatin1(r.rangeText) : QString(), parent);
                w.range->setFont(pageFont(FontRole::Label));
                if (r.rangeLabel)
                    w.range->setObjectName(idName(r.rangeLabel));
            }
            if (hasUnitLabel(r)) {
                w.unit = new QLabel(r.unit ? QString::fromLatin1(r.unit) : QString(), parent);
                w.unit->setFont(pageFont(FontRole::Label));
                if (r.unitLabel)
                    w.unit->setObjectName(idName(r.unitLabel));
            }
            m_rows.push_back(w);
        }
    }
}

// Places the widgets made by BuildWidgets: one vertical stack per column, and in each group a grid
// of label, controls, range and unit.
void CTablePage::ArrangeInColumns()
{
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(8);
    // Starting at 1 guarantees a first column, which also takes groups with a negative column
    // number.
    int columnCount = 1;
    for (const Group& g : m_table.groups)
        columnCount = std::max(columnCount, g.column + 1);
    std::vector<QVBoxLayout*> stacks;
    for (int c = 0; c < columnCount; ++c) {
        auto* v = new QVBoxLayout;
        v->setSpacing(6);
        columns->addLayout(v, 1);
        stacks.push_back(v);
    }
    for (size_t gi = 0; gi < m_boxes.size(); ++gi) {
        const BoxWidgets& b = m_boxes[gi];
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(4);
        // The first row raises this to 0, so line is the grid line in use from then on.
        int line = -1;
        QHBoxLayout* cell = nullptr;
        for (const RowWidgets& w : m_rows) {
            if (w.group != gi)
                continue;
            // A high part stands right-aligned against its low part.
            if (w.row->besidePrevious && cell && cell->count() > 0)
                if (auto* high = qobject_cast<QLineEdit*>(cell->itemAt(cell->count() - 1)->widget()))
                    high->setAlignment(Qt::AlignRight);
            if (!w.row->besidePrevious || !cell) {
                ++line;
                cell = new QHBoxLayout;
                cell->setSpacing(0);
                grid->addLayout(cell, line, 1);
            }
            if (w.label)
                grid->addWidget(w.label, line, 0);
            cell->addWidget(w.control, 1);
            if (w.range)
                grid->addWidget(w.range, line, 2);
            if (w.unit)
                grid->addWidget(w.unit, line, 3);
        }
        grid->setColumnStretch(1, 1);
        const size_t column = size_t(std::max(0, b.group->column));
        if (b.box) {
            b.box->setLayout(grid);
            stacks[column]->addWidget(b.box);
        } else {
            // A group without a box adds its bare grid to the column; its widgets are already
            // children of the page.
            stacks[column]->addLayout(grid);
        }
    }
    for (QVBoxLayout* v : stacks)
        v->addStretch(1);
}

QWidget* CTablePage::Control(int id) const
{
    // Asking for a widget is a use of the page: its widgets are made now.
    const_cast<CTablePage*>(this)->EnsureBuilt();
    // Boxes are searched before rows, so a box wins if a row uses the same identifier.
    for (const BoxWidgets& b : m_boxes)
        if (b.box && b.group->control == id)
            return b.box;
    for (const RowWidgets& w : m_rows) {
        const Row& r = *w.row;
        if (r.control == id)
            return w.control;
        if (w.label && r.label == id)
            return w.label;
        if (w.range && r.rangeLabel == id)
            return w.range;
        if (w.unit && r.unitLabel == id)
            return w.unit;
    }
    return nullptr;
}

// Collects what the table functions need for one operation. It is empty when the document, the
// binding or the block is absent, and callers then leave the page as it is. Its pointers lead into
// the document, so ask for a new one each time and do not store it.
std::optional<PageEnv> CTablePage::Env() const
{
    if (!m_pDoc || !m_binding)
        return std::nullopt;
    const PageBinding b = m_binding(*m_pDoc);
    if (!b.block)
        return std::nullopt;
    // A binding without a record gives a null stage.
    return PageEnv{.ctx = m_pDoc->Model(),
                   .block = b.block,
                   .stage = b.record ? b.block->FindStage(b.record) : nullptr,
                   .language = m_pDoc->Host().Language(),
                   .signalTables = &m_pDoc->m_signalTables,
                   .pageBit = b.bit};
}

void CTablePage::OnInitDialog()
{
    OnReset();
    UpdateData(false);
}

// Reloads the page from the block before the document's views are told to refresh, so text not yet
// taken is replaced by the stored values.
bool CTablePage::OnSetActive()
{
    CSettingPage::OnSetActive();
    OnReset();
    UpdateData(false);
    if (m_pDoc)
        m_pDoc->UpdateAllViews(CKVZSetDoc::kHintRefresh);
    return true;
}

// AfterReset comes last, so an override finds captions, lists and rules already in place. Edit
// texts are not touched here.
void CTablePage::OnReset()
{
    EnsureBuilt();
    const auto env = Env();
    if (!env)
        return;
    SetCaptions(*env);
    FillAndSelect(*env);
    ApplyRules(*env);
    AfterReset(*env);
}

void CTablePage::SetCaptions(const PageEnv& env)
{
    for (const BoxWidgets& b : m_boxes)
        if (b.box) {
            b.box->setTitle(captionText(*b.group));
            b.box->setFont(pageFont(FontRole::Group));
        }
    for (RowWidgets& w : m_rows) {
        const Row& r = *w.row;
        if (w.label) {
            w.label->setText(captionText(r));
            w.label->setFont(pageFont(FontRole::Label));
        }
        if (r.kind == Kind::Label)
            static_cast<QLabel*>(w.control)->setText(captionText(r));
        if (w.range) {
            w.range->setText(rangeLabelText(r, env));
            w.range->setFont(pageFont(FontRole::Label));
        }
        if (w.unit) {
            w.unit->setText(unitLabelText(r, env));
            w.unit->setFont(pageFont(FontRole::Label));
        }
        w.control->setFont(pageFont(FontRole::Label));
    }
}

void CTablePage::FillAndSelect(const PageEnv& env)
{
    for (RowWidgets& w : m_rows) {
        if (!isComboKind(w.row->kind))
            continue;
        auto* combo = static_cast<QComboBox*>(w.control);
        const QSignalBlocker block(combo);
        // Filling a list clears its selection, so the lists come first.
        fillCombo(combo, listEntries(*w.row, env));
        // The index is set even when fillCombo kept the list, because the stored value may have
        // changed while the entries did not.
        combo->setCurrentIndex(comboIndex(*w.row, env, combo->count()));
        if (combo->isEditable() && combo->currentIndex() < 0)
            combo->setEditText(QString());
    }
}

void CTablePage::ApplyRules(const PageEnv& env)
{
    for (const BoxWidgets& b : m_boxes)
        if (b.box) {
            b.box->setVisible(isOffered(*b.group, env));
            b.box->setEnabled(holds(b.group->enable, env));
        }
    for (RowWidgets& w : m_rows) {
        // An empty result means the table does not decide: the widgets and w.shown stay as they
        // were.
        if (const std::optional<bool> shown = visibility(*w.row, env)) {
            // The rule's answer is kept because isVisible would also be false while the whole page
            // is off screen, and DoDataExchange must be able to tell the two apart.
            w.shown = *shown;
            for (QWidget* x : {static_cast<QWidget*>(w.label), w.control, static_cast<QWidget*>(w.range),
                               static_cast<QWidget*>(w.unit)})
                if (x)
                    x->setVisible(w.shown);
        }
        if (isEditKind(w.row->kind) || isComboKind(w.row->kind))
            w.control->setEnabled(settings::isEnabled(*w.row, env));
    }
}

// Loading writes each bound text; saving takes the texts one by one and returns false at the first
// refusal, with earlier rows already taken.
bool CTablePage::DoDataExchange(bool save)
{
    // While a refusal is on screen the value stays refused, and the focus
    // changes its box brings tell the user nothing new.
    if (save && m_bRefusing)
        return false;
    const auto env = Env();
    if (!env)
        return true;
    // A new attempt clears the last refusal, so a message remains only if this attempt fails too.
    if (save)
        SetRefusal(QString());
    // Sorts indexes, not rows, since the combo connections hold positions in m_rows. Orders 0, 2,
    // 1, 0 visit rows 0, 3, 2, 1: the stable sort keeps table order among equals.
    std::vector<size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return m_rows[a].row->exchangeOrder < m_rows[b].row->exchangeOrder;
    });
    for (const size_t i : order) {
        RowWidgets& w = m_rows[i];
        const Row& r = *w.row;
        // Combos are excluded here because OnComboActivated stores them and FillAndSelect shows
        // them.
        if (isComboKind(r.kind) || r.kind == Kind::Label || !isBound(r, *env))
            continue;
        auto* edit = static_cast<QLineEdit*>(w.control);
        if (!save) {
            edit->setText(shownText(r, *env));
            continue;
        }
        // A control that is hidden or cannot be edited still shows the value.
        if (!isEditKind(r.kind) || !w.shown || !edit->isEnabled() || (w.box && !w.box->isEnabled()))
            continue;
        const TakeResult taken = takeText(r, *env, edit->text());
        if (!taken.ok) {
            SetRefusal(taken.message);
            {
                // The flag is up only while the user is being told; leaving this scope restores it
                // even if an exception is thrown, so later saves are not blocked.
                const QScopedValueRollback refusing(m_bRefusing, true);
                TellRefusal(taken.message);
            }
            // Comes after the flag is restored, so a focus loss from here on is handled normally.
            RefocusRefused(edit);
            return false;
        }
    }
    return true;
}

void CTablePage::RefocusRefused(QLineEdit* edit)
{
    // The focus goes back only to a field on screen: given to one that is
    // hidden (its page switched away, its window being closed) it would
    // stay recorded in a window that outlives the field. A page shown again
    // right after (a tab switch undone) gets it once it is visible.
    const auto refocus = [edit] {
        if (!edit->isVisible() || !edit->isEnabled())
            return false;
        edit->setFocus();
        edit->selectAll();
        return true;
    };
    // One more try is made when the event loop runs again; if the field is still not on screen,
    // the focus is not moved. With edit as context the call is dropped when the field is deleted
    // first.
    if (!refocus())
        QTimer::singleShot(0, edit, [refocus] { refocus(); });
}

void CTablePage::OnComboActivated(size_t rowIndex, int index)
{
    const auto env = Env();
    const Row& r = *m_rows[rowIndex].row;
    // The rule is asked again at the moment of the choice, so a row that is not enabled stores
    // nothing.
    if (!env || index < 0 || !settings::isEnabled(r, *env))
        return;
    // Storing comes before the bit, because a refresh set off by the bit reads the selection back
    // from the block.
    storeComboIndex(r, *env, index);
    // On the setting sheet the bit's view update refreshes the page, so
    // dependent controls follow; a page inside a nested sheet refreshes
    // itself where its row says so.
    SetModifiedBits(modifiedBit(r, *env));
    // UpdateData(false) is needed as well, since OnReset does not rewrite the edit texts.
    if (r.refreshOnSelect) {
        OnReset();
        UpdateData(false);
    }
}

void CTablePage::SetModifiedBits(std::uint32_t bits)
{
    // A bit of 0 leaves the document alone and sets off no view update.
    if (bits != 0 && m_pDoc)
        m_pDoc->SetModifiedBits(bits, true);
}

// Takes all edits of the page, not just the one that was left, and redraws the page from the block
// when they are accepted. After a refusal the typed text stays.
void CTablePage::OnControlKilledFocus()
{
    if (m_bExchanging || !HasWindow())
        return;
    // Telling the user and moving the focus can cause further focus losses; the flag turns those
    // into a plain return.
    m_bExchanging = true;
    if (UpdateData(true)) {
        OnReset();
        UpdateData(false);
    }
    m_bExchanging = false;
}

bool CTablePage::eventFilter(QObject* watched, QEvent* event)
{
    // Neither a combo's own list nor another window (a box, a dialog, the
    // wait for the relay) taking the focus is a focus loss of the page: the
    // control gets the focus back when the window is active again.
    const auto leaves = [](const QFocusEvent* e) {
        return e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
    };
    // A control that is no longer on screen (its page or window is being
    // hidden or closed) takes nothing back: the page's own exchange on
    // leaving does that, and a refusal now would hand the focus to a field
    // that is going away.
    if (event->type() == QEvent::FocusOut && leaves(static_cast<QFocusEvent*>(event))) {
        // Only rows marked refreshOnFocusLoss start an exchange here; texts of other rows wait for
        // the next UpdateData(true).
        for (const RowWidgets& w : m_rows)
            if (w.control == watched && w.row->refreshOnFocusLoss && w.control->isVisible()) {
                OnControlKilledFocus();
                // The event is passed on, so the control still does its own focus handling.
                return false;
            }
    }
    return CSettingPage::eventFilter(watched, event);
}

// This page and the two below add no behaviour: each joins its own table to the main setting
// block. The tables must outlive the pages, which keep references to them.
CSystemTOVKPage::CSystemTOVKPage(QWidget* parent)
    : CTablePage(
          tovkSystemPageTable(),
          settingBlockOf, parent)
{
}

CSystemTOVAPage::CSystemTOVAPage(QWidget* parent)
    : CTablePage(
          tovaSystemPageTable(),
          settingBlockOf, parent)
{
}

CSystemTOVBPage::CSystemTOVBPage(QWidget* parent)
    : CTablePage(
          tovbSystemPageTable(),
          settingBlockOf, parent)
{
}
