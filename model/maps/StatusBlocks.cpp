/*
 * Binds status and measurement registers to member fields, choosing the register layout from the
 * model and, for TOVB, the firmware version. Individual layouts give each flag its own register,
 * so a read fills the flag fields directly. Packed layouts read whole words instead, and flags
 * must be split out of them after the read: CInfoStatus does so in AfterRead for the dual-feeder
 * layout alone, and CInfoStatus_Production in UnpackWords. The field arrays are shared between
 * layouts, so the same field may sit at different registers on different models.
 */
#include "model/maps/StatusBlocks.h"

namespace {

// Model columns of the individual status layout.
enum Column : unsigned {
    // Each column is one bit, so a table row can combine several with OR and a single AND tells
    // whether it applies to the model.
    C01 = 1u << 0,    // first-generation TOVA
    C23 = 1u << 1,    // first-generation NEVA
    C45 = 1u << 2,    // first-generation DARO
    RUNA = 1u << 3,   // RUNA group
    MIRA = 1u << 4,
    NEVA = 1u << 5,   // codes 22..25
    DARO = 1u << 6,   // codes 26..29
    VANTE = 1u << 7,  // code 44 and any code outside the table
    // Covers exactly the eight bits above; a further column would have to widen it, or the common
    // rows would miss that model.
    ALL = 0xFFu,
};

// Extra condition of a row.
enum Cond { Always, NotP2, P2, TovlTovmO1 };

// Maps a context to exactly one column. Codes 0..5 are settled before any model predicate is
// asked, so a first-generation relay cannot land in a later column.
unsigned columnOf(const ModelContext& ctx)
{
    const int c = ctx.m_nDeviceCode;
    if (c == 0 || c == 1)
        return C01;
    if (c == 2 || c == 3)
        return C23;
    if (c == 4 || c == 5)
        return C45;
    if (ctx.IsRunaGroup())
        return RUNA;
    if (ctx.IsMIRA())
        return MIRA;
    if (ctx.IsNEVA())
        return NEVA;
    if (ctx.IsDARO())
        return DARO;
    // Only rows marked ALL include this column, so an unknown code still gets the contacts, LEDs,
    // breaker states and the first four self-test flags, but no protection element.
    return VANTE;
}

} // namespace

// The tests run from the most specific to the general: a TOVB at 1.1 or later is packed, an older
// one falls to the next branch. m_layout is kept because AfterRead needs it to decide whether
// words must be unpacked.
CInfoStatus::CInfoStatus(const ModelContext& ctx)
{
    if (ctx.IsTOVK()) {
        m_layout = Layout::FourGroupPacked;
        buildFourGroupPacked();
    } else if (ctx.IsTOVB() && ctx.GetFirmwareVersionNumber() >= 1.1) {
        m_layout = Layout::DualFeederPacked;
        buildDualFeederPacked();
    } else if (ctx.IsTOVB()) {
        m_layout = Layout::DualFeederIndividual;
        buildDualFeederIndividual();
    } else {
        m_layout = Layout::Individual;
        buildIndividual(ctx);
    }
}

