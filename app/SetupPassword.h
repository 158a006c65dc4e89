#pragma once

#include <QByteArray>
#include <QString>

// The setup manager's password as it is stored: never the text itself, only
// "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>" (PBKDF2 with
// HMAC-SHA-256, a 32-byte key).
namespace setuppw {

// The stored value when the profile holds none.
extern const char* const kDefaultHash;
inline constexpr int kIterations = 100000;

// PBKDF2-HMAC-SHA-256 (RFC 8018) of password and salt.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength);

// The stored form of password with a new random salt.
QString hashPassword(const QString& password);
QString hashPassword(const QString& password, const QByteArray& salt, int iterations);

// Whether password gives the stored key; the keys are compared in constant
// time. A stored value that is not of the form above matches nothing.
bool verifyPassword(const QString& password, const QString& stored);

// Whether stored has the form above.
bool isValidHash(const QString& stored);

} // namespace setuppw
