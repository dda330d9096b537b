// Passwords are kept as salted slow hashes and checked against them.
#include "session/PasswordHash.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordHashTest, SaltedAndVerified)
{
    const QString a = PasswordHash::make(QStringLiteral("密码Ab"));
    const QString b = PasswordHash::make(QStringLiteral("密码Ab"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("密码Ab"), a));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("密码Ab"), b));
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("密码ab"), a));
    // Anything that is not a hash of ours never matches, the empty text included.
    for (const QString &stored : {QString(), QStringLiteral("密码Ab"), QStringLiteral("pbkdf2-sha256$0$00$00"),
                                  QStringLiteral("pbkdf2-sha256$1$zz$") + QString(64, u'0')})
        EXPECT_FALSE(PasswordHash::verify(QStringLiteral("密码Ab"), stored)) << stored.toStdString();
}

}  // namespace