// Walks one table of all single-feeder rows and adds those that match the model's column and the
// row's extra condition. Table order becomes the order of the entries. Fields of skipped rows stay
// unbound, so reading this block does not fill them.
void CInfoStatus::buildIndividual(const ModelContext& ctx)
{
    struct Row {
        int reg;
        const char* name;
        int* field;
        unsigned columns;
        Cond cond;
    };
    constexpr unsigned OC = C01 | C23 | RUNA | MIRA | NEVA;  // phase overcurrent models
    constexpr unsigned VF = C45 | DARO;                      // voltage and frequency models
    constexpr unsigned GV = C23 | C45 | NEVA | DARO;         // ground overvoltage models
    // The second index of the element flags is the feeder. This layout serves one feeder and uses
    // slot 0 only.
    auto& e = m_anElement;
    // The table holds addresses of this object's members, so it must be built for each call; a
    // static table would keep pointing into the first object. Registers 1712..1715 are listed
    // twice with opposite conditions, so that only the key depends on option P while the field
    // stays the same.
    const Row rows[] = {
        {1500, "ContactIn1", &m_anContactIn[0], ALL, Always},
        {1501, "ContactIn2", &m_anContactIn[1], ALL, Always},
        {1502, "ContactIn3", &m_anContactIn[2], ALL, Always},
        {1503, "ContactIn4", &m_anContactIn[3], ALL, Always},
        {1550, "ContactOut1", &m_anContactOut[0], ALL, Always},
        {1551, "ContactOut2", &m_anContactOut[1], ALL, Always},
        {1552, "ContactOut3", &m_anContactOut[2], ALL, Always},
        {1553, "ContactOut4", &m_anContactOut[3], ALL, Always},
        {1554, "ContactOut5", &m_anContactOut[4], RUNA, TovlTovmO1},
        {1580, "LEDOut_SysErr", &m_anSysErrLed[0], ALL, Always},
        {1581, "LEDOut_Trip", &m_anTripLed[0], ALL, Always},
        {1582, "LEDOut_LED1", &m_anLed[0], ALL, Always},
        {1583, "LEDOut_LED2", &m_anLed[1], ALL, Always},
        {1584, "LEDOut_LED3", &m_anLed[2], ALL, Always},
        {1585, "LEDOut_LED4", &m_anLed[3], ALL, Always},
        {1586, "Breaker Local/Remote", &m_nBreakerLocalRemote, ALL, Always},
        {1587, "Breaker Status", &m_anBreakerStatus[0], ALL, Always},
        {1600, "LED_MemFail", &m_nMemFail, ALL, Always},
        {1601, "LED_SettingFail", &m_nSettingFail, ALL, Always},
        {1602, "LED_ADCnvFail", &m_nADConvFail, ALL, Always},
        {1603, "LED_AutoCalib", &m_nAutoCalib, ALL, Always},
        {1604, "LED_PTFuseFail", &m_nPTFuseFail, C45 | DARO, Always},
        {1605, "LED_TripCircuitSuper", &m_nTripCircuitSuper, RUNA | MIRA | DARO, Always},
        {1650, "50_1_A_Pkp", &e[k50_1_A_Pkp][0], OC, Always},
        {1651, "50_1_B_Pkp", &e[k50_1_B_Pkp][0], OC, Always},
        {1652, "50_1_C_Pkp", &e[k50_1_C_Pkp][0], OC, Always},
        {1653, "50_1_A_OP", &e[k50_1_A_OP][0], OC, Always},
        {1654, "50_1_B_OP", &e[k50_1_B_OP][0], OC, Always},
        {1655, "50_1_C_OP", &e[k50_1_C_OP][0], OC, Always},
        {1656, "50_2_A_Pkp", &e[k50_2_A_Pkp][0], OC, Always},
        {1657, "50_2_B_Pkp", &e[k50_2_B_Pkp][0], OC, Always},
        {1658, "50_2_C_Pkp", &e[k50_2_C_Pkp][0], OC, Always},
        {1659, "50_2_A_OP", &e[k50_2_A_OP][0], OC, Always},
        {1660, "50_2_B_OP", &e[k50_2_B_OP][0], OC, Always},
        {1661, "50_2_C_OP", &e[k50_2_C_OP][0], OC, Always},
        {1662, "51_A_Pkp", &e[k51_A_Pkp][0], OC, Always},
        {1663, "51_B_Pkp", &e[k51_B_Pkp][0], OC, Always},
        {1664, "51_C_Pkp", &e[k51_C_Pkp][0], OC, Always},
        {1665, "51_A_OP", &e[k51_A_OP][0], OC, Always},
        {1666, "51_B_OP", &e[k51_B_OP][0], OC, Always},
        {1667, "51_C_OP", &e[k51_C_OP][0], OC, Always},
        {1668, "50N_1_Pkp", &e[k50N_1_Pkp][0], C01 | RUNA | MIRA, Always},
        {1669, "50N_1_OP", &e[k50N_1_OP][0], C01 | RUNA | MIRA, Always},
        {1670, "50N_2_Pkp", &e[k50N_2_Pkp][0], C01 | RUNA | MIRA, Always},
        {1671, "50N_2_OP", &e[k50N_2_OP][0], C01 | RUNA | MIRA, Always},
        {1672, "51N_Pkp", &e[k51N_Pkp][0], C01 | RUNA | MIRA, Always},
        {1673, "51N_OP", &e[k51N_OP][0], C01 | RUNA | MIRA, Always},
        {1674, "67N_Pkp", &m_n67N_Pkp, C23 | NEVA, Always},
        {1675, "67N_OP", &m_n67N_OP, C23 | NEVA, Always},
        {1676, "37_A_Pkp", &m_an37[0], OC, Always},
        {1677, "37_B_Pkp", &m_an37[1], OC, Always},
        {1678, "37_C_Pkp", &m_an37[2], OC, Always},
        {1679, "37_A_OP", &m_an37[3], OC, Always},
        {1680, "37_B_OP", &m_an37[4], OC, Always},
        {1681, "37_C_OP", &m_an37[5], OC, Always},
        {1682, "49_Alarm", &m_n49Alarm, OC, Always},
        {1683, "49_Trip", &m_n49Trip, OC, Always},
        {1684, "46_Pkp", &m_an46Pkp[0], OC, Always},
        {1685, "46_OP", &m_an46OP[0], OC, Always},
        {1686, "59_1_A_Pkp", &m_an59[0], VF, Always},
        {1687, "59_1_B_Pkp", &m_an59[1], VF, Always},
        {1688, "59_1_C_Pkp", &m_an59[2], VF, Always},
        {1689, "59_1_A_OP", &m_an59[3], VF, Always},
        {1690, "59_1_B_OP", &m_an59[4], VF, Always},
        {1691, "59_1_C_OP", &m_an59[5], VF, Always},
        {1692, "59_2_A_Pkp", &m_an59[6], VF, Always},
        {1693, "59_2_B_Pkp", &m_an59[7], VF, Always},
        {1694, "59_2_C_Pkp", &m_an59[8], VF, Always},
        {1695, "59_2_A_OP", &m_an59[9], VF, Always},
        {1696, "59_2_B_OP", &m_an59[10], VF, Always},
        {1697, "59_2_C_OP", &m_an59[11], VF, Always},
        {1698, "27_1_A_Pkp", &m_an27[0], VF, Always},
        {1699, "27_1_B_Pkp", &m_an27[1], VF, Always},
        {1700, "27_1_C_Pkp", &m_an27[2], VF, Always},
        {1701, "27_1_A_OP", &m_an27[3], VF, Always},
        {1702, "27_1_B_OP", &m_an27[4], VF, Always},
        {1703, "27_1_C_OP", &m_an27[5], VF, Always},
        {1704, "27_2_A_Pkp", &m_an27[6], VF, Always},
        {1705, "27_2_B_Pkp", &m_an27[7], VF, Always},
        {1706, "27_2_C_Pkp", &m_an27[8], VF, Always},
        {1707, "27_2_A_OP", &m_an27[9], VF, Always},
        {1708, "27_2_B_OP", &m_an27[10], VF, Always},
        {1709, "27_2_C_OP", &m_an27[11], VF, Always},
        {1710, "59G_1_Pkp", &m_an59G[0], GV, Always},
        {1711, "59G_1_OP", &m_an59G[1], GV, Always},
        {1712, "59G_2_Pkp", &m_an59G[2], GV, NotP2},
        {1712, "81R_1_Pkp", &m_an59G[2], GV, P2},
        {1713, "59G_2_OP", &m_an59G[3], GV, NotP2},
        {1713, "81R_1_OP", &m_an59G[3], GV, P2},
        {1714, "59G_3_Pkp", &m_an59G[4], GV, NotP2},
        {1714, "81R_2_Pkp", &m_an59G[4], GV, P2},
        {1715, "59G_3_OP", &m_an59G[5], GV, NotP2},
        {1715, "81R_2_OP", &m_an59G[5], GV, P2},
        {1716, "47_Pkp", &m_n47Pkp, VF, Always},
        {1717, "47_OP", &m_n47OP, VF, Always},
        {1718, "81_Pkp", &m_n81Pkp, VF, Always},
        {1719, "81_OP", &m_n81OP, VF, Always},
        {1720, "79_Ready", &m_n79Ready, RUNA, Always},
        {1721, "79_Prog", &m_n79Prog, RUNA, Always},
        {1722, "79_Fail", &m_n79Fail, RUNA, Always},
        {1723, "50BF_OP", &m_n50BF_OP, RUNA | MIRA, Always},
        {1724, "COLD_LD_Pkp", &m_nColdLoadPkp, RUNA | NEVA, Always},
        {1725, "COLD_LD_OP", &m_nColdLoadOP, RUNA | NEVA, Always},
        {1726, "Inrush_OP", &m_anInrushOP[0], RUNA | NEVA, Always},
        {1727, "46U_PKP", &m_n46U_Pkp, MIRA | NEVA, Always},
        {1728, "46U_OP", &m_n46U_OP, MIRA | NEVA, Always},
        {1729, "48_51L_PKP", &m_n48_51L_Pkp, MIRA | NEVA, Always},
        {1730, "48_OP", &m_n48_OP, MIRA | NEVA, Always},
        {1731, "51L_OP", &m_n51L_OP, MIRA | NEVA, Always},
        {1732, "66_68_ING", &m_n66_68_Inhibit, MIRA, Always},
        {1733, "66_68_OP", &m_n66_68_OP, MIRA, Always},
        {1734, "81_2_Pkp", &m_n81_2_Pkp, DARO, Always},
        {1735, "81_2_OP", &m_n81_2_OP, DARO, Always},
        {1736, "81R_1_Pkp", &m_an81R[0], DARO, Always},
        {1737, "81R_1_OP", &m_an81R[1], DARO, Always},
        {1738, "81R_2_Pkp", &m_an81R[2], DARO, Always},
        {1739, "81R_2_OP", &m_an81R[3], DARO, Always},
    };
    const unsigned column = columnOf(ctx);
    const bool p2 = ctx.m_strOptionP == QLatin1String("P2");
    // The fifth output contact needs both the model and the option, on top of the RUNA column in
    // its row.
    const bool tovlTovmO1 = (ctx.IsTOVL() || ctx.IsTOVM()) && ctx.m_strOptionO == QLatin1String("O1");
    for (const Row& r : rows) {
        // For example, the 50N_1_Pkp row has C01 | RUNA | MIRA = 1 + 8 + 16 = 25. On MIRA 25 & 16
        // is nonzero and the row stays; on NEVA 25 & 32 is 0 and it is skipped.
        if (!(r.columns & column))
            continue;
        // Each condition only drops rows, and Always passes untouched. Since NotP2 and P2 exclude
        // each other, one of the paired rows at 1712..1715 remains for any matching column.
        if ((r.cond == NotP2 && p2) || (r.cond == P2 && !p2) || (r.cond == TovlTovmO1 && !tovlTovmO1))
            continue;
        AddInt(QString::fromLatin1(r.name), *r.field, r.reg);
    }
}

