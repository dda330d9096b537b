/*
 * Builds three sunken plain-text labels named Panel(1) to Panel(3), keeps their widths in twips
 * and lays them out left to right in pixels. setText refits panels 1 and 3 to their text and
 * signals the window only when a width really changes. setPanelWidth sets any panel without
 * signalling, and a resize of the bar places the panels again at its new height.
 */
#include "shell/MainStatusBar.h"

#include "widgets/Controls.h"

#include <QLabel>

MainStatusBar::MainStatusBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < 3; ++i) {
        auto *l = Controls::named(new QLabel(this), Controls::name(QStringLiteral("Panel"), i + 1));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setTextFormat(Qt::PlainText);
        m_panels[size_t(i)] = l;
    }
    placePanels();
}

// Panels are numbered 1 to 3, so the index is the panel number minus one.
QString MainStatusBar::text(int panel) const { return m_panels[size_t(panel - 1)]->text(); }

void MainStatusBar::setText(int panel, const QString &text)
{
    QLabel *l = m_panels[size_t(panel - 1)];
    l->setText(text);
    if (panel != 2) {
        // The panel fits its text, frame and margins included.
        const int px = l->fontMetrics().horizontalAdvance(text) + 2 * l->frameWidth() + 8;
        const float twips = float(Controls::pxToTwipsX(this, px));
        // If the fitted width is unchanged, the panels are not placed again and the window is not
        // notified.
        if (twips != m_widths[size_t(panel - 1)]) {
            m_widths[size_t(panel - 1)] = twips;
            placePanels();
            emit panelWidthsChanged();
        }
    }
}

void MainStatusBar::setPanelWidth(int panel, float twips)
{
    m_widths[size_t(panel - 1)] = twips;
    placePanels();
}

void MainStatusBar::placePanels()
{
    const int h = height();
    int x = 0;
    for (size_t i = 0; i < 3; ++i) {
        const int w = Controls::twipsToPxX(this, m_widths[i]);
        // Each panel fills its whole slot less 2 px, inset by 1 px at the top and bottom, and x
        // moves on by the whole slot. This leaves a 2 px gap between neighbours.
        m_panels[i]->setGeometry(x, 1, w - 2, h - 2);
        x += w;
    }
}

void MainStatusBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePanels();
}
