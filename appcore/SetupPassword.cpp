/*
 * Derives a key from a password and a salt by repeated HMAC-SHA-256 and keeps it as one text of
 * four parts joined by '$': scheme, iteration count, salt and key. hashPassword writes that text;
 * verifyPassword parses it, derives a key again with the stored salt and count, and compares the
 * two. The parser behind verifyPassword also serves isValidHash and storedHashProblem, so all
 * three agree on what is usable.
 */
#include "appcore/SetupPassword.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <optional>

namespace setuppw {

const char* const kDefaultHash =
    "pbkdf2-sha256$100000$Wfn9iASDu2TX27OL8XrEWQ==$OPy0cUBH7YxqYsJnlKovj9LbTZqIzroVEiJfMX/4UKk=";

namespace {

// Also the size of one SHA-256 result, so a key takes a single block. Changing it makes the parser
// reject every value stored with the old size.
constexpr int kKeyLength = 32;
constexpr int kSaltLength = 16;
// Iterations between two looks at the cancel check.
constexpr int kCancelStride = 4096;
const QLatin1StringView kScheme("pbkdf2-sha256");

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// The stored value's parts, or why it cannot be used.
struct ParseResult {
    std::optional<Parsed> parsed;
    QString problem;
};

ParseResult parseWithReason(const QString& stored)
{
    const auto fail = [](const QString& why) { return ParseResult{std::nullopt, why}; };
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return fail(QStringLiteral("not of the form %1$<iterations>$<salt>$<key>").arg(kScheme));
    bool ok = false;
    Parsed p;
    // Read as 64 bits, so a count too large for int still reaches the limit check, which comes
    // before the narrowing below.
    const qlonglong iterations = parts[1].toLongLong(&ok);
    if (!ok || iterations < 1)
        return fail(QStringLiteral("the iteration count is not a positive number"));
    if (iterations > kMaxIterations)
        return fail(QStringLiteral("%1 iterations, more than the %2 allowed").arg(iterations).arg(kMaxIterations));
    p.iterations = int(iterations);
    // The abort option rejects text with stray characters; the default decoding would skip them
    // and yield other bytes.
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || salt.decoded.isEmpty())
        return fail(QStringLiteral("the salt is not base64 text"));
    if (!key || key.decoded.size() != kKeyLength)
        return fail(QStringLiteral("the key is not %1 bytes in base64").arg(kKeyLength));
    p.salt = salt.decoded;
    p.key = key.decoded;
    return {p, QString()};
}

std::optional<Parsed> parse(const QString& stored)
{
    return parseWithReason(stored).parsed;
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are collected without an early exit, so the time taken does not show where the
    // first differing byte lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

// Returns an empty array when cancelled, never a partial key.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength,
                        const Cancelled& cancelled)
{
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // Blocks count from 1 and add 32 bytes each: a keyLength of 40 takes two blocks, and the 64
    // bytes are then cut to 40.
    for (quint32 block = 1; out.size() < keyLength; ++block) {
        QByteArray counter(4, '\0');
        counter[0] = char(block >> 24);
        counter[1] = char(block >> 16);
        counter[2] = char(block >> 8);
        counter[3] = char(block);
        mac.reset();
        mac.addData(salt);
        mac.addData(counter);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because the result above is already the first iteration; a count of 1 skips
        // the loop.
        for (int i = 1; i < iterations; ++i) {
            // With 100000 iterations the check is called 24 times per block, first at i = 4096.
            if (cancelled && i % kCancelStride == 0 && cancelled())
                return {};
            // Clears the message but keeps the password as the key.
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        out += t;
    }
    out.truncate(keyLength);
    return out;
}

QString hashPassword(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray key = pbkdf2Sha256(password.toUtf8(), salt, iterations, kKeyLength);
    // Base64 text contains no '$', so splitting at that sign gives back exactly four parts.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

QString hashPassword(const QString& password)
{
    QByteArray salt(kSaltLength, '\0');
    // fillRange counts 32-bit words, here 4 for 16 bytes. The salt length must stay a multiple of
    // 4, or the last bytes would remain zero.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltLength / 4);
    return hashPassword(password, salt, kIterations);
}

bool verifyPassword(const QString& password, const QString& stored, const Cancelled& cancelled)
{
    const std::optional<Parsed> p = parse(stored);
    if (!p)
        return false;
    // The count comes from the stored text, not kIterations, so values made with another count
    // still verify.
    const QByteArray key = pbkdf2Sha256(password.toUtf8(), p->salt, p->iterations, kKeyLength, cancelled);
    // A cancelled run gives an empty key and so false, the same answer as for a wrong password or
    // an unusable stored value.
    return !key.isEmpty() && equalInConstantTime(key, p->key);
}

bool isValidHash(const QString& stored)
{
    return parse(stored).has_value();
}

QString storedHashProblem(const QString& stored)
{
    // Empty when the stored value is usable.
    return parseWithReason(stored).problem;
}

} // namespace setuppw
