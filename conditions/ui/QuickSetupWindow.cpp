/*
 * Builds and runs the non-blocking quick setup dialog: two same-sized pages stacked in one place,
 * the first with 22 rows of an in-use box and a range box under the help and submit buttons, the
 * second with buttons that lead to detail pages, and below both the file buttons and a page link.
 * Form_Load places the window, restores the page kept in the shared Page record and calls
 * loadQuickSettingPage, which fills the rows from QuickSetup over a fresh ConditionStore. A tick
 * is written at once, while range edits only arm the submit button, which sends every row's text
 * together and writes the returned texts back. m_filling mutes the handlers during fills, and
 * m_ownPrompts keeps the window's own message boxes from closing it.
 */
#include "conditions/ui/QuickSetupWindow.h"

#include "conditions/ConditionStore.h"
#include "store/AppState.h"
#include "store/Errors.h"
#include "store/Seams.h"
#include "widgets/Controls.h"
#include "widgets/MainServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

using Controls::name;
using Controls::named;
using Controls::place;

namespace {

// Row numbers from QuickSetup outside 0..21 have no widgets; load and submit skip them.
constexpr int kRows = 22;
// Twips: the rows, one under another, and the buttons under both pages.
constexpr double kRowTop = 900, kRowPitch = 345, kRowHeight = 315;
constexpr double kWidth = 6120;
// 900 + 22 × 345 + 60 = 8550 twips; the file buttons and the page link sit 60 twips lower, at
// 8610.
constexpr double kPagesHeight = kRowTop + kRows * kRowPitch + 60;
constexpr double kExportWidth = 915, kExportHeight = 360;

// RAII counter of the window's own message boxes.
struct OwnPrompt {
    // The count stays raised for the scope's lifetime and drops in the destructor, also when an
    // exception leaves the scope.
    explicit OwnPrompt(int &n) : n(n) { ++n; }
    ~OwnPrompt() { --n; }
    int &n;
};

}  // namespace

// Indexed like pageButtonCaptions, so button 7 leaves code 15; cmmQitatj_Click uses value(), so an
// index past the end leaves 0.
const QVector<int> &QuickSetupWindow::pageButtonCodes()
{
    static const QVector<int> codes = {4, 5, 6, 11, 12, 13, 14, 15};
    return codes;
}

const QStringList &QuickSetupWindow::pageButtonCaptions()
{
    static const QStringList captions = {
        QStringLiteral("连号设置..."),     QStringLiteral("头数形式..."),       QStringLiteral("尾数形式..."),
        QStringLiteral("历史数据过滤..."), QStringLiteral("自定义过滤条件..."), QStringLiteral("排除特定单双组合"),
        QStringLiteral("缩水设置..."),     QStringLiteral("定位过滤..."),
    };
    return captions;
}