namespace {

// The 24 names of the element flags on registers 1650..1673.
const char* const kElementNames[CInfoStatus::kElementFlagCount] = {
    "50_1_A_Pkp", "50_1_B_Pkp", "50_1_C_Pkp", "50_1_A_OP", "50_1_B_OP", "50_1_C_OP",
    "50_2_A_Pkp", "50_2_B_Pkp", "50_2_C_Pkp", "50_2_A_OP", "50_2_B_OP", "50_2_C_OP",
    "51_A_Pkp",   "51_B_Pkp",   "51_C_Pkp",   "51_A_OP",   "51_B_OP",   "51_C_OP",
    "50N_1_Pkp",  "50N_1_OP",   "50N_2_Pkp",  "50N_2_OP",  "51N_Pkp",   "51N_OP",
};

} // namespace

// Older TOVB layout with one register per flag and two sets of feeder fields. The feeders share
// key texts such as Breaker Status and LEDOut_Trip, so a key alone does not tell which feeder an
// entry belongs to; the register does.
void CInfoStatus::buildDualFeederIndividual()
{
    for (int i = 0; i < 4; ++i)
        AddInt(QStringLiteral("ContactIn%1").arg(i + 1), m_anContactIn[i], 1500 + i);
    AddInt("Breaker Status", m_anBreakerStatus[0], 1504);
    AddInt("Breaker Status", m_anBreakerStatus[1], 1505);
    for (int i = 0; i < 4; ++i)
        AddInt(QStringLiteral("ContactOut%1").arg(i + 1), m_anContactOut[i], 1550 + i);
    AddInt("LEDOut_SysErr", m_anSysErrLed[0], 1580);
    AddInt("LEDOut_Trip", m_anTripLed[0], 1581);
    for (int i = 0; i < 6; ++i)
        AddInt(QStringLiteral("LEDOut_LED%1").arg(i + 1), m_anFeederLed[i][0], 1582 + i);
    // The second feeder's LEDs follow the first's directly: the first uses 1581..1587, the second
    // its trip LED at 1588 and LED1..LED6 at 1589..1594.
    AddInt("LEDOut_Trip", m_anTripLed[1], 1588);
    for (int i = 0; i < 6; ++i)
        AddInt(QStringLiteral("LEDOut_LED%1").arg(i + 1), m_anFeederLed[i][1], 1589 + i);
    AddInt("LED_MemFail", m_nMemFail, 1600);
    AddInt("LED_SettingFail", m_nSettingFail, 1601);
    AddInt("LED_ADCnvFail", m_nADConvFail, 1602);
    AddInt("LED_AutoCalib", m_nAutoCalib, 1603);
    for (int feeder = 0; feeder < 2; ++feeder) {
        // The feeders lie 50 registers apart, so 46_OP is 1650 + 25 = 1675 for the first and 1700
        // + 25 = 1725 for the second. These numbers differ from buildIndividual, where 1675 is
        // 67N_OP.
        const int base = feeder == 0 ? 1650 : 1700;
        // One index picks the name, the field and the register, so the order of kElementNames must
        // agree with the element indices and with the register order.
        for (int i = 0; i < kElementFlagCount; ++i)
            AddInt(QString::fromLatin1(kElementNames[i]), m_anElement[i][feeder], base + i);
        AddInt("46_Pkp", m_an46Pkp[feeder], base + 24);
        AddInt("46_OP", m_an46OP[feeder], base + 25);
        AddInt("Inrush_OP", m_anInrushOP[feeder], base + 26);
    }
}

