#include "shell/AppTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <utility>

namespace AppTranslations {

namespace {

const QLocale kChinese(QLocale::Chinese, QLocale::China);

// The texts of the file dialogs' type column that Qt's translations lack.
class FileTypeTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !sourceText)
            return QString();
        static const std::pair<const char *, const char16_t *> texts[] = {
            {"Folder", u"文件夹"}, {"File Folder", u"文件夹"}, {"Drive", u"驱动器"},
            {"Alias", u"快捷方式"}, {"Shortcut", u"快捷方式"}, {"Unknown", u"未知"},
        };
        for (const auto &[source, text] : texts)
            if (qstrcmp(sourceText, source) == 0)
                return QString::fromUtf16(text);
        return QString();
    }
};

}  // namespace

void useChineseSystemLocale()
{
    // Qt reads the system's locale from the environment once, at its first
    // use: it is read now, under a Chinese LC_ALL, which is then put back.
    const bool had = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray before = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    (void)QLocale::system();
    if (had)
        qputenv("LC_ALL", before);
    else
        qunsetenv("LC_ALL");
}

bool apply()
{
    QLocale::setDefault(kChinese);
    QCoreApplication::installTranslator(new FileTypeTexts(QCoreApplication::instance()));
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace AppTranslations
