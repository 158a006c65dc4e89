/*
 * Checks the page rows of the stages IOCR1 and IOCR2 against tables of expected values. A test
 * binds a page from a model setup, a stage key and a feeder, then hands a row and the page's
 * environment to the functions that take a text, show a value or decide on enabling. An accepted
 * text lands in the settings group behind the page, and the bound register entry turns it into the
 * word to compare. Some tests write straight into the group to see the rows follow it.
 */
#include "ElementPageFixture.h"

using namespace settings;

TEST(InstantaneousPhasePage, PickupAndDelayByModel)
{
    // After the control and register address come scale, lower and upper limit, step, decimals,
    // secondary factor, range text and unit. The limits are in shown units: at factor 5 the 0.01
    // to 20.00 range of model 46 becomes 0.05 to 100.00. Model 1 is listed twice because its lower
    // limit falls from 0.50 to 0.05 between "1.09" and "1.10".
    const RowCase cases[] = {
        {{0}, "IOCR1", 0, 1330, 2701, 0.01, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{38}, "IOCR1", 0, 1330, 2701, 0.001, 0.005, 20.000, 0.005, 3, 1, "(0.005~20.000)", "A"},
        {{38}, "IOCR1", 1, 1330, 2801, 0.001, 0.005, 20.000, 0.005, 3, 1, "(0.005~20.000)", "A"},
        {{39}, "IOCR2", 1, 1330, 2805, 0.001, 0.005, 20.000, 0.005, 3, 1, "(0.005~20.000)", "A"},
        {{6, "P1"}, "IOCR1", 0, 1330, 2701, 0.01, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{6, "P0"}, "IOCR2", 0, 1330, 2705, 0.01, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "A"},
        {{2}, "IOCR1", 0, 1330, 2701, 0.01, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "A"},
        {{9}, "IOCR1", 0, 1330, 2701, 0.01, 0.50, 100.00, 0.05, 2, 1, "(0.50~100.00)", "A"},
        {{8, "P1"}, "IOCR1", 0, 1330, 2701, 0.01, 0.05, 100.00, 0.05, 2, 1, "(0.05~100.00)", "A"},
        {{1, "P0", 0, "1.09"}, "IOCR1", 0, 1330, 2701, 0.01, 0.50, 100.00, 0.05, 2, 1, "(0.50~100.00)", "A"},
        {{1, "P0", 0, "1.10"}, "IOCR1", 0, 1330, 2701, 0.01, 0.05, 100.00, 0.05, 2, 1, "(0.05~100.00)", "A"},
        {{46, "P1", 5}, "IOCR1", 0, 1330, 2701, 0.01, 0.05, 100.00, 0.05, 2, 5, "(0.05~100.00)", "A"},
        {{46, "P1", 0}, "IOCR1", 0, 1330, 2701, 0.01, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{45, "P0", 5}, "IOCR1", 0, 1330, 2701, 0.01, 0.50, 100.00, 0.05, 2, 5, "(0.50~100.00)", "A"},
        {{47, "P0", 5}, "IOCR2", 0, 1330, 2705, 0.01, 0.50, 100.00, 0.05, 2, 5, "(0.50~100.00)", "A"},
        {{47, "P0", 0}, "IOCR1", 0, 1330, 2701, 0.01, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "A"},
        {{42}, "IOCR1", 0, 1330, 2701, 0.01, 0.50, 100.00, 0.05, 2, 1, "(0.50~100.00)", "A"},
        {{43}, "IOCR1", 0, 1330, 2701, 0.01, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "*In"},
        {{12}, "IOCR1", 0, 1330, 2701, 0.01, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "*In"},
        {{10}, "IOCR2", 0, 1330, 2705, 0.01, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "*In"},
        {{6}, "IOCR1", 0, 2109, 2702, 0.01, 0.00, 60.00, 0.01, 2, 1, "(0.00~60.00)", "sec"},
        {{42}, "IOCR2", 0, 2109, 2706, 0.01, 0.00, 300.00, 0.01, 2, 1, "(0.00~300.00)", "sec"},
    };
    for (const RowCase& c : cases)
        expectRow(c);
}