void CInfoStatus::buildDualFeederPacked()
{
    AddInt("ContactIn1To4", m_nContactInWord, 1500);
    // Added ahead of lower registers: the breaker states lie behind the element words, which take
    // 1504..1519.
    AddInt("F1 CB Status", m_anBreakerStatus[0], 1520);
    AddInt("F2 CB Status", m_anBreakerStatus[1], 1521);
    AddInt("ContactOut1To5", m_nContactOutWord, 1501);
    AddInt("FrontLED", m_nFrontLedWord, 1502);
    AddInt("SelfDiagnosys", m_nSelfDiagWord, 1503);
    // This order must match the word indices used by UnpackDualFeederWords, because the loop below
    // stores word w in m_anElementWord[w].
    static const char* const words[kElementWordCount] = {"50_1", "50_2",  "51", "50N_1",
                                                         "50N_2", "51N", "46", "Inrush_OP"};
    // Eight registers per feeder: the second feeder's 46 word is w = 6, at 1504 + 1 * 8 + 6 =
    // 1518, with key LED_F2_46. The factor 8 is the number of words and must follow if the list
    // changes.
    for (int feeder = 0; feeder < 2; ++feeder)
        for (int w = 0; w < kElementWordCount; ++w)
            AddInt(QStringLiteral("LED_F%1_%2").arg(feeder + 1).arg(QLatin1String(words[w])),
                   m_anElementWord[w][feeder], 1504 + feeder * 8 + w);
}

