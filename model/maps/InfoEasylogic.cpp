/*
 * Maps the user-logic settings into registers from 10000 up. The constructor sizes the element
 * array, walks a placement table that ties each element to its first register, and lets AddElement
 * bind the twelve rows of one element. The contact inputs follow as one last stage.
 */
#include "model/maps/InfoEasylogic.h"

#include <algorithm>

CInfoEasylogic::CInfoEasylogic(const ModelContext& ctx)
{
    // Leaving here gives a block with no rows and an empty element array, so code that indexes the
    // array must check its size first.
    if (!(ctx.IsTOVKIE() || ctx.IsTOVKI5() || ctx.IsTOVKI6()))
        return;
    // The size must be final before rows are bound to the elements, as a later resize could move
    // them. The max keeps a negative count from becoming a huge size_t.
    m_arrContOut.resize(size_t(std::max(0, ctx.GetLogicElementCount())));
    if (m_arrContOut.size() < 15)
        return;   // the four-group family always has 15

    // Prefix, element, first register. The user-logic blocks go first
    // although they are the last elements of the array.
    struct Placement {
        const char* prefix;
        int number, element, firstRegister;
    };
    // First registers step by 12, the length of one element. LED 6 starts at 10168 and ends at
    // 10179, right before the contact inputs at 10180.
    static const Placement kElements[] = {
        {"UserLogic%1-", 1, 11, 10000}, {"UserLogic%1-", 2, 12, 10012},
        {"UserLogic%1-", 3, 13, 10024}, {"UserLogic%1-", 4, 14, 10036},
        {"CO%1-", 1, 0, 10048},         {"CO%1-", 2, 1, 10060},
        {"CO%1-", 3, 2, 10072},         {"CO%1-", 4, 3, 10084},
        {"CO%1-", 5, 4, 10096},         {"LED%1-", 1, 5, 10108},
        {"LED%1-", 2, 6, 10120},        {"LED%1-", 3, 7, 10132},
        {"LED%1-", 4, 8, 10144},        {"LED%1-", 5, 9, 10156},
        {"LED%1-", 6, 10, 10168},
    };
    for (const Placement& p : kElements)
        AddElement(QString::fromLatin1(p.prefix).arg(p.number), p.firstRegister,
                   m_arrContOut[size_t(p.element)]);

    AddStage(m_anContactIn,
             {
                 {0, "Contact In1", m_anContactIn[0]},
                 {1, "Contact In2", m_anContactIn[1]},
                 {2, "Contact In3", m_anContactIn[2]},
                 {3, "Contact In4", m_anContactIn[3]},
                 {4, "Contact In5", m_anContactIn[4]},
                 {5, "Contact In6", m_anContactIn[5]},
                 {6, "Contact In7", m_anContactIn[6]},
             },
             {}, 10180);
}

void CInfoEasylogic::AddElement(const QString& prefix, int firstRegister, KVZ_CONT_OUT& e)
{
    // Row numbers are offsets from firstRegister: for CO1 at 10048 the reset delay lands on 10059.
    AddStage(&e,
        {
            {0, "Logic Type", e.nLogicType},
            {1, "Logic Input1", e.anLogicInput[0]},
            {2, "Logic Input2", e.anLogicInput[1]},
            {3, "Logic Input3", e.anLogicInput[2]},
            {4, "Logic Input4", e.anLogicInput[3]},
            {5, "Logic Input5", e.anLogicInput[4]},
            {6, "Logic Input6", e.anLogicInput[5]},
            {7, "Logic Input7", e.anLogicInput[6]},
            {8, "Logic Input8", e.anLogicInput[7]},
            {9, "Reset Type", e.nResetType},
            {10, "Reset Input", e.nResetInput},
            {11, "Reset Delay", e.dResetDelay, 0.01},
        },
        prefix, firstRegister);
}

std::unique_ptr<CInfoEasylogic> createInfoEasylogic(const ModelContext& ctx)
{
    if (!ctx.IsTOVK())
        return nullptr;
    return std::make_unique<CInfoEasylogic>(ctx);
}
