/*
 * Stores objects behind a class tag, so that the reader can create the right class before the
 * object's Serialize takes its data. A class is written by name and schema once and afterwards as
 * an index into m_map. Writing and reading append to m_map in the same order, so indices agree
 * only if one ObjectArchive handles the whole sequence, in the order written. Tags that cannot be
 * resolved raise ArchiveError.
 */
#include "chart/ChartArchive.h"

#include "common/Archive.h"

#include <QByteArray>

#include <algorithm>
#include <string>

namespace glyndt {

namespace {
constexpr std::uint16_t NullTag = 0;
constexpr std::uint16_t NewClassTag = 0xFFFF;
constexpr std::uint16_t ClassTag = 0x8000;
constexpr std::uint16_t BigObjectTag = 0x7FFF;
constexpr std::uint32_t BigClassTag = 0x80000000u;
// The framework keeps class names in a 64-byte buffer with its terminator.
constexpr std::uint16_t MaxClassName = 63;
} // namespace

void ObjectArchive::WriteObject(const CObject& obj)
{
    const CRuntimeClass* cls = obj.GetRuntimeClass();
    const auto it = std::find(m_map.begin(), m_map.end(), cls);
    if (it != m_map.end()) {
        const auto index = std::uint32_t(it - m_map.begin()) + 1;
        // Index 0x7FFE still fits as 0xFFFE, but 0x7FFF would become 0xFFFF, the new-class tag, so
        // from there the 32-bit form is used.
        if (index < BigObjectTag) {
            m_ar.writeU16(std::uint16_t(ClassTag | index));
        } else {
            m_ar.writeU16(BigObjectTag);
            m_ar.writeU32(BigClassTag | index);
        }
    } else {
        const QByteArray name(cls->m_lpszClassName);
        m_ar.writeU16(NewClassTag);
        m_ar.writeU16(std::uint16_t(cls->m_wSchema));
        m_ar.writeU16(std::uint16_t(name.size()));
        m_ar.writeBytes(name.constData(), name.size());
        m_map.push_back(cls);
    }
    m_map.push_back(nullptr);  // the object's own index
    const_cast<CObject&>(obj).Serialize(m_ar);
}

const CRuntimeClass* ObjectArchive::ReadClass()
{
    const std::uint16_t tag = m_ar.readU16();
    if (tag == NewClassTag) {
        const std::uint16_t schema = m_ar.readU16();
        const std::uint16_t length = m_ar.readU16();
        if (length > MaxClassName)
            throw ArchiveError(ArchiveError::BadClass, "class name too long");
        std::string name(length, '\0');
        m_ar.readBytes(name.data(), length);
        const CRuntimeClass* cls = CRuntimeClass::FromName(name.c_str());
        if (!cls)
            throw ArchiveError(ArchiveError::BadClass, "unknown class \"" + name + "\"");
        if (schema != cls->m_wSchema)
            throw ArchiveError(ArchiveError::BadSchema,
                               "schema " + std::to_string(schema) + " of class " + name);
        m_map.push_back(cls);
        return cls;
    }
    // Widens a short tag to the long form: 0x8001 becomes 0x80000001, class index 1.
    std::uint32_t ref;
    if (tag == BigObjectTag)
        ref = m_ar.readU32();
    else
        ref = (std::uint32_t(tag & ClassTag) << 16) | (tag & ~ClassTag);
    if (!(ref & BigClassTag)) {
        // A null pointer or a second reference to an object loaded before:
        // neither can be owned by the container.
        throw ArchiveError(ArchiveError::BadFormat,
                           ref == NullTag ? "null object" : "repeated object reference");
    }
    const std::uint32_t index = ref & ~BigClassTag;
    // Indices start at 1, and zero is tested first so that index - 1 cannot wrap. A null entry is
    // an object's slot, not a class.
    if (index == 0 || index > m_map.size() || !m_map[index - 1])
        throw ArchiveError(ArchiveError::BadFormat, "bad class reference");
    return m_map[index - 1];
}

// A null required accepts any class. The caller owns the result; if Serialize throws, the object
// is freed.
std::unique_ptr<CObject> ObjectArchive::ReadObject(const CRuntimeClass* required)
{
    const CRuntimeClass* cls = ReadClass();
    if (required && !cls->IsDerivedFrom(required))
        throw ArchiveError(ArchiveError::BadClass,
                           std::string("unexpected class ") + cls->m_lpszClassName);
    std::unique_ptr<CObject> obj = cls->CreateObject();
    if (!obj)
        throw ArchiveError(ArchiveError::BadClass,
                           std::string("class cannot be created: ") + cls->m_lpszClassName);
    // Mirrors the entry made in WriteObject; without it later class indices would be off by one.
    m_map.push_back(nullptr);
    obj->Serialize(m_ar);
    return obj;
}

} // namespace glyndt