// One word per function for the single feeder of these models. AfterRead does not split this
// layout, so its readers must work on the words; the individual flag fields are not filled.
void CInfoStatus::buildFourGroupPacked()
{
    AddInt("ContactIn1To4", m_nContactInWord, 1500);
    AddInt("ContactOut1To5", m_nContactOutWord, 1501);
    AddInt("Userlogic1To4", m_nUserLogicWord, 1502);
    AddInt("UserLED1To6", m_nUserLedWord, 1503);
    // The self-diagnosis and front LED words sit at 1504 and 1505 here, but at 1503 and 1502 in
    // the dual-feeder layout, so their registers must not be shared between the two builders.
    AddInt("SelfDiagnosys", m_nSelfDiagWord, 1504);
    AddInt("Front LED", m_nFrontLedWord, 1505);
    AddInt("Breaker Local/Remote", m_nBreakerLocalRemote, 1506);
    AddInt("Breaker Status", m_anBreakerStatus[0], 1507);
    AddInt("LED_CBWearMon", m_nBreakerWearWord, 1508);
    AddInt("ActiveSG", m_nActiveGroup, 1509);
    // Only feeder slot 0 is bound. The named indices let the words that both packed layouts have
    // use the same field, although 46 and inrush do not follow 51N directly here.
    AddInt("LED_50_1", m_anElementWord[kW50_1][0], 1510);
    AddInt("LED_50_2", m_anElementWord[kW50_2][0], 1511);
    AddInt("LED_51", m_anElementWord[kW51][0], 1512);
    AddInt("LED_50N_1", m_anElementWord[kW50N_1][0], 1513);
    AddInt("LED_50N_2", m_anElementWord[kW50N_2][0], 1514);
    AddInt("LED_51N", m_anElementWord[kW51N][0], 1515);
    AddInt("LED_37", m_nLedWord37, 1516);
    AddInt("LED_49", m_nLedWord49, 1517);
    AddInt("LED_46", m_anElementWord[kW46][0], 1518);
    AddInt("LED_79", m_nLedWord79, 1519);
    AddInt("LED_50BF", m_nLedWord50BF, 1520);
    AddInt("LED_COLD_LD", m_nLedWordColdLoad, 1521);
    AddInt("LED_Inrush_OP", m_anElementWord[kWInrush][0], 1522);
}

