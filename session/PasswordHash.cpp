/*
 * Builds and checks stored password texts of four '$'-separated fields: scheme, iteration count,
 * hex salt and hex hash. make derives with a fresh system-random salt and kIterations. verify
 * refuses any malformed field before deriving with the stored salt and count, then compares the
 * result with the stored hash.
 */
#include "session/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored count above this is refused rather than run.
constexpr int kMaxIterations = 10000000;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kHashBytes);
}

// Every byte pair is XOR-folded into one accumulator, so the loop runs the whole length wherever
// the first difference lies; only a size mismatch returns early.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool isHex(const QString &s)
{
    for (const QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

}  // namespace

QString PasswordHash::make(const QString &password)
{
    // Four 32-bit words fill exactly the 16 salt bytes, so kSaltBytes must stay a multiple of 4.
    quint32 words[kSaltBytes / 4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray salt(reinterpret_cast<const char *>(words), kSaltBytes);
    const QByteArray hash = derive(password, salt, kIterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

bool PasswordHash::verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    // The hash must be exactly 64 hex digits (32 bytes) and the salt a non-empty, even-length hex
    // run, so fromHex below never meets a stray half byte.
    if (parts[2].isEmpty() || parts[2].size() % 2 != 0 || !isHex(parts[2]) || parts[3].size() != 2 * kHashBytes ||
        !isHex(parts[3]))
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    return equalInConstantTime(derive(password, salt, iterations), expected);
}
