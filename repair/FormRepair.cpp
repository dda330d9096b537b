/*
 * Builds the repair window and drives its passes. Form_Load runs a pass while the window is
 * hidden, and each repair click runs another through checkAndRepairComponents, which locks the
 * buttons while ComponentCheck works and shows the report when the pass fails. Success hands over
 * to the main program through ModuleRegsvr32. A RepairError or std::exception ends the tool with
 * code 1 after a message. endTool is the single exit: m_ended makes it call the caller's callback
 * at most once and turns any later click into a no-op.
 */
#include "FormRepair.h"

#include "RepairError.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QFontMetricsF>

namespace tollisk {

namespace {

// The window was laid out in twips; 15 twips make a pixel.
constexpr int px(int twips)
{
    // Integer division truncates: 6930 twips give 462 pixels and 4170 give 278.
    return twips / 15;
}

// The report is kept with CR LF; the text box wants plain line feeds.
QString forDisplay(QString report)
{
    return report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

FormRepair::FormRepair(ModuleRegsvr32 &module, ComponentCheck &check, Prompter &prompter,
                       std::function<void(int)> endTool, QWidget *parent)
    : QWidget(parent), m_module(module), m_check(check), m_prompter(prompter), m_endTool(std::move(endTool))
{
    setWindowTitle(caption());
    setFixedSize(px(6930), px(4170));

    m_textTip = new QPlainTextEdit(this);
    m_textTip->setObjectName(QStringLiteral("TextTip"));
    m_textTip->setReadOnly(true);
    m_textTip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textTip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textTip->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Worked through px, the report box is 438 by 209 pixels, at 12, 10.
    m_textTip->setGeometry(px(180), px(150), px(6570), px(3135));
    fitReportFont();

    const struct {
        const char16_t *caption;
        int x, y;
    } buttons[3] = {{u"修 复", 1080, 3495}, {u"忽 略", 3120, 3480}, {u"退 出", 5160, 3480}};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromUtf16(buttons[i].caption), this);
        b->setObjectName(QStringLiteral("cmmXiufu%1").arg(i));
        b->setGeometry(px(buttons[i].x), px(buttons[i].y), px(1575), px(480));
        // Each button passes its index, and cmmXiufu_Click tells the three apart by it.
        connect(b, &QPushButton::clicked, this, [this, i] { cmmXiufu_Click(i); });
        m_buttons[i] = b;
    }
    m_buttons[1]->setToolTip(QStringLiteral("忽略这个问题可能软件无法运行！"));
}

QString FormRepair::caption()
{
    return QStringLiteral("安装修复-Brenlow彩票软件");
}

// A fixed-pitch font keeps the status words of the report in one column; it is
// made small enough for the longest report line to fit the box unbroken.
void FormRepair::fitReportFont()
{
    QFont font = m_textTip->font();
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC"),
                      QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    // The line ComponentCheck writes for MSCOMCTL.OCX left unregistered stands in for the widest
    // report line; MSCOMCTL.OCX is the longest OCX name in kComponents.
    const QString longest =
        ComponentCheck::reportLine(QStringLiteral("MSCOMCTL.OCX"), ComponentCheck::unregisteredPattern(QStringLiteral("OCX")));
    // Room is the box's inner width less the scroll bar, which is always shown, both document
    // margins and two spare pixels.
    const qreal room = m_textTip->contentsRect().width() - m_textTip->verticalScrollBar()->sizeHint().width()
                       - 2 * m_textTip->document()->documentMargin() - 2;
    // Steps down from 9 to 6 points by halves; if even 6 points is too wide, the loop ends with 6
    // still set and the line wraps.
    for (qreal size = 9; size >= 6; size -= 0.5) {
        font.setPointSizeF(size);
        if (QFontMetricsF(font).horizontalAdvance(longest) <= room)
            break;
    }
    m_textTip->setFont(font);
}

RepairResult FormRepair::checkAndRepairComponents()
{
    // No button may start a second pass while this one lets events through.
    struct Busy {
        FormRepair *form;
        explicit Busy(FormRepair *f) : form(f)
        {
            form->m_passRunning = true;
            form->setButtonsEnabled(false);
        }
        ~Busy()
        {
            form->m_passRunning = false;
            form->setButtonsEnabled(true);
        }
    } busy(this);

    RepairResult result = m_check.checkAndRepairComponents();
    // On success TextTip keeps its old text, because every caller then hands over and ends.
    if (!result.ok)
        m_textTip->setPlainText(forDisplay(result.report));
    return result;
}

void FormRepair::Form_Load()
{
    try {
        const RepairResult result = checkAndRepairComponents();
        // A close during the pass has already ended the tool, so nothing more is done.
        if (m_ended)
            return;
        if (result.ok) {
            handOverAndEnd();
            return;
        }
        // The window is first shown only here, after the first pass has failed.
        show();
    } catch (const RepairError &e) {
        failAndEnd(e.description());
    } catch (const std::exception &e) {
        failAndEnd(QString::fromLocal8Bit(e.what()));
    }
}

void FormRepair::cmmXiufu_Click(int index)
{
    // Clicks are dropped once the tool has ended, or while a pass runs and lets events through.
    if (m_ended || m_passRunning)
        return;
    try {
        switch (index) {
        case 0: {
            // ocxOK is set to 0 before the pass; a failed write throws RepairError and ends the
            // tool with code 1.
            m_module.markRepairRequested();
            const RepairResult result = checkAndRepairComponents();
            if (m_ended)
                return;
            if (result.ok) {
                handOverAndEnd();
                return;
            }
            // The window stays open, so the user can try again.
            m_prompter.message(QStringLiteral("未能完全修复，可以再一次尝试修复。"), PromptIcon::Critical,
                               PromptButtons::Ok);
            return;
        }
        case 1:
            // The main program starts even though the components failed; if it cannot start, the
            // thrown RepairError ends the tool with code 1.
            hide();
            m_module.startMainProgram();
            endTool(0);
            return;
        case 2:
            endTool(0);
            return;
        default:
            return;
        }
    } catch (const RepairError &e) {
        failAndEnd(e.description());
    } catch (const std::exception &e) {
        failAndEnd(QString::fromLocal8Bit(e.what()));
    }
}

void FormRepair::handOverAndEnd()
{
    hide();
    // This throws RepairError when the main program cannot start, and the callers' catch blocks
    // turn that into failAndEnd.
    m_module.handOverAfterRepair();
    endTool(0);
}

void FormRepair::failAndEnd(const QString &description)
{
    hide();
    // The message is shown with the window already hidden, before exit code 1 reaches the
    // callback.
    m_prompter.message(description, PromptIcon::Critical, PromptButtons::Ok);
    endTool(1);
}

void FormRepair::endTool(int code)
{
    // Any later call, such as a close event after a failure, returns here without calling the
    // callback again.
    if (m_ended)
        return;
    m_ended = true;
    setButtonsEnabled(false);
    hide();
    if (m_endTool)
        m_endTool(code);
}

void FormRepair::setButtonsEnabled(bool enabled)
{
    for (QPushButton *b : m_buttons)
        b->setEnabled(enabled && !m_ended);
}

void FormRepair::closeEvent(QCloseEvent *event)
{
    // Closing the window counts as quitting with code 0; if the tool has already ended, endTool
    // does nothing.
    event->accept();
    endTool(0);
}

} // namespace tollisk