// The individual layouts bind the flags themselves, so unpacking there would overwrite values just
// read with bits from unbound words.
void CInfoStatus::AfterRead()
{
    if (m_layout == Layout::DualFeederPacked)
        UnpackDualFeederWords();
}

// Spreads each feeder's words over the flag fields that the individual layouts bind directly, so
// later code can read both TOVB layouts alike. The first three words land at stage * 6 + b: bit 4
// of the 50_2 word goes to 1 * 6 + 4 = 10, which is 50_2_B_OP. This relies on the words 50_1, 50_2
// and 51 having consecutive indices.
void CInfoStatus::UnpackDualFeederWords()
{
    for (int s = 0; s < 2; ++s) {
        // Captures the loop's feeder by reference, so it always reads the word of the feeder being
        // unpacked.
        auto bit = [&](int word, int n) {
            return ModelContext::GetBit(unsigned(m_anElementWord[word][s]), n);
        };
        // 50_1, 50_2 and 51: bits 0..2 pickup A..C, bits 3..5 operate A..C.
        for (int stage = 0; stage < 3; ++stage)
            for (int b = 0; b < 6; ++b)
                m_anElement[stage * 6 + b][s] = bit(kW50_1 + stage, b);
        // The ground and negative-sequence words carry no phases: bit 0 is pickup and bit 1 is
        // operate.
        m_anElement[k50N_1_Pkp][s] = bit(kW50N_1, 0);
        m_anElement[k50N_1_OP][s] = bit(kW50N_1, 1);
        m_anElement[k50N_2_Pkp][s] = bit(kW50N_2, 0);
        m_anElement[k50N_2_OP][s] = bit(kW50N_2, 1);
        m_anElement[k51N_Pkp][s] = bit(kW51N, 0);
        m_anElement[k51N_OP][s] = bit(kW51N, 1);
        m_an46Pkp[s] = bit(kW46, 0);
        m_an46OP[s] = bit(kW46, 1);
        // Only the operate bit is taken from the inrush word.
        m_anInrushOP[s] = bit(kWInrush, 1);
    }
}

