/*
 * Answers which class an object has and makes objects from class records. Records link to their
 * base, so a kind test walks that chain comparing addresses, and a stored name leads through
 * FromName to CreateObject.
 */
#include "chart/GlyndtGlobal.h"

#include "chart/MLineChart.h"

#include <cstring>

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};

CObject::~CObject() = default;

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(Archive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

std::unique_ptr<CObject> CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name)
{
    // A class missing from this list cannot be found by name, even if it has a create function.
    static const CRuntimeClass* const serialisable[] = {&CMLineChart::classCMLineChart};
    for (const CRuntimeClass* c : serialisable)
        if (std::strcmp(c->m_lpszClassName, name) == 0)
            return c;
    return nullptr;
}
