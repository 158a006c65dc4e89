/*
 * Supplies the contact, LED and user-logic pages with option lists, titles, record indexes,
 * modified bits and diagram ids, chosen by model and sometimes by language. The functions keep no
 * state and work from their arguments. A shared record order ties them together: contact outputs
 * first, then LEDs, then on TOVK the user-logic blocks. The recordIndexOf functions turn a tab
 * into such an index, which outputPageTitle and outputRecordBit take.
 */
#include "settings/ContactLogic.h"

#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/ModelContext.h"
#include "model/SignalTables.h"

namespace settings {

QStringList listOf(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromLatin1(n);
    return out;
}

namespace {

// The output signals of the first-generation TOVA (codes 0 and 1).
const char* const kTovaOutputSignals[] = {
    "L_OFF", "L_ON", "CB_OPEN_CTL", "CB_CLOSE_CTL", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3",
    "CONT_IN_4", "SYS_ERR", "PROT_PKP_OR", "PROT_OP_OR", "50_1_PKP_OR", "50_1_PKP_A",
    "50_1_PKP_B", "50_1_PKP_C", "50_1_OP_OR", "50_1_OP_A", "50_1_OP_B", "50_1_OP_C",
    "50_2_PKP_OR", "50_2_PKP_A", "50_2_PKP_B", "50_2_PKP_C", "50_2_OP_OR", "50_2_OP_A",
    "50_2_OP_B", "50_2_OP_C", "51_PKP_OR", "51_PKP_A", "51_PKP_B", "51_PKP_C", "51_OP_OR",
    "51_OP_A", "51_OP_B", "51_OP_C", "50N_1_PKP", "50N_1_OP", "50N_2_PKP", "50N_2_OP",
    "51N_PKP", "51N_OP", "37_PKP_OR", "37_PKP_A", "37_PKP_B", "37_PKP_C", "37_OP_OR",
    "37_OP_A", "37_OP_B", "37_OP_C", "49_ALARM", "49_OP", "46_PKP", "46_OP",
};

bool hasLedLetters(const ModelContext& ctx)
{
    return ctx.IsTOVL() || ctx.IsTOVM();
}

// Three runs of four in LogicType order: self reset, manual reset, manual reset on TOVK.
// logicDiagramId computes positions from this layout, so an inserted id would shift those after
// it.
const int kDiagramIds[] = {1136, 1134, 1132, 1130, 1135, 1143, 1131, 1129, 1142, 1147, 110, 109};

} // namespace

QStringList logicTypeNames()
{
    return listOf({"OR8", "HALF_OR8", "AND8", "HALF_AND8"});
}

QStringList resetTypeNames()
{
    return listOf({"SELF", "MANUAL"});
}

QStringList resetInputNames(int language)
{
    // By position, 0 is ANN_RESET, 1 to 7 are inputs, 8 to 12 outputs and 13 to 16 user logic, so
    // CONT_OUT_2 is stored as 9. Changing a loop bound renumbers whatever follows.
    QStringList out{QStringLiteral("ANN_RESET")};
    for (int i = 1; i <= 7; ++i)
        out << (language == 1 ? QStringLiteral("GIR_KONT_%1") : QStringLiteral("CONT_IN_%1")).arg(i);
    for (int i = 1; i <= 5; ++i)
        out << (language == 1 ? QStringLiteral("CIKIS_KONTAK_%1") : QStringLiteral("CONT_OUT_%1")).arg(i);
    for (int i = 1; i <= 4; ++i)
        out << QStringLiteral("U_LOGIC_%1").arg(i);
    return out;
}

QStringList contactInputFunctions(const ModelContext& ctx, int language)
{
    // Language matters only past the three family tests. A stored value needs its model to be
    // read: 3 is ANNUN_RESET here but F2_CB_OPENED on TOVB.
    if (ctx.IsFirstGeneration())
        return listOf({"NOT_CONNECTED", "CB_OPENED", "CB_CLOSED", "ANNUN_RESET", "PROT_BLOCK",
                       "GENERAL_INPUT"});
    if (ctx.IsTOVB())
        return listOf({"NOT_CONNECTED", "F1_CB_OPENED", "F1_CB_CLOSED", "F2_CB_OPENED",
                       "F2_CB_CLOSED", "GENERAL_INPUT"});
    if (ctx.IsTOVK())
        return listOf({"GENERAL INPUT", "CB OPENED", "CB CLOSED", "ANNUN RESET", "SG SEL0", "SG SEL1"});
    if (language == 1)
        return listOf({"BAGLI_DEGIL", "KES_ACIK", "KES_KAPALI", "IHBAR_RESET", "CIKIS_KONTAK",
                       "GENEL_GIRIS"});
    return listOf({"NOT_CONNECTED", "CB_OPENED", "CB_CLOSED", "ANNUN_RESET", "TCS_INPUT",
                   "GENERAL_INPUT"});
}

int contactInputCount(const ModelContext& ctx)
{
    return ctx.IsTOVK() ? 7 : 4;
}

QStringList outputSignalNames(const ModelContext& ctx, int language, const SignalTables& tables)
{
    if (ctx.m_nDeviceCode == 0 || ctx.m_nDeviceCode == 1) {
        QStringList out;
        for (const char* n : kTovaOutputSignals)
            out << QString::fromLatin1(n);
        return out;
    }
    return tables.SignalComboNames(ctx, language);
}

// Has to equal the number of titles from contactSheetTabTitles; on TOVK that holds when
// GetLogicElementCount is the contact outputs plus ten.
int contactSheetPageCount(const ModelContext& ctx)
{
    if (ctx.IsVANTE())
        return 0;
    // Contact In, the contact outputs, and on the four-group family the six
    // LEDs and four user-logic blocks (their records follow in the same array).
    return 1 + (ctx.IsTOVK() ? ctx.GetLogicElementCount() : ctx.GetContactOutputCount());
}

QStringList contactSheetTabTitles(const ModelContext& ctx)
{
    QStringList t;
    if (ctx.IsVANTE())
        return t;
    const bool four = ctx.IsTOVK();
    t << ui::str(txt::ContactIn) + (four ? QStringLiteral("     ") : QString());
    const QString out = ui::str(txt::ContactOut);
    for (int i = 1; i <= ctx.GetContactOutputCount(); ++i)
        t << out + QString::number(i) + (four ? QStringLiteral("    ") : QString());
    if (four) {
        const QString led = ui::str(txt::Led);
        for (int i = 1; i <= 6; ++i)
            t << led + QString::number(i) + QStringLiteral("          ");
        const QString logic = ui::str(txt::UserLogic);
        for (int i = 1; i <= 4; ++i)
            t << logic + QString::number(i) + QStringLiteral("           ");
    }
    return t;
}

int ledSheetPageCount(const ModelContext& ctx)
{
    return ctx.IsVANTE() ? 0 : 4;
}

QStringList ledSheetTabTitles(const ModelContext& ctx)
{
    if (hasLedLetters(ctx))
        return listOf({"A", "B", "C", "N"});
    QStringList t;
    // On VANTE the page count is 0, so the loop adds nothing and the list stays empty.
    for (int i = 1; i <= ledSheetPageCount(ctx); ++i)
        t << QString::number(i);
    return t;
}

int recordIndexOfContactTab(int contactTab)
{
    // Tab 0 is Contact In and has no output record, so tab 3 edits record 2. Tab 0 yields 0 just
    // as tab 1 does, so a caller must tell the two apart beforehand.
    return contactTab > 0 ? contactTab - 1 : 0;
}

int recordIndexOfLedTab(const ModelContext& ctx, int ledTab)
{
    // With five contact outputs, LED tab 2 is record 7.
    return ledTab + ctx.GetContactOutputCount();
}

QString outputPageTitle(const ModelContext& ctx, int index)
{
    const int contacts = ctx.GetContactOutputCount();
    if (index < contacts)
        return ui::str(txt::ContactOut) + QString::number(index + 1);
    if (ctx.IsTOVK()) {
        // With five contact outputs and an output count of 11, record 7 is LED 3 and record 12 is
        // user logic 2.
        if (index < ctx.GetOutputCount())
            return ui::str(txt::Led) + QString::number(index - contacts + 1);
        return ui::str(txt::UserLogic) + QString::number(index - ctx.GetOutputCount() + 1);
    }
    const int led = index - contacts;
    if (hasLedLetters(ctx) && led >= 0 && led < 4)
        return QString(QLatin1Char("ABCN"[led]));
    return ui::str(txt::Led) + QString::number(led + 1);
}

std::uint32_t outputRecordBit(const ModelContext& ctx, int index)
{
    const int contacts = ctx.GetContactOutputCount();
    // A bit needs its model to be read: 0x80 marks contact outputs on TOVK but the records after
    // them elsewhere.
    if (ctx.IsTOVK()) {
        if (index < contacts)
            return 0x80;
        if (index < ctx.GetOutputCount())
            return 0x100;
        return 0x8000000;
    }
    return index < contacts ? 0x40 : 0x80;
}

int logicDiagramId(const ModelContext& ctx, int resetType, int logicType)
{
    // Without this test a type of 4 would read from the next run of kDiagramIds, or past its end.
    if (logicType < 0 || logicType > 3)
        return 0;
    if (resetType == ResetSelf)
        return kDiagramIds[logicType];
    // Manual reset with logic type 2 gives position 10, id 110, on TOVK and position 6, id 1131,
    // on other models.
    if (resetType == ResetManual)
        return kDiagramIds[(ctx.IsTOVK() ? 8 : 4) + logicType];
    return 0;
}

const int* allLogicDiagramIds(int* count)
{
    // A null count is accepted. The ids are static, so the caller must not free them.
    if (count)
        *count = int(std::size(kDiagramIds));
    return kDiagramIds;
}

} // namespace settings
