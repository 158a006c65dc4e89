/*
 * Checks the lists of signal names, their Turkish twins and the choice of list for a model.
 * modelFor prepares a model with its family names, registered fills a SignalTables for it, and
 * lookups then use the family and the language, with 0 for English and 1 for Turkish. The model
 * must therefore have its names before it is used for a lookup. The translations are checked
 * against byRule, a separate statement of the naming rules, plus a short table of exceptions.
 */
#include "model/ModelContext.h"
#include "model/SignalTables.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

ModelContext modelFor(int code, const char* optionP = "P0")
{
    ModelContext m;
    m.m_nDeviceCode = code;
    m.m_strOptionP = optionP;
    // Must come after the code and option P, since the family depends on both: code 28 with P2
    // belongs to DARO_P2.
    m.SetModelNames();
    return m;
}

SignalTables registered(const ModelContext& m)
{
    SignalTables t;
    t.RegisterSignalTables(m);
    return t;
}

// The Turkish name of an English one by the general rules alone.
QString byRule(const QString& name)
{
    // Looked up before the token rules, which would miss these names or translate them only in
    // part: COLD_LD_PKP would become COLD_LD_YAK.
    static const std::map<QString, QString> whole = {
        {"NO", "HAYIR"},
        {"YES", "EVET"},
        {"CB_OPEN_CTL", "KES_AC_KOM"},
        {"CB_CLOSE_CTL", "KES_KAP_KOM"},
        {"SYS_ERR", "SISTEM_HATA"},
        {"PROT_PKP_OR", "KOR_YAK_OR"},
        {"PROT_OP_OR", "KOR_CAL_OR"},
        {"79_READY", "79_HAZIR"},
        {"79_IN_PROG", "79_DEVREDE"},
        {"79_FAIL", "79_BASARISIZ"},
        {"COLD_LD_PKP", "SOG YUK YAK"},
        {"COLD_LD_OP", "SOG YUK CAL"},
    };
    if (auto it = whole.find(name); it != whole.end())
        return it->second;
    // Contact names are replaced as a whole with their digit kept, so CONT_IN_1 becomes
    // GIR_KONT_1. After that only complete tokens between underscores change: 50_1_PKP_OR becomes
    // 50_1_YAK_OR, and an OP inside a longer word is left alone.
    QString s = name;
    s.replace(QRegularExpression("CONT_IN_(\\d)"), "GIR_KONT_\\1");
    s.replace(QRegularExpression("CONT_OUT_(\\d)"), "CIKIS_KONTAK_\\1");
    QStringList tokens = s.split('_');
    for (QString& t : tokens)
        t = t == "PKP" ? "YAK" : t == "OP" ? "CAL" : t;
    return tokens.join('_');
}

} // namespace

TEST(SignalTables, ListLengthsAndEnds)
{
    struct Case {
        const char* key;
        int size;
        const char* first;
        const char* last;
    } cases[] = {
        {"TOVAOLD", 2, "NO", "YES"},          {"RUNA", 60, "L_OFF", "I2/I1_OP"},
        {"DARO", 60, "L_OFF", "PT_FUSE_FAIL"}, {"DAROOLD", 54, "L_OFF", "PT_FUSE_FAIL"},
        {"DARO_P1", 60, "L_OFF", "PT_FUSE_FAIL"}, {"DARO_P2", 60, "L_OFF", "PT_FUSE_FAIL"},
        {"NEVA", 63, "L_OFF", "I2/I1_OP"},    {"NEVAOLD", 58, "L_OFF", "I2/I1_OP"},
        {"TOVB", 48, "L_OFF", "F2_I2/I_OP"},  {"MIRA", 65, "L_OFF", "CONT_OUT_4"},
        {"TOVK", 75, "L_OFF", "I2/I_OP"},
    };
    // One registration holds either the DARO_P1 or the DARO_P2 list, depending on the model, so
    // two are needed to see both.
    const SignalTables p1 = registered(modelFor(26, "P1"));
    const SignalTables p2 = registered(modelFor(26, "P2"));
    for (const Case& c : cases) {
        const SignalTables& t = std::string(c.key) == "DARO_P2" ? p2 : p1;
        // The suffix _T marks the Turkish list, which must be as long as the English one. The end
        // names are compared for English only.
        for (const char* suffix : {"", "_T"}) {
            const QString key = QString(c.key) + suffix;
            ASSERT_EQ(t.m_mapSignalTables.count(key), 1u) << key.toStdString();
            const QStringList& list = t.m_mapSignalTables.at(key);
            EXPECT_EQ(list.size(), c.size) << key.toStdString();
            if (*suffix == 0) {
                EXPECT_EQ(list.first(), c.first);
                EXPECT_EQ(list.last(), c.last);
            }
        }
    }
    // Of the eleven families above, DARO_P2 is left out here; ten with two languages each make 20.
    EXPECT_EQ(p1.m_mapSignalTables.size(), 20u);
    EXPECT_EQ(p1.m_mapSignalTables.count("DARO_P2"), 0u);
    EXPECT_EQ(p2.m_mapSignalTables.count("DARO_P1"), 0u);
}