QString QuickSetupWindow::helpText()
{
    const QStringList lines = {
        QStringLiteral("举例说明："),
        QString(),
        QStringLiteral("1.我想把和值范围设置在２０到６０之间，但是又要排除掉其中的４０和４５，该怎么设置？"),
        QString(),
        QStringLiteral("  按照如下设置即可："),
        QString(),
        QStringLiteral("  [20-39],[41-44],[46-60]"),
        QString(),
        QStringLiteral("2.要求只允许值等于８，怎么设置？"),
        QString(),
        QStringLiteral("  很简单，用方括号把８括起来即可，如下："),
        QStringLiteral("  [8]"),
        QString(),
        QStringLiteral("3.下面设置的结果一样吗？"),
        QStringLiteral("  "),
        QStringLiteral("  [1],[2],[3],[4],[5]"),
        QStringLiteral("  跟"),
        QStringLiteral("  [1-5]"),
        QStringLiteral("  "),
        QStringLiteral("  这两种设置的效果是一样的！"),
        QString(),
        QStringLiteral("4.我想把值范围设置在２０到６０之间，该怎么设置？"),
        QString(),
        QStringLiteral("  如下："),
        QStringLiteral("  "),
        QStringLiteral("  [20-60]"),
    };
    // Lines are joined with CRLF and one more CRLF is appended, so the text ends with a line
    // break.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QuickSetupWindow::QuickSetupWindow(AppState &state, MainServices &services, Page &page, QWidget *mainWindow)
    : QDialog(mainWindow), m_state(state), m_services(services), m_page(page), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("Frm_kuaisusizi"));
    setWindowTitle(QStringLiteral("过滤条件快速设置"));
    // Every close, including the automatic one on deactivation, destroys the window, so only the
    // owner's Page record carries the shown page to the next window.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    m_page1 = named(new QWidget(this), name(QStringLiteral("Frame1_tj"), 0));
    m_page2 = named(new QWidget(this), name(QStringLiteral("Frame1_tj"), 1));
    // Both pages cover the same area; Form_Load and Label_page_togglePage keep exactly one of them
    // visible.
    place(m_page1, 0, 0, kWidth, kPagesHeight);
    place(m_page2, 0, 0, kWidth, kPagesHeight);

    auto *how = named(new QPushButton(QStringLiteral("怎样设置？"), m_page1), QStringLiteral("cmmHow"));
    place(how, 180, 90, 1380, 390);
    connect(how, &QPushButton::clicked, this, &QuickSetupWindow::cmmHow_Click);
    m_submit = named(new QPushButton(QStringLiteral("提交修改"), m_page1), QStringLiteral("cmm_submit"));
    place(m_submit, 1680, 90, 1380, 390);
    m_submit->setEnabled(false);
    connect(m_submit, &QPushButton::clicked, this, &QuickSetupWindow::cmm_submit_Click);

    const QString heads[] = {QStringLiteral("是否使用"), QStringLiteral("条件名称"), QStringLiteral("取值范围")};
    // The heads stand over the box, the caption after it and the range box.
    const double headLeft[] = {60, 840, 2700}, headWidth[] = {780, 1500, 1500};
    for (int i = 0; i < 3; ++i)
        place(named(new QLabel(heads[i], m_page1), name(QStringLiteral("Label1"), i)), headLeft[i], 600, headWidth[i], 270);

    for (int i = 0; i < kRows; ++i) {
        const double top = kRowTop + i * kRowPitch;
        auto *check = named(new QCheckBox(m_page1), name(QStringLiteral("Check_sfsy"), i));
        place(check, 270, top, 2330, kRowHeight);
        // The filter watches check boxes for mouse Enter (m_checkTouched) and range boxes for
        // FocusIn (show the row's tab).
        check->installEventFilter(this);
        // clicked and textEdited fire for user actions only, not for setChecked or setText, so the
        // fills in loadQuickSettingPage write nothing.
        connect(check, &QCheckBox::clicked, this, [this, i] { Check_sfsy_Click(i); });
        auto *range = named(new QLineEdit(m_page1), name(QStringLiteral("Text_quzifanwei"), i));
        place(range, 2700, top, kWidth - 2700 - 180, kRowHeight);
        range->installEventFilter(this);
        connect(range, &QLineEdit::textEdited, this, [this, i] { Text_quzifanwei_Change(i); });
        m_checks << check;
        m_ranges << range;
    }

    for (int i = 0; i < pageButtonCaptions().size(); ++i) {
        auto *b = named(new QPushButton(pageButtonCaptions()[i], m_page2), name(QStringLiteral("cmmQitatj"), i));
        // Two columns at 600 and 3180 twips, 720 apart vertically: index 5 goes to the right
        // column, row 2, top 600 + 2 × 720 = 2040.
        place(b, i % 2 == 0 ? 600 : 3180, 600 + (i / 2) * 720, 2340, 480);
        connect(b, &QPushButton::clicked, this, [this, i] { cmmQitatj_Click(i); });
        m_pageButtons << b;
    }
    auto *note = named(new QLabel(QStringLiteral("注：点击按钮可以打开相应的详细设置页面进行设置。"), m_page2),
                       QStringLiteral("Label2"));
    note->setWordWrap(true);
    // Below the fourth button row: 600 + 4 × 720 + 120 = 3600 twips.
    place(note, 600, 600 + 4 * 720 + 120, 4920, 600);

    const QString files[] = {QStringLiteral("导出..."), QStringLiteral("导入..."), QStringLiteral("所有条件全部还原为默认值")};
    // Lefts 180, 1200 and 2220 twips, each button 105 twips after the previous one.
    const double fileLeft[] = {180, 180 + kExportWidth + 105, 180 + 2 * (kExportWidth + 105)};
    const double fileWidth[] = {kExportWidth, kExportWidth, 2700};
    for (int i = 0; i < 3; ++i) {
        auto *b = named(new QPushButton(files[i], this), name(QStringLiteral("cmmDaocutj"), i));
        place(b, fileLeft[i], kPagesHeight + 60, fileWidth[i], kExportHeight);
        connect(b, &QPushButton::clicked, this, [this, i] { cmmDaocutj_Click(i); });
        m_fileButtons << b;
    }
    m_pageLabel = named(new QLabel(QStringLiteral("下一页>"), this), QStringLiteral("Label_page"));
    m_pageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(m_pageLabel, kWidth - 180 - 1000, kPagesHeight + 60, 1000, kExportHeight);
    m_pageLabel->setCursor(Qt::PointingHandCursor);
    m_pageLabel->installEventFilter(this);

    auto *juli = named(new QPlainTextEdit(helpText(), this), QStringLiteral("Text_juli"));
    juli->setVisible(false);

    // Enter in a range box must not press a button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    // Height 8550 + 60 + 360 + 150 = 9120 twips, so the button row and a margin fit under the
    // pages.
    setFixedSize(Controls::twipsToPxX(this, kWidth), Controls::twipsToPxY(this, kPagesHeight + 60 + kExportHeight + 150));
}

