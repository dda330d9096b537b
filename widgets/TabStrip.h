#pragma once
// A strip of tabs without pages of its own: the pages are stacked elsewhere and
// switched by the strip's Click handler. Tabs are addressed from 1. Selecting a
// tab from code raises Click exactly like a click of the user; a click on the
// tab that is already selected does nothing. With several rows the tabs wrap
// and every row is stretched to the strip's width.

#include <QRect>
#include <QStringList>
#include <QVector>
#include <QWidget>

class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget *parent = nullptr);

    void setCaptions(const QStringList &captions);
    int count() const { return int(m_captions.size()); }
    QString caption(int index) const;
    // The selected tab, 0 when there is none.
    int selectedIndex() const { return m_selected; }
    // Selects the tab without raising Click (the design state of a new strip).
    void setSelectedQuietly(int index);
    // Selects the tab and raises Click.
    void selectTab(int index);
    void setMultiRow(bool multiRow);

    // Where the tabs go for the given widths (index 0 = tab 1) in a strip of
    // the given width: greedy rows, each stretched to the width when there are several.
    static QVector<QRect> arrange(const QVector<int> &widths, int stripWidth, int rowHeight, bool multiRow);
    QVector<QRect> tabRects() const;

    QSize sizeHint() const override;

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int rowHeight() const;
    QVector<int> tabWidths() const;

    QStringList m_captions;
    int m_selected = 0;
    bool m_multiRow = false;
};