TEST(SignalTables, TurkishTwinsFollowTheRulesExceptTheFixedNames)
{
    // Names that deliberately differ from the general rules.
    const std::map<QString, std::map<QString, QString>> exceptions = {
        {"NEVA", {{"COLD_LD_PKP", "SOG_YUK_YAK"}, {"COLD_LD_OP", "COLD_LD_CAL"}}},
        {"NEVAOLD", {{"COLD_LD_PKP", "SOG_YUK_YAK"}, {"COLD_LD_OP", "SOG_YUK_CAL"}}},
        {"MIRA",
         {{"CONT_OUT_1", "CIKIS_KONTAK1"},
          {"CONT_OUT_2", "CIKIS_KONTAK2"},
          {"CONT_OUT_3", "CIKIS_KONTAK3"},
          {"CONT_OUT_4", "CIKIS_KONTAK4"}}},
        {"TOVK", {{"79_IN_PROG", "79_IN_PROG"}, {"I2/I_OP", "I2/I1_CAL"}}},
    };
    for (const model::SignalTableDef& def : model::builtInSignalTables()) {
        const QString key = def.key;
        // Stops the test on unequal lengths, because the loop below uses one index for both lists.
        ASSERT_EQ(def.english.size(), def.turkish.size()) << def.key;
        // These two families carry the English names in their Turkish list as well.
        const bool untranslated = key == "DARO_P1" || key == "DARO_P2";
        const auto exc = exceptions.find(key);
        for (size_t i = 0; i < def.english.size(); ++i) {
            const QString en = def.english[i];
            QString expected = untranslated ? en : byRule(en);
            // A fixed name overrides the rule, but only within its own family: COLD_LD_PKP is
            // SOG_YUK_YAK in NEVA and SOG YUK YAK elsewhere.
            if (exc != exceptions.end())
                if (auto it = exc->second.find(en); it != exc->second.end())
                    expected = it->second;
            EXPECT_EQ(QString(def.turkish[i]), expected) << def.key << " #" << i;
        }
    }
}