void QuickSetupWindow::Form_Load()
{
    // By the main window's top right, the "导出..." button's width inside its edge.
    if (m_mainWindow) {
        const QRect main = m_mainWindow->frameGeometry();
        // Example: a 24 px export button puts the top 94 px (3.9 × 24 rounded) below the main
        // window's top; the left edge puts this window's right edge one button width inside the
        // main window's right edge.
        const int top = main.top() + int(std::lround(3.9 * m_fileButtons[0]->height()));
        const int left = std::abs(main.left() + main.width() - width() - m_fileButtons[0]->width());
        move(left, top);
    }
    // Reset on each load, so a check click switches tabs only after the mouse has entered a box in
    // this opening.
    m_checkTouched = false;
    m_page2->setVisible(m_page.KuaiSuPage2Visible);
    m_page1->setVisible(!m_page.KuaiSuPage2Visible);
    m_pageLabel->setText(m_page.KuaiSuPageCaption);
    loadQuickSettingPage();
}

void QuickSetupWindow::loadQuickSettingPage()
{
    // Held for the whole fill so Check_sfsy_Click and Text_quzifanwei_Change ignore what the fill
    // causes.
    m_filling = true;
    for (int i = 0; i < kRows; ++i) {
        // Everything is hidden first, and only row numbers that QuickSetup returns become visible
        // again.
        m_checks[i]->setVisible(false);
        m_ranges[i]->setVisible(false);
    }
    // 22 empty baselines; entries for numbers without a row stay empty.
    m_loaded = QStringList(kRows);
    try {
        ConditionStore store(m_state);
        QuickSetup quick(store);
        m_rows = quick.rows();
        for (const QuickSetup::Row &r : m_rows) {
            if (r.number < 0 || r.number >= kRows)
                continue;
            QCheckBox *check = m_checks[r.number];
            QLineEdit *range = m_ranges[r.number];
            check->setVisible(true);
            range->setVisible(true);
            check->setChecked(quick.getTiaoJianShiYong(r.condition) == 1);
            check->setText(QStringLiteral("    ") + r.name);
            // Check_sfsy_Click reads the condition id back from this property instead of searching
            // m_rows.
            check->setProperty("Tag", r.condition);
            range->setToolTip(r.name + QStringLiteral("，直接在文本框里修改然后提交就可以了。"));
            // The baseline lets submit flag a row as changed only when its text differs from what
            // was loaded.
            m_loaded[r.number] = quick.getQuickSettingRangeText(r);
            range->setText(m_loaded[r.number]);
        }
    } catch (const AppError &e) {
        // Rows filled before the failure stay shown, and m_filling is still cleared below.
        say(e.text(), PromptIcon::Critical);
    }
    m_filling = false;
}

void QuickSetupWindow::showRowTab(int row)
{
    for (const QuickSetup::Row &r : m_rows) {
        if (r.number != row)
            continue;
        // The top tab is switched only when it is not already 2; the first row with this number
        // decides, and a number without a row does nothing.
        if (m_services.selectedTopTab() != 2)
            m_services.selectTopTab(2);
        m_services.selectConditionTab(r.tab);
        return;
    }
}

void QuickSetupWindow::Check_sfsy_Click(int row)
{
    if (m_filling)
        return;
    const int condition = m_checks[row]->property("Tag").toInt();
    try {
        ConditionStore store(m_state);
        // A tick is stored at once, without waiting for submit.
        QuickSetup(store).setTiaoJianShiYong(condition, m_checks[row]->isChecked() ? 1 : 0);
    } catch (const AppError &e) {
        say(e.text(), PromptIcon::Critical);
        return;
    }
    // A click made without the mouse having entered any box since Form_Load, such as a keyboard
    // toggle, stores the value but leaves the main window's tabs unchanged.
    if (m_checkTouched)
        showRowTab(row);
}

void QuickSetupWindow::Text_quzifanwei_GotFocus(int row) { showRowTab(row); }

void QuickSetupWindow::Text_quzifanwei_Change(int row)
{
    (void)row;
    // Only what the user typed makes the submit button ready, never a fill from the store.
    if (!m_filling)
        setSubmitReady(true);
}

void QuickSetupWindow::setSubmitReady(bool ready)
{
    // Ready paints the button orange; not ready copies the first file button's palette back.
    m_submit->setEnabled(ready);
    if (ready) {
        QPalette p = m_submit->palette();
        p.setColor(QPalette::Button, QColor(255, 128, 0));
        m_submit->setPalette(p);
    } else {
        m_submit->setPalette(m_fileButtons[0]->palette());
    }
}

