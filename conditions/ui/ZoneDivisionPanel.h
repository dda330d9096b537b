#pragma once
// The zone-division panel of the "其它" page: the zone member buttons in their
// frame, the text of the current division and its help text. Filled in with
// the zones.

#include <QGroupBox>

class ZoneDivisionPanel : public QGroupBox {
    Q_OBJECT
public:
    // The frame and its two text boxes go onto the page.
    explicit ZoneDivisionPanel(QWidget *page);

    // Rewrites the text of the current division.
    void refreshQuJianText();
    // The frame and both text boxes together.
    void setPanelVisible(bool visible);

private:
    QWidget *m_text = nullptr;
    QWidget *m_tip = nullptr;
};