TEST(SignalTables, FamilyAndLanguageChooseTheList)
{
    QStringList list;
    const ModelContext runa = modelFor(18);
    const SignalTables t = registered(runa);
    // Positions mean the same signal in both languages, as index 57 shows before and after the
    // switch to English.
    ASSERT_TRUE(t.GetSignalList(runa, 1, list));
    EXPECT_EQ(list[2], "KES_AC_KOM");
    EXPECT_EQ(list[4], "GIR_KONT_1");
    EXPECT_EQ(list[11], "50_1_YAK_OR");
    EXPECT_EQ(list[57], "SOG YUK YAK");
    ASSERT_TRUE(t.GetSignalList(runa, 0, list));
    EXPECT_EQ(list[57], "COLD_LD_PKP");

    struct Case {
        const char* optionP;
        const char* englishAt45;  // where P2 has its 81R stages
    } daro[] = {{"P0", "59G_2_PKP"}, {"P1", "59G_2_PKP"}, {"P2", "81R_1_PKP"}};
    // Each option needs a registration of its own, as the tables depend on the model they were
    // built for.
    for (const Case& c : daro) {
        const ModelContext m = modelFor(27, c.optionP);
        const SignalTables dt = registered(m);
        QStringList en, tr;
        ASSERT_TRUE(dt.GetSignalList(m, 0, en)) << c.optionP;
        ASSERT_TRUE(dt.GetSignalList(m, 1, tr)) << c.optionP;
        EXPECT_EQ(en[45], c.englishAt45) << c.optionP;
        if (std::string(c.optionP) == "P0")
            EXPECT_EQ(tr[2], "KES_AC_KOM");
        else
            EXPECT_EQ(tr, en) << c.optionP;
    }
    // P0 has the rate-of-change stages where P1 has its third frequency stage.
    for (const auto& [p, name] : {std::pair{"P0", "81R_1_PKP"}, std::pair{"P1", "81_3_PKP"}}) {
        const ModelContext m = modelFor(27, p);
        ASSERT_TRUE(registered(m).GetSignalList(m, 0, list));
        EXPECT_EQ(list[55], name) << p;
    }
}

TEST(SignalTables, ComboNamesPerModel)
{
    // Codes 14 and 17 offer 61 names although their family's list has 65: the four CONT_OUT names
    // at the end are left out, so the last one is 50BF_OP.
    struct Case {
        int code;
        int language;
        int size;
        const char* last;
    } cases[] = {
        {14, 0, 61, "50BF_OP"}, {17, 1, 61, "50BF_CAL"}, {42, 0, 75, "I2/I_OP"},
        {47, 1, 75, "I2/I1_CAL"}, {38, 0, 48, "F2_I2/I_OP"}, {0, 1, 2, "EVET"},
    };
    for (const Case& c : cases) {
        const ModelContext m = modelFor(c.code);
        const QStringList names = registered(m).SignalComboNames(m, c.language);
        EXPECT_EQ(names.size(), c.size) << c.code;
        // value() returns an empty string for an index out of range, so an empty list fails the
        // comparison instead of stopping the program.
        EXPECT_EQ(names.value(names.size() - 1), c.last) << c.code;
    }

    // Code 44 keeps the family of the model before it, and its full list.
    ModelContext vante = modelFor(14);
    // Calling SetModelNames again with code 44 leaves the family from code 14 in place. The full
    // 65 names show that the shortening to 61 goes by the device code, not by the family.
    vante.m_nDeviceCode = 44;
    vante.SetModelNames();
    EXPECT_EQ(registered(vante).SignalComboNames(vante, 0).size(), 65);
    // With no family before, there is nothing to show.
    const ModelContext fresh = modelFor(44);
    // With no list to find, GetSignalList reports false and the combo names come back empty.
    QStringList list{"stale"};
    EXPECT_FALSE(registered(fresh).GetSignalList(fresh, 0, list));
    EXPECT_TRUE(registered(fresh).SignalComboNames(fresh, 0).isEmpty());
    // A DARO_P2 family on a model registered without it finds no list.
    ModelContext p2 = modelFor(28, "P2");
    // SetModelNames is not repeated, so the family stays DARO_P2 while registration sees code 44
    // and does not add that list.
    p2.m_nDeviceCode = 44;
    EXPECT_TRUE(registered(p2).SignalComboNames(p2, 0).isEmpty());
}

TEST(SignalTables, AddReplacesAndTableCombosAreBounded)
{
    // Adding under an existing key replaces the whole list; nothing of the three older names may
    // remain.
    SignalTables t;
    const char* const first[] = {"A", "B", "C"};
    const char* const second[] = {"X"};
    t.AddSignalTable("K", first);
    t.AddSignalTable("K", second);
    EXPECT_EQ(t.m_mapSignalTables.at("K"), QStringList{"X"});

    // Without a count the whole array is used. A count above the array's length is limited to it,
    // so 9 gives three names and nothing past the end is read.
    EXPECT_EQ(TableComboNames(first), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(TableComboNames(first, 2), (QStringList{"A", "B"}));
    EXPECT_EQ(TableComboNames(first, 9), (QStringList{"A", "B", "C"}));
}