void QuickSetupWindow::cmm_submit_Click()
{
    QList<QuickSetup::Input> inputs;
    for (int i = 0; i < kRows; ++i)
        inputs << QuickSetup::Input{m_ranges[i]->text(), m_checks[i]->isChecked(), m_ranges[i]->text() != m_loaded[i]};
    // The rows and the inputs by row number.
    QList<QuickSetup::Input> byRow;
    // byRow[i] belongs to m_rows[i]; value() gives a default Input for a number outside 0..21.
    for (const QuickSetup::Row &r : m_rows)
        byRow << inputs.value(r.number);
    QuickSetup::Result result;
    {
        // The count stays raised for the whole submit, so a message box shown while it runs,
        // including the error box below, does not close the window.
        OwnPrompt own(m_ownPrompts);
        try {
            ConditionStore store(m_state);
            result = QuickSetup(store).submit(m_rows, byRow);
        } catch (const AppError &e) {
            Seams::prompter().message(e.text(), PromptIcon::Critical);
        }
    }
    m_filling = true;
    // The returned texts follow m_rows order; the baselines move to them only on success, so after
    // a failure the rows still compare against the old load.
    for (qsizetype i = 0; i < m_rows.size() && i < result.texts.size(); ++i) {
        const int n = m_rows[i].number;
        if (n >= 0 && n < kRows) {
            m_ranges[n]->setText(result.texts[i]);
            if (result.ok)
                m_loaded[n] = result.texts[i];
        }
    }
    m_filling = false;
    if (result.ok)
        showRowTab(0);
    // Disarmed in both cases, so after a failure only a new edit enables it again.
    setSubmitReady(false);
}

void QuickSetupWindow::Label_page_togglePage()
{
    // A hidden page 2 means page 1 is showing, so this switches to page 2; the page and the
    // caption go into m_page for the next window.
    const bool second = m_page2->isHidden();
    m_page2->setVisible(second);
    m_page1->setVisible(!second);
    m_pageLabel->setText(second ? QStringLiteral("<上一页") : QStringLiteral("下一页>"));
    m_page.KuaiSuPage2Visible = second;
    m_page.KuaiSuPageCaption = m_pageLabel->text();
}

void QuickSetupWindow::leaveAction(int code)
{
    // The code is emitted before close, while the window still exists.
    emit actionLeft(code);
    close();
}

// The file buttons leave codes 1, 2 and 3.
void QuickSetupWindow::cmmDaocutj_Click(int index) { leaveAction(index + 1); }

void QuickSetupWindow::cmmQitatj_Click(int index) { leaveAction(pageButtonCodes().value(index)); }

void QuickSetupWindow::cmmHow_Click() { say(helpText(), PromptIcon::None); }

void QuickSetupWindow::say(const QString &text, PromptIcon icon)
{
    OwnPrompt own(m_ownPrompts);
    Seams::prompter().message(text, icon);
}

void QuickSetupWindow::closeIfLeft()
{
    // Nothing happens while an own box is open or the window is hidden; if the active window is
    // this one or one of its descendants, it stays.
    if (m_ownPrompts > 0 || !isVisible())
        return;
    for (QWidget *w = QApplication::activeWindow(); w; w = w->parentWidget())
        if (w == this)
            return;
    close();
}

bool QuickSetupWindow::event(QEvent *event)
{
    // Another window became active: the quick window goes, unless its own
    // message box took the activation.
    if (event->type() == QEvent::WindowDeactivate && m_ownPrompts == 0)
        QTimer::singleShot(0, this, &QuickSetupWindow::closeIfLeft);
    return QDialog::event(event);
}

bool QuickSetupWindow::eventFilter(QObject *watched, QEvent *event)
{
    // qobject_cast gives null for a watched object that is not a check box, and m_checks holds no
    // null.
    if (event->type() == QEvent::Enter && m_checks.contains(qobject_cast<QCheckBox *>(watched)))
        m_checkTouched = true;
    // The label acts as a link: underlined while hovered, and a release toggles the page and is
    // consumed.
    if (watched == m_pageLabel) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont f = m_pageLabel->font();
            f.setUnderline(event->type() == QEvent::Enter);
            m_pageLabel->setFont(f);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            Label_page_togglePage();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        // indexOf gives -1 for anything but a range box, so only range boxes show a tab on focus.
        const int row = m_ranges.indexOf(qobject_cast<QLineEdit *>(watched));
        if (row >= 0)
            Text_quzifanwei_GotFocus(row);
    }
    return QDialog::eventFilter(watched, event);
}
