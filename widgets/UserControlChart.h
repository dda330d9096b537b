#pragma once
// The single-bar chart ("Vudaza.UserControlChart"): a caption under a base
// line and one bar whose height is the share of Value in Max, with the value
// and "次" written in it. The bar turns dark red with white text once the value
// reaches half the maximum. Callers set Max, Value and Bcaption, then Draw.

#include <QColor>
#include <QFont>
#include <QVariantMap>
#include <QWidget>

class QLabel;

class UserControlChart : public QWidget {
    Q_OBJECT
public:
    explicit UserControlChart(QWidget *parent = nullptr);

    QColor BackColor() const;
    void setBackColor(const QColor &c);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor &c);
    // Stored only; the bar is never switched off by it.
    bool enabledProperty() const { return m_enabled; }
    void setEnabledProperty(bool v);
    QFont Font() const { return m_font; }
    void setFont_(const QFont &f);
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

    QVariantMap WriteProperties() const;
    void ReadProperties(const QVariantMap &bag);

    QLabel *bar() const { return m_bar; }
    QLabel *line() const { return m_line; }
    QLabel *captionLabel() const { return m_captionLabel; }

signals:
    void PropertyChanged(const QString &name);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor defaultBackColor() const;

    QColor m_foreColor = QColor(0, 0, 0);
    bool m_enabled = false;
    QFont m_font;
    qint32 m_max = 10;
    qint32 m_value = 5;
    QString m_caption = QStringLiteral("红球01");

    QLabel *m_bar = nullptr;
    QLabel *m_line = nullptr;
    QLabel *m_captionLabel = nullptr;
};
