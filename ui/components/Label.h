#pragma once

#include <QLabel>

namespace vistrel::ui {

// A text label whose text starts at its top edge, horizontally aligned as asked.
class Label : public QLabel
{
    Q_OBJECT

public:
    explicit Label(const QString& text = {}, QWidget* parent = nullptr);

    // Qt::AlignLeft, AlignHCenter or AlignRight; the text stays at the top.
    void setHorizontalAlignment(Qt::Alignment alignment);
    void setBold(bool bold);
    // Blue, bold and underlined text with a hand cursor, for labels that open something.
    void setLinkStyle();

signals:
    // A left click on the label.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace vistrel::ui
