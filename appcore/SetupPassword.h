#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The setup manager's password as it is stored: never the text itself, only
// "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>" (PBKDF2 with
// HMAC-SHA-256, a 32-byte key).
namespace setuppw {

// The stored value when the profile holds none.
extern const char* const kDefaultHash;
inline constexpr int kIterations = 100000;
// A stored value with more iterations is refused: the check would hold the
// log-in for many seconds (2 s at this bound on a desktop machine).
inline constexpr int kMaxIterations = 1'000'000;

// Asked now and then during a long computation: true stops it.
using Cancelled = std::function<bool()>;

// PBKDF2-HMAC-SHA-256 (RFC 8018) of password and salt; empty when cancelled.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength,
                        const Cancelled& cancelled = {});

// The stored form of password with a new random salt.
QString hashPassword(const QString& password);
QString hashPassword(const QString& password, const QByteArray& salt, int iterations);

// Whether password gives the stored key; the keys are compared in constant
// time. A stored value that is not of the form above, or has more than
// kMaxIterations, matches nothing; so does a cancelled check. Takes about
// 2 ms per thousand iterations: run it off the GUI thread.
bool verifyPassword(const QString& password, const QString& stored, const Cancelled& cancelled = {});

// Whether stored has the form above.
bool isValidHash(const QString& stored);

// Why a stored value cannot be used; empty when it can.
QString storedHashProblem(const QString& stored);

} // namespace setuppw
