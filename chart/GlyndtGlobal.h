#pragma once

// Types the chart classes share with their users: the export macro, Windows
// colour values, rectangles with exclusive right and bottom edges, and the
// small run-time class record that lets the archive create charts by name.

#include <QColor>
#include <QRect>
#include <QtGlobal>

#include <cstdint>
#include <memory>

#if defined(GLYNDT_LIBRARY)
#define GLYNDT_EXPORT Q_DECL_EXPORT
#else
#define GLYNDT_EXPORT Q_DECL_IMPORT
#endif

class Archive;

// 0x00BBGGRR, the byte order the chart files and Ondrix's files keep.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

inline QColor toQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF fromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// Rectangle with Windows conventions: right and bottom lie just outside it,
// so a band's bottom is the next band's top.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool operator==(const CRect&) const = default;

    // The pixels a fill of this rectangle covers.
    QRect toQRect() const { return QRect(left, top, Width(), Height()); }
    static CRect fromQRect(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
};

class CObject;

// Run-time class record: the name and schema an archive stores before an
// object, and the function that makes a default object when loading.
struct GLYNDT_EXPORT CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    unsigned m_wSchema;
    std::unique_ptr<CObject> (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    std::unique_ptr<CObject> CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // The serialisable class of this library with that name, or null.
    static const CRuntimeClass* FromName(const char* name);
};

class GLYNDT_EXPORT CObject {
public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject();

    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(Archive& ar);

    bool IsKindOf(const CRuntimeClass* cls) const;

    static const CRuntimeClass classCObject;
};
