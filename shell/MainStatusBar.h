#pragma once
// The status bar of the main window: three sunken panels side by side. Panels
// 1 and 3 fit their texts; panel 2 gets the width the layout gives it.

#include "shell/StatusBarTexts.h"

#include <QWidget>

#include <array>

class QLabel;

class MainStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit MainStatusBar(QWidget *parent = nullptr);

    // Panels are numbered from 1.
    QString text(int panel) const;
    void setText(int panel, const QString &text);
    // Widths in twips.
    float panelWidth(int panel) const { return m_widths[size_t(panel - 1)]; }
    void setPanelWidth(int panel, float twips);
    QLabel *panel(int panel) const { return m_panels[size_t(panel - 1)]; }

signals:
    // Panel 1 or 3 took a new width to fit its text.
    void panelWidthsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placePanels();

    std::array<QLabel *, 3> m_panels{};
    std::array<float, 3> m_widths = StatusBarTexts::kDesignedPanelWidths;
};
