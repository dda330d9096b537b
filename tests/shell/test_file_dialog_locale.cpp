// Qt's file dialog reads Chinese whatever the machine's locale: the draw
// import's dialog, in a process of its own set up as the program's main()
// does it, lists a folder's entries with Chinese columns, types, sizes and
// dates under an English or a bare C locale. Pictures: file-dialog-*.png.
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

TEST(FileDialogLocale, TheDrawImportDialogReadsChineseUnderAnyLocale)
{
    // The temporary directory holds the listed folder and also serves as the child's home and XDG
    // directories, so its settings start empty each run.
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("开奖数据"));
    QDir().mkpath(folder + QStringLiteral("/旧数据"));
    // The line is 27 bytes: ten digits, five groups of space plus two digits (15), and the
    // two-byte CRLF, which row 62 expects as "27 字节".
    writeFileBytes(folder + QStringLiteral("/draws.txt"), "2026121201 01 02 03 04 05\r\n");
    writeFileBytes(folder + QStringLiteral("/说明.txt"), "x");
    writeFileBytes(folder + QStringLiteral("/备份.txt"), QByteArray(300, 'y'));

    for (const char *locale : {"C.UTF-8", "en_US.UTF-8", "POSIX"}) {
        SCOPED_TRACE(locale);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
        // The offscreen platform lets the dialog build and render without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), root.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
        QProcess p;
        p.setProcessEnvironment(env);
        const QString picture =
            testOutputPath(QStringLiteral("file-dialog-draw-import-%1.png").arg(QString::fromLatin1(locale).section(u'.', 0, 0)));
        QFile::remove(picture);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/file_dialog_driver"),
                {folder, QStringLiteral("4"), picture});
        ASSERT_TRUE(p.waitForFinished(240000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        ASSERT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();

        // The process hands on the environment it was given.
        EXPECT_TRUE(out.contains(QStringLiteral("lc_all: unset\n"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("header: 名称|")) && out.contains(QStringLiteral("|类型|修改日期\n")))
            << out.toStdString();
        QMap<QString, QStringList> rows;
        for (const QString &line : out.split(u'\n'))
            if (line.startsWith(QStringLiteral("row: ")))
                rows.insert(line.mid(5).section(u'|', 0, 0), line.mid(5).split(u'|'));
        ASSERT_EQ(rows.keys(), (QStringList{QStringLiteral("draws.txt"), QStringLiteral("备份.txt"),
                                            QStringLiteral("旧数据"), QStringLiteral("说明.txt")}))
            << out.toStdString();
        // Only a folder row is checked for its type; the files are checked by size.
        EXPECT_EQ(rows[QStringLiteral("旧数据")][2], QStringLiteral("文件夹"));
        EXPECT_EQ(rows[QStringLiteral("draws.txt")][1], QStringLiteral("27 字节"));
        EXPECT_EQ(rows[QStringLiteral("说明.txt")][1], QStringLiteral("1 字节"));
        EXPECT_EQ(rows[QStringLiteral("备份.txt")][1], QStringLiteral("300 字节"));
        const QRegularExpression date(QStringLiteral("^[0-9]{4}/[0-9]{1,2}/[0-9]{1,2} [0-9]{1,2}:[0-9]{2}$"));
        const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        for (const QStringList &row : rows) {
            EXPECT_TRUE(date.match(row[3]).hasMatch()) << row.join(u'|').toStdString();
            // Column 0 is skipped because "draws.txt" is Latin by name; any English unit, type
            // word or AM/PM marker in the other columns fails here.
            for (int c = 1; c < 4; ++c)
                EXPECT_FALSE(row[c].contains(latin)) << row.join(u'|').toStdString();
        }
        EXPECT_TRUE(QFileInfo(picture).size() > 0);
        // An empty value after "chosen: " shows the dialog was closed without a selection.
        EXPECT_TRUE(out.contains(QStringLiteral("chosen: \n"))) << "cancelled";
    }
}

}  // namespace
