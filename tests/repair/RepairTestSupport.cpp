/*
 * Records and scripts the prompter, component files, registrar, ini file and environment that the
 * repair tests drive. FakePrompter appends every message, program start and address to records in
 * call order and answers Yes/No questions from its queue; messages, starts and urls then filter
 * those records by kind. FakeFiles and FakeRegistrar work from sets of names, logging each call
 * and throwing RepairError or CopyFailed for names listed as failing. TempIni keeps Dunmarsk.ini
 * in a temporary folder and reads and writes its OCXreg section, and ScopedEnv puts changed
 * environment variables back when it is destroyed.
 */
#include "RepairTestSupport.h"

#include "RepairError.h"

#include <QDir>
#include <QFile>

namespace tollisk::test {

PromptAnswer FakePrompter::message(const QString &text, PromptIcon icon, PromptButtons buttons)
{
    PromptRecord r{PromptRecord::Message, text, icon, buttons, {}};
    records << r;
    // Boxes without Yes/No report Ok; a Yes/No question takes the next scripted answer, or No when
    // the queue is empty.
    PromptAnswer a = PromptAnswer::Ok;
    if (buttons == PromptButtons::YesNo) {
        a = PromptAnswer::No;
        if (!answers.empty()) {
            a = answers.front();
            answers.pop_front();
        }
    }
    // The hook runs after the record is added, so records already holds this message.
    if (onMessage)
        onMessage(r);
    return a;
}

bool FakePrompter::startProgram(const QString &program, const QString &workingDir)
{
    records << PromptRecord{PromptRecord::Start, program, PromptIcon::None, PromptButtons::Ok, workingDir};
    return startResult;
}

UrlOpened FakePrompter::openUrl(const QString &url)
{
    records << PromptRecord{PromptRecord::Url, url, PromptIcon::None, PromptButtons::Ok, {}};
    return openResult;
}

// Keeps the call order of records, so comparisons check order as well as content.
static QStringList textsOf(const QList<PromptRecord> &records, PromptRecord::Kind kind)
{
    QStringList out;
    for (const PromptRecord &r : records)
        if (r.kind == kind)
            out << r.text;
    return out;
}

QStringList FakePrompter::messages() const { return textsOf(records, PromptRecord::Message); }
QStringList FakePrompter::starts() const { return textsOf(records, PromptRecord::Start); }
QStringList FakePrompter::urls() const { return textsOf(records, PromptRecord::Url); }

void FakeFiles::copyIn(const QString &fileName)
{
    // Each attempt is logged before any failure, and a name in both failure sets throws for its
    // missing source first.
    copies << fileName;
    if (noSource.contains(fileName))
        throw RepairError(QStringLiteral("组件文件夹中找不到文件：") + fileName);
    if (cannotWrite.contains(fileName))
        throw CopyFailed(QStringLiteral("无法把组件复制到系统文件夹：") + targetPath(fileName) +
                         QStringLiteral("（是一个文件夹）"));
    if (!copyWithoutEffect.contains(fileName))
        present.insert(fileName);
}

int FakeRegistrar::callDllRegisterServer(const QString &libraryPath)
{
    // Keeps only the last path segment: a path ending in /scrrun.dll is logged and looked up as
    // scrrun.dll.
    const QString name = libraryPath.section('/', -1);
    calls << name;
    // The hook fires even for calls that then throw.
    if (onCall)
        onCall();
    if (cannotCall.contains(name))
        throw RepairError(QStringLiteral("无法载入组件：") + libraryPath);
    // Names not listed in results return 0.
    return results.value(name, 0);
}

TempIni::TempIni(const QByteArray &content) : m_ini(m_dir.path() + QStringLiteral("/Dunmarsk.ini"))
{
    // Only a null array skips the file; an empty but non-null one creates an empty ini.
    if (!content.isNull())
        writeFile(m_ini.path(), content);
}

QByteArray TempIni::content() const { return readFile(m_ini.path()); }

QString TempIni::value(const QString &key) const
{
    return m_ini.readIniString(QStringLiteral("OCXreg"), key);
}

void TempIni::set(const QString &key, const QString &value)
{
    m_ini.writeIniValue(QStringLiteral("OCXreg"), key, value);
}

ScopedEnv::~ScopedEnv()
{
    // Restores each variable to the value saved before its first change, unsetting those that were
    // not set.
    for (auto it = m_old.begin(); it != m_old.end(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
}

void ScopedEnv::set(const char *name, const QString &value)
{
    remember(name);
    qputenv(name, QFile::encodeName(value));
}

void ScopedEnv::unset(const char *name)
{
    remember(name);
    qunsetenv(name);
}

void ScopedEnv::remember(const char *name)
{
    // Only the first change saves the prior value, so setting a variable twice still restores the
    // original.
    if (!m_old.contains(name))
        m_old.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
}

QStringList allComponentNames()
{
    QStringList out;
    for (const Component &c : kComponents)
        out << QString::fromLatin1(c.fileName);
    return out;
}

QSet<QString> allComponents()
{
    const QStringList names = allComponentNames();
    return QSet<QString>(names.begin(), names.end());
}

QString registeredName(int i)
{
    return QString::fromLatin1(kComponents.at(i).fileName);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A failed open or write is silent.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data);
}

QString testOutputPath(const QString &fileName)
{
    // The environment variable takes precedence over the build-time default, and the folder is
    // created if missing.
    QString dir = qEnvironmentVariable("PRAVIK_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QStringLiteral(TOLLISK_TEST_OUTPUT);
    QDir().mkpath(dir);
    return dir + '/' + fileName;
}

} // namespace tollisk::test
