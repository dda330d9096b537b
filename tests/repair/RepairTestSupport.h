#pragma once
// Stand-ins for the tool's seams: a prompter that records and answers from a
// script, component files and a registrar held in memory, and an ini file in a
// temporary folder.

#include "ComponentFiles.h"
#include "ComponentTable.h"
#include "IniFile.h"
#include "Prompts.h"
#include "Registrar.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <optional>
#include <ostream>

// Rows of the case tables print as their label, so the test list reads well.
// Used right after each row type, in the test file's own namespace.
#define TOLLISK_PRINT_BY_LABEL(Case) \
    [[maybe_unused]] void PrintTo(const Case &c, std::ostream *os) { *os << c.label; }

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tollisk::test {

struct PromptRecord {
    enum Kind { Message, Start, Url } kind;
    QString text;  // message text, program path or address
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    QString workingDir;
};

class FakePrompter : public Prompter {
public:
    std::deque<PromptAnswer> answers;  // for Yes/No questions; "No" when empty
    bool startResult = true;
    UrlOpened openResult = UrlOpened::Opened;
    std::function<void(const PromptRecord &)> onMessage;
    QList<PromptRecord> records;

    PromptAnswer message(const QString &text, PromptIcon icon, PromptButtons buttons) override;
    bool startProgram(const QString &program, const QString &workingDir) override;
    UrlOpened openUrl(const QString &url) override;

    QStringList messages() const;
    QStringList starts() const;
    QStringList urls() const;
};

// Component files as a set of names. A copy makes the file present unless its
// source is missing or its target cannot be written (then it throws like the
// real copy) or it is listed as copying without effect.
class FakeFiles : public ComponentFiles {
public:
    QSet<QString> present;
    QSet<QString> noSource;
    QSet<QString> cannotWrite;
    QSet<QString> copyWithoutEffect;
    QStringList copies;

    QString systemDir() const override { return QStringLiteral("/home/user/.local/lib/pravik-system"); }
    QString targetPath(const QString &fileName) const override { return systemDir() + '/' + fileName; }
    bool isPresent(const QString &fileName) const override { return present.contains(fileName); }
    bool isOwnCopy(const QString &fileName) const override { return present.contains(fileName); }
    void copyIn(const QString &fileName) override;
};

// Registration results by file name (0 when not listed); names in cannotCall
// throw like a library that does not load.
class FakeRegistrar : public Registrar {
public:
    QMap<QString, int> results;
    QSet<QString> cannotCall;
    QStringList calls;  // file names, in call order
    std::function<void()> onCall;

    int callDllRegisterServer(const QString &libraryPath) override;
};

// An ini file in a temporary folder, filled from text.
class TempIni {
public:
    explicit TempIni(const QByteArray &content = QByteArray());
    IniFile &ini() { return m_ini; }
    QString path() const { return m_ini.path(); }
    QByteArray content() const;
    QString value(const QString &key) const;  // in section OCXreg
    void set(const QString &key, const QString &value);

private:
    QTemporaryDir m_dir;
    IniFile m_ini;
};

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;
    ~ScopedEnv();
    void set(const char *name, const QString &value);
    void unset(const char *name);

private:
    void remember(const char *name);
    QMap<QByteArray, std::optional<QByteArray>> m_old;  // nullopt: it was not set
};

QStringList allComponentNames();
QSet<QString> allComponents();
QString registeredName(int i);  // i-th of the six registered components
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &data);
QString testOutputPath(const QString &fileName);

} // namespace tollisk::test
