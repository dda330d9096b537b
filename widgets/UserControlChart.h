#pragma once
// The single-bar chart ("Vudaza.UserControlChart"): a caption under a base
// line and one bar whose height is the share of Value in Max, with the value
// and "次" written in it. The bar turns dark red with white text once the value
// reaches half the maximum. Callers set Max, Value and Bcaption, then Draw.

#include <QColor>
#include <QWidget>

class QLabel;

class UserControlChart : public QWidget {
    Q_OBJECT
public:
    explicit UserControlChart(QWidget *parent = nullptr);

    void setBackColor(const QColor &c);
    qint32 Max() const { return m_max; }
    void setMax(qint32 v);
    qint32 Value() const { return m_value; }
    // Also writes the bare number into the bar.
    void setValue(qint32 v);
    QString Bcaption() const { return m_caption; }
    // Also writes the text under the line.
    void setBcaption(const QString &s);

    // Lays the three labels out from Max, Value and Bcaption.
    void Draw();

    QLabel *bar() const { return m_bar; }
    QLabel *line() const { return m_line; }
    QLabel *captionLabel() const { return m_captionLabel; }

signals:
    void PropertyChanged(const QString &name);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor defaultBackColor() const;

    qint32 m_max = 10;
    qint32 m_value = 5;
    QString m_caption = QStringLiteral("红球01");

    QLabel *m_bar = nullptr;
    QLabel *m_line = nullptr;
    QLabel *m_captionLabel = nullptr;
};
