#pragma once
// Passwords of 用户表 are kept as a salted slow hash, never as typed:
// "pbkdf2-sha256$<iterations>$<salt-hex>$<hash-hex>" (PBKDF2-HMAC-SHA256,
// a random 16-byte salt, a 32-byte hash).

#include <QString>

class PasswordHash {
public:
    static constexpr int kIterations = 100000;

    // A new hash of password with a fresh salt.
    static QString make(const QString &password);
    // True when password matches stored; the comparison takes the same time
    // wherever the first difference lies. A stored text of another form never
    // matches.
    static bool verify(const QString &password, const QString &stored);
};
