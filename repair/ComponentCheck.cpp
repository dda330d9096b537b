/*
 * Runs the component table against the ini section: the "Setup" key counts passes, and each
 * component's key holds its state, 1 when it was found missing, 2 once copied in, 3 once
 * registered. firstRunSetup copies what is missing, registers what it copied and swallows
 * failures. healthCheck only reads files and states. checkAndRepairComponents counts "Setup" up,
 * recopies missing or stale files, registers, and turns what is still wrong into the report. Every
 * pass calls pump after each component, so the window stays responsive.
 */
#include "ComponentCheck.h"

#include "ComponentTable.h"
#include "RepairError.h"

#include <QStringList>

#include <array>
#include <climits>

namespace tollisk {

namespace {

// An int count, so the loops can index with int and compare without sign mismatches.
constexpr int kCount = static_cast<int>(kComponents.size());

QString nameOf(int i)
{
    return QString::fromLatin1(kComponents[i].fileName);
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

ComponentCheck::ComponentCheck(IniFile &ini, ComponentFiles &files, Registrar &registrar,
                               std::function<void()> pump)
    : m_ini(ini), m_files(files), m_registrar(registrar), m_pump(std::move(pump))
{
}

QString ComponentCheck::keyValue(const QString &key) const
{
    return m_ini.readIniString(iniSection(), key);
}

int ComponentCheck::keyNumber(const QString &key) const
{
    return m_ini.readIniInt(iniSection(), key);
}

void ComponentCheck::pump() const
{
    if (m_pump)
        m_pump();
}

void ComponentCheck::mustWrite(const QString &key, const QString &value)
{
    if (!m_ini.writeIniValue(iniSection(), key, value))
        throw RepairError(m_ini.writeErrorText());
}

bool ComponentCheck::needsFirstRunSetup() const
{
    return keyNumber(QString::fromLatin1(kKeySetup)) < 1;
}

// After a repair pass every registered component must be in state 3; right
// after the set-up only a copy that did not register (state 2) is a problem.
bool ComponentCheck::needsRegistration(const QString &key, int setupCount) const
{
    const int state = keyNumber(key);
    // With setupCount 1, only state 2 fails: a component left in state 1 is caught as absent
    // instead. With setupCount 2, states 1 and 2 both fail and only 3 passes.
    return setupCount > 1 ? state != 3 : state == 2;
}

bool ComponentCheck::firstRunSetup()
{
    bool written = true;
    auto write = [&](const QString &key, const QString &value) {
        // The write is called before the && so that every key is still written after a failed one;
        // written stays false once any write fails.
        written = m_ini.writeIniValue(iniSection(), key, value) && written;
    };

    // Taken before any copy, so only components missing at the start get states 2 and 3, and those
    // already present keep their old state.
    std::array<bool, kComponents.size()> absent{};
    std::array<bool, kComponents.size()> marked{};
    for (int i = 0; i < kCount; ++i) {
        absent[i] = !m_files.isPresent(nameOf(i));
        if (absent[i])
            write(nameOf(i), QStringLiteral("1"));
        pump();
    }
    for (int i = 0; i < kCount; ++i) {
        if (absent[i]) {
            try {
                m_files.copyIn(nameOf(i));
            } catch (const RepairError &) {
                // a failed copy leaves the component absent, state 1
            }
        }
        pump();
    }
    for (int i = 0; i < kCount; ++i) {
        if (absent[i] && m_files.isPresent(nameOf(i))) {
            write(nameOf(i), QStringLiteral("2"));
            marked[i] = kComponents[i].registered;
        }
        pump();
    }
    for (int i = 0; i < kCount; ++i) {
        // Checked again just before loading, so a file that is not byte-identical to the source is
        // never registered.
        if (marked[i] && m_files.isOwnCopy(nameOf(i))) {
            try {
                if (m_registrar.callDllRegisterServer(m_files.targetPath(nameOf(i))) == 0)
                    write(nameOf(i), QStringLiteral("3"));
            } catch (const RepairError &) {
                // a call that cannot be made fails like a non-zero result
            }
        }
        pump();
    }
    // Written even when some earlier write failed; the returned flag is what reports the failure.
    write(QString::fromLatin1(kKeySetup), QStringLiteral("1"));
    return written;
}

bool ComponentCheck::healthCheck() const
{
    int count = 0;
    for (int i = 0; i < kCount; ++i)
        if (m_files.isPresent(nameOf(i)))
            ++count;

    const int setupCount = keyNumber(QString::fromLatin1(kKeySetup));
    for (int i = 0; i < kCount; ++i) {
        if (kComponents[i].registered && needsRegistration(nameOf(i), setupCount))
            return false;
    }
    // Registration is checked first, so a state failure returns false without the presence count.
    return count == kCount;
}

RepairResult ComponentCheck::checkAndRepairComponents()
{
    const int old = keyNumber(QString::fromLatin1(kKeySetup));
    // Saturates instead of overflowing: 0 becomes 1, and INT_MAX stays INT_MAX.
    const qint64 next = old == INT_MAX ? old : qint64(old) + 1;
    mustWrite(QString::fromLatin1(kKeySetup), QString::number(next));

    // Only the tool's own copies are loaded: one to register that is not (an
    // older or a changed file) is copied afresh with the missing ones.
    auto toRegister = [&](int i) { return kComponents[i].registered && needsRegistration(nameOf(i), old); };
    std::array<bool, kComponents.size()> absent{};
    std::array<bool, kComponents.size()> stale{};
    for (int i = 0; i < kCount; ++i) {
        absent[i] = !m_files.isPresent(nameOf(i));
        // Only present components can be stale; absent ones are copied anyway.
        stale[i] = !absent[i] && toRegister(i) && !m_files.isOwnCopy(nameOf(i));
        pump();
    }
    QStringList copyErrors;
    for (int i = 0; i < kCount; ++i) {
        if (absent[i] || stale[i]) {
            try {
                m_files.copyIn(nameOf(i));
            } catch (const CopyFailed &e) {
                // Still missing: the report shows it, and the window lets the
                // user repair again, ignore it or leave.
                copyErrors << e.description();
            }
        }
        pump();
    }

    int count = 0;
    bool allRegistered = true;
    std::array<bool, kComponents.size()> tried{};
    for (int i = 0; i < kCount; ++i) {
        // Read again after the copies, so the report names only what is still missing.
        absent[i] = !m_files.isPresent(nameOf(i));
        if (!absent[i]) {
            ++count;
            if (toRegister(i)) {
                tried[i] = true;
                // A registration call that throws ends the pass; a failed one leaves the state key
                // as it was, and the report picks that up below.
                if (m_files.isOwnCopy(nameOf(i))
                    && m_registrar.callDllRegisterServer(m_files.targetPath(nameOf(i))) == 0)
                    mustWrite(nameOf(i), QStringLiteral("3"));
                else
                    allRegistered = false;
            }
        }
        pump();
    }

    RepairResult result;
    if (count >= kCount && allRegistered) {
        result.ok = true;
        return result;
    }
    QString report = QStringLiteral("软件运行需要以下DLL或者OCX控件的支持，但系统文件夹中没有相应的文件（可能是软件安装的时候控件注册失败）！");
    report += kCrLf + kCrLf + QStringLiteral("位置：") + m_files.systemDir();
    for (int i = 0; i < kCount; ++i) {
        const QString name = nameOf(i);
        // Re-reads the state key, so a component counts as unregistered only when it was tried in
        // this pass and is not at 3.
        if (absent[i])
            report += kCrLf + kCrLf + reportLine(name, missingPattern());
        else if (tried[i] && keyValue(name) != QLatin1String("3"))
            report += kCrLf + kCrLf + reportLine(name, unregisteredPattern(componentKind(name)));
    }
    for (const QString &why : copyErrors)
        report += kCrLf + kCrLf + why;
    result.report = report;
    return result;
}

QString ComponentCheck::missingPattern()
{
    return QString(54, QLatin1Char('-')) + QStringLiteral("丢失！");
}

QString ComponentCheck::unregisteredPattern(const QString &kind)
{
    return QString(51, QLatin1Char('-')) + kind + QStringLiteral("未注册！");
}

QString ComponentCheck::reportLine(const QString &fileName, const QString &pattern)
{
    // For "abc.ocx" (7 characters) and the missing pattern, 7 of the 54 dashes are dropped, so
    // name and dashes together fill 54 columns before the status word.
    return fileName + pattern.mid(fileName.size());
}

} // namespace tollisk