// Picks the measured channels by model: NEVA has phase currents, Is and VN, DARO one current and
// four voltages, and the rest four currents, twice on TOVB.
CInfoMeasure_Production::CInfoMeasure_Production(const ModelContext& ctx)
{
    static const char* const names[8] = {"Curr_A_Mag", "Curr_A_Ang", "Curr_B_Mag", "Curr_B_Ang",
                                         "Curr_C_Mag", "Curr_C_Ang", "Curr_N_Mag", "Curr_N_Ang"};
    // Magnitudes and angles alternate, so an even index is a magnitude and an odd one an angle.
    auto scaleOf = [](int i) { return i % 2 == 0 ? 0.01 : 0.1; };  // magnitude, angle
    if (ctx.IsNEVA()) {
        // Stops after the three phase currents, leaving out the Curr_N pair that would take 59056
        // and 59057.
        for (int i = 0; i < 6; ++i)
            AddDouble(names[i], m_adI[i], 59050 + i, scaleOf(i));
        // Is_Mag uses 0.1, unlike the 0.01 of the other magnitudes, so scaleOf does not fit it.
        AddDouble("Is_Mag", m_dIsMag, 59058, 0.1);
        AddDouble("Is_Ang", m_dIsAng, 59059, 0.1);
        // Slots 6 and 7 are those the DARO loop gives VN, at the same registers 59066 and 59067,
        // so VN is found in one place on both models.
        AddDouble("VN_Mag", m_adV[6], 59066, 0.01);
        AddDouble("VN_Ang", m_adV[7], 59067, 0.1);
    } else if (ctx.IsDARO()) {
        AddDouble("Curr_A_Mag", m_adI[0], 59050, 0.01);
        AddDouble("Curr_A_Ang", m_adI[1], 59051, 0.1);
        static const char* const volts[8] = {"VA_Mag", "VA_Ang", "VB_Mag", "VB_Ang",
                                             "VC_Mag", "VC_Ang", "VN_Mag", "VN_Ang"};
        for (int i = 0; i < 8; ++i)
            AddDouble(volts[i], m_adV[i], 59060 + i, scaleOf(i));
    } else {
        for (int i = 0; i < 8; ++i)
            AddDouble(names[i], m_adI[i], 59050 + i, scaleOf(i));
        // The second feeder repeats the same keys into its own array, at 59058..59065 directly
        // after the first feeder's 59050..59057.
        if (ctx.IsTOVB())
            for (int i = 0; i < 8; ++i)
                AddDouble(names[i], m_adI2[i], 59058 + i, scaleOf(i));
    }
    AddDouble("AI_Frequency", m_dFrequency, 1059, 0.01);
}

// Binds a small set of health flags, either singly or as packed words. For packed models it
// records which words exist, and UnpackWords must run after a read before the flags are used.
CInfoStatus_Production::CInfoStatus_Production(const ModelContext& ctx)
{
    if (ctx.IsTOVK()) {
        m_packed = m_fourGroup = true;
        AddInt("SelfDiagnosys", m_nSelfDiagWord, 1504);
        AddInt("Front LED", m_nFrontLedWord, 1505);
        return;
    }
    // No front LED word is bound here, so UnpackWords cannot derive the system-error LED for this
    // layout.
    if (ctx.IsTOVB() && ctx.GetFirmwareVersionNumber() >= 1.1) {
        m_packed = true;
        AddInt("SelfDiagnosys", m_nSelfDiagWord, 1503);
        return;
    }
    AddInt("LEDOut_SysErr", m_nSysErrLed, 1580);
    AddInt("LEDOut_Trip", m_nTripLed, 1581);
    AddInt("LED_MemFail", m_nMemFail, 1600);
    AddInt("LED_SettingFail", m_nSettingFail, 1601);
    AddInt("LED_ADCnvFail", m_nADConvFail, 1602);
    AddInt("LED_AutoCalib", m_nAutoCalib, 1603);
    const int c = ctx.m_nDeviceCode;
    // Codes outside these ranges, such as 22..25 and 44, get no entry for register 1605, and the
    // field is not filled by a read.
    if ((c >= 6 && c <= 21) || (c >= 26 && c <= 37) || c == 45 || c == 46)
        AddInt("LED_TripCircuitSuper", m_nTripCircuitSuper, 1605);
}

// Does nothing for models whose flags have their own registers, so it may be called after any
// read. Otherwise it splits the self-diagnosis word: a value of 18 has bits 1 and 4 set and so
// raises the setting and trip-circuit flags only.
void CInfoStatus_Production::UnpackWords()
{
    if (!m_packed)
        return;
    // Converted to unsigned so that the bit tests do not depend on the sign of the stored int.
    const auto diag = unsigned(m_nSelfDiagWord);
    m_nMemFail = ModelContext::GetBit(diag, 0);
    m_nSettingFail = ModelContext::GetBit(diag, 1);
    m_nADConvFail = ModelContext::GetBit(diag, 2);
    m_nAutoCalib = ModelContext::GetBit(diag, 3);
    m_nTripCircuitSuper = ModelContext::GetBit(diag, 4);
    if (m_fourGroup)
        m_nSysErrLed = ModelContext::GetBit(unsigned(m_nFrontLedWord), 0);
}