TEST(InstantaneousPhasePage, ModifiedBitByStage)
{
    struct Case {
        int code;
        const char* key;
        int feeder;
        std::uint32_t bit;
    };
    // Models 42 and 47 sit one bit higher than 6 and 38: their first stage has 0x400, which is the
    // second stage's bit elsewhere.
    const Case cases[] = {
        {6, "IOCR1", 0, 0x200},  {6, "IOCR2", 0, 0x400},  {38, "IOCR1", 1, 0x200},
        {38, "IOCR2", 1, 0x400}, {42, "IOCR1", 0, 0x400}, {47, "IOCR2", 0, 0x800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bindElementPage({c.code}, c.key, c.feeder)->env().pageBit, c.bit) << c.code << c.key << c.feeder;
}

TEST(InstantaneousPhasePage, TakenValues)
{
    struct Take {
        ModelSetup model;
        int control;
        const char* text;
        bool ok;
        std::uint16_t word;
    };
    // The word is the stored value divided by the row's scale, so 20.000 at 0.001 gives 20000. On
    // the 5 A setup the typed 2.50 is first divided by 5, and the resulting 0.50 at scale 0.01
    // gives 50.
    const Take takes[] = {
        {{9}, 1330, "1.27", true, 125},       // down to the step 0.05
        {{9}, 1330, "0.30", false, 0},
        {{38}, 1330, "0.005", true, 5},
        {{38}, 1330, "20.000", true, 20000},
        {{46, "P0", 5}, 1330, "2.50", true, 50},   // 0.5 A on the 1 A base
        {{6}, 2109, "60.01", false, 0},
        {{6}, 2109, "60.00", true, 6000},
        {{42}, 2109, "300.00", true, 30000},
        {{6}, 1330, "x", false, 0},
    };
    for (const Take& t : takes) {
        SCOPED_TRACE(testing::Message() << t.model.code << " " << t.control << " " << t.text);
        const auto p = bindElementPage(t.model, "IOCR1");
        const TakeResult r = takeText(p->row(t.control), p->env(), QString::fromLatin1(t.text));
        EXPECT_EQ(r.ok, t.ok);
        // A refusal has to bring a message, and an accepted text must bring none.
        EXPECT_EQ(r.message.isEmpty(), t.ok);
        if (t.ok)
            EXPECT_EQ(p->entry(t.control)->ToRegister(), t.word);
    }

    // The selectable-CT models show the stored pickup on their secondary.
    for (const int ct : {5, 0}) {
        const auto p = bindElementPage({46, "P0", ct}, "IOCR1");
        // The group keeps the 1 A base value; 0.2 times 5 is shown as 1.00, while the setup with 0
        // shows it unscaled.
        p->group->m_arrIOCR[0].m_dPickup = 0.2;
        EXPECT_EQ(shownText(p->row(1330), p->env()), ct ? "1.00" : "0.20");
    }
}

TEST(InstantaneousPhasePage, FunctionGreysTheStage)
{
    const auto p = bindElementPage({6}, "IOCR2");
    p->group->m_arrIOCR[1].m_nFunction = 0;
    for (const int c : {1330, 2109, 2110})
        EXPECT_FALSE(isEnabled(p->row(c), p->env())) << c;
    // Function has to stay usable, or a stage that is off could not be switched on again.
    EXPECT_TRUE(isEnabled(p->row(1322), p->env()));
    p->group->m_arrIOCR[1].m_nFunction = 1;
    for (const int c : {1330, 2109, 2110})
        EXPECT_TRUE(isEnabled(p->row(c), p->env())) << c;
    // The first stage's Function does not decide the second's.
    p->group->m_arrIOCR[0].m_nFunction = 0;
    EXPECT_TRUE(isEnabled(p->row(1330), p->env()));
}
