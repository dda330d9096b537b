/*
 * Builds the two modal option windows of the bets page, export and import, and the two line edits
 * they use for the issue and the separator. Each window lays out its controls in twips with
 * Controls::place and fills its defaults in Form_Load, starting from the upcoming issue that
 * IssueQueries gives. On OK the issue text goes through BetText::checkIssueBox: a refusal shows
 * its message and leaves the window open with its values, otherwise the options are stored in
 * m_options and the dialog accepts. Cancel clears m_options before rejecting.
 */
#include "bets/ui/BetOptionDialogs.h"

#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>

using Controls::name;
using Controls::named;
using Controls::place;

namespace {

// The frame both windows share: name, caption, fixed size and the heading.
void setUpWindow(QDialog *d, const QString &objectName, const QString &title, const QString &headingText,
                 double widthTwips, double heightTwips)
{
    d->setObjectName(objectName);
    d->setWindowTitle(title);
    d->setModal(true);
    // Width and height are in twips, the unit of every place() call below, and are turned into
    // pixels for this window here.
    d->setFixedSize(Controls::twipsToPxX(d, widthTwips), Controls::twipsToPxY(d, heightTwips));
    auto *label = named(new QLabel(headingText, d), QStringLiteral("Label_title"));
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    // The heading keeps a 240-twip margin on each side: a window 4800 twips wide gives a label
    // 4320 wide.
    place(label, 240, 120, widthTwips - 480, 480);
}

QPushButton *button(const QString &caption, const QString &objectName, QDialog *dialog)
{
    auto *b = named(new QPushButton(caption, dialog), objectName);
    // Enter in a box moves on; it never presses a button.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

IssueBox::IssueBox(QWidget *parent) : QLineEdit(parent)
{
    // No length limit: a limit would cut a pasted issue silently, while OK
    // refuses one beyond the store's range with a message.
    // Digits only, typed or pasted.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
}

void IssueBox::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are consumed here: focus moves to the next control, and the key reaches
    // neither QLineEdit nor the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// At most two characters, the separator written between numbers.
SeparatorBox::SeparatorBox(QWidget *parent) : QLineEdit(parent) { setMaxLength(2); }

void SeparatorBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // After the click that gave the focus has placed the caret.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void SeparatorBox::keyPressEvent(QKeyEvent *event)
{
    const QString t = event->text();
    // A printable key, Backspace or a paste first clears the box, so its content is replaced
    // rather than added to: typing ',' over ' ' leaves ',', and Backspace empties it.
    if ((t.size() == 1 && t[0].isPrint()) || event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Paste))
        clear();
    QLineEdit::keyPressEvent(event);
}

// --- 数 据 导 出 ----------------------------------------------------------------

BetExportDialog::BetExportDialog(QWidget *parent) : QDialog(parent)
{
    setUpWindow(this, QStringLiteral("frmToFile"), QStringLiteral("数据导出"), QStringLiteral("数 据 导 出"), 4800, 3420);

    auto *issueLabel = named(new QLabel(QStringLiteral("要导出哪一期的数据："), this), name(QStringLiteral("Label1"), 0));
    place(issueLabel, 240, 780, 2400, 300);
    m_issue = named(new IssueBox(this), QStringLiteral("Txt_ToFileQS"));
    place(m_issue, 2640, 720, 1920, 360);

    auto *fieldsLabel = named(new QLabel(QStringLiteral("导出内容："), this), name(QStringLiteral("Label1"), 1));
    place(fieldsLabel, 240, 1260, 2400, 300);
    // The index of each box is also its index in BetExportOptions::fields, both in Form_Load and
    // on OK, so this order must match that array.
    const char *fields[] = {"序号", "期号", "号码", "分隔行"};
    for (int i = 0; i < 4; ++i) {
        m_fields[size_t(i)] =
            named(new QCheckBox(QString::fromUtf8(fields[i]), this), name(QStringLiteral("Check_ToFile"), i));
        // Columns 1020 twips apart starting at 480: the fourth box starts at 3540.
        place(m_fields[size_t(i)], 480 + i * 1020, 1620, 1000, 330);
    }

    auto *sepLabel = named(new QLabel(QStringLiteral("分隔符号："), this), name(QStringLiteral("Label1"), 2));
    place(sepLabel, 240, 2160, 1200, 300);
    m_separator = named(new SeparatorBox(this), QStringLiteral("TextFG"));
    m_separator->setToolTip(QStringLiteral("输入各号码之间的分隔符号"));
    place(m_separator, 1440, 2100, 600, 360);

    auto *ok = button(QStringLiteral("确认"), QStringLiteral("cmm_ToFileOK"), this);
    place(ok, 960, 2760, 1200, 420);
    auto *cancel = button(QStringLiteral("取消"), QStringLiteral("cmm_Cancel"), this);
    place(cancel, 2640, 2760, 1200, 420);
    connect(ok, &QPushButton::clicked, this, &BetExportDialog::cmm_ToFileOK_Click);
    connect(cancel, &QPushButton::clicked, this, &BetExportDialog::cmm_Cancel_Click);

    // Runs after every control exists; offerIssue can still replace the issue afterwards.
    Form_Load();
}

void BetExportDialog::Form_Load()
{
    // The check boxes and the separator take the defaults of a freshly built BetExportOptions.
    m_issue->setText(QString::number(IssueQueries().getUpcomingQiHao()));
    const BetExportOptions defaults;
    for (int i = 0; i < 4; ++i)
        m_fields[size_t(i)]->setChecked(defaults.fields[size_t(i)]);
    m_separator->setText(defaults.separator);
}

// Overwrites the upcoming issue that Form_Load put in the box.
void BetExportDialog::offerIssue(qint32 issue) { m_issue->setText(QString::number(issue)); }

void BetExportDialog::cmm_ToFileOK_Click()
{
    // Nothing is handed back until the values pass.
    BetExportOptions o;
    // checkIssueBox returns the reason for refusing the text, empty when it is accepted, and gives
    // the issue through o.issue.
    const QString refused = BetText::checkIssueBox(m_issue->text(), &o.issue);
    if (!refused.isEmpty()) {
        Seams::prompter().message(refused);
        return;
    }
    o.separator = m_separator->text();
    for (int i = 0; i < 4; ++i)
        o.fields[size_t(i)] = m_fields[size_t(i)]->isChecked();
    // The only place m_options gets values, right before accept.
    m_options = o;
    accept();
}

void BetExportDialog::cmm_Cancel_Click()
{
    // Cleared so that no values remain after a cancel.
    m_options.reset();
    reject();
}

// --- 数 据 导 入 ----------------------------------------------------------------

BetImportDialog::BetImportDialog(QWidget *parent) : QDialog(parent)
{
    setUpWindow(this, QStringLiteral("frmFromFile"), QStringLiteral("数据导入"), QStringLiteral("数 据 导 入"), 5400, 3600);

    auto *layoutLabel = named(new QLabel(QStringLiteral("文件内容格式："), this), name(QStringLiteral("Label1"), 0));
    place(layoutLabel, 240, 780, 2400, 300);
    // The index i of each radio button is cast to BetLayout on OK, so this order must match that
    // enum.
    const char *layouts[] = {"只有号码", " 期号＋号码", " 序号＋号码"};
    for (int i = 0; i < 3; ++i) {
        m_layouts[size_t(i)] =
            named(new QRadioButton(QString::fromUtf8(layouts[i]), this), name(QStringLiteral("Option_GeShi"), i));
        place(m_layouts[size_t(i)], 480 + i * 1560, 1140, 1500, 330);
        // Each button passes its own index, so the issue box can be switched on or off for that
        // layout.
        connect(m_layouts[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option_GeShi_Click(i); });
    }

    m_issueLabel = named(new QLabel(QStringLiteral("号码对应的期号："), this), name(QStringLiteral("Label1"), 1));
    place(m_issueLabel, 240, 1680, 2000, 300);
    m_issue = named(new IssueBox(this), QStringLiteral("Txt_FromFileQS"));
    place(m_issue, 2280, 1620, 2160, 360);

    auto *rule = named(new QLabel(QStringLiteral("文件格式要求：文件内各数之前必须用空格或逗号分开。"), this),
                       name(QStringLiteral("Label1"), 2));
    place(rule, 240, 2220, 4920, 300);

    auto *ok = button(QStringLiteral("确认"), QStringLiteral("cmm_ToFileOK"), this);
    place(ok, 1200, 2880, 1200, 420);
    auto *cancel = button(QStringLiteral("取消"), QStringLiteral("cmm_Cancel"), this);
    place(cancel, 3000, 2880, 1200, 420);
    connect(ok, &QPushButton::clicked, this, &BetImportDialog::cmm_ToFileOK_Click);
    connect(cancel, &QPushButton::clicked, this, &BetImportDialog::cmm_Cancel_Click);

    // Setting the check directly does not run Option_GeShi_Click, so the issue box and its label
    // keep their enabled state.
    m_layouts[0]->setChecked(true);
    Form_Load();
}

void BetImportDialog::Form_Load() { m_issue->setText(QString::number(IssueQueries().getUpcomingQiHao())); }

void BetImportDialog::Option_GeShi_Click(int index)
{
    m_layouts[size_t(index)]->setChecked(true);
    // Issue-first lines carry their own issue.
    const bool ownIssue = index == int(BetLayout::IssueFirst);
    m_issue->setEnabled(!ownIssue);
    m_issueLabel->setEnabled(!ownIssue);
}

void BetImportDialog::cmm_ToFileOK_Click()
{
    BetImportOptions o;
    // The radio buttons share this window as parent and are auto-exclusive, so the loop finds the
    // one checked and takes its index as the layout.
    for (int i = 0; i < 3; ++i)
        if (m_layouts[size_t(i)]->isChecked())
            o.layout = BetLayout(i);
    // Issue-first lines carry their own issue; the other layouts store the box's.
    if (o.layout != BetLayout::IssueFirst) {
        // The same refusal path as the export window's OK: a message, and the window stays open.
        const QString refused = BetText::checkIssueBox(m_issue->text(), &o.issue);
        if (!refused.isEmpty()) {
            Seams::prompter().message(refused);
            return;
        }
    }
    // With IssueFirst, o.issue keeps the default of a freshly built BetImportOptions.
    m_options = o;
    accept();
}

void BetImportDialog::cmm_Cancel_Click()
{
    // Cleared before reject, as in the export window.
    m_options.reset();
    reject();
}
