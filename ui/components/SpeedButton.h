#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace vistrel::ui {

// A button that never takes the keyboard focus. As a toggle it stays down after a mouse
// click and comes up on the next one. clicked() follows every mouse click (after the
// toggle) and every raiseClicked() call, which does not toggle.
class SpeedButton : public QWidget
{
    Q_OBJECT

public:
    explicit SpeedButton(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    void setGlyph(const QImage& glyph);
    // Pixels between glyph and caption.
    void setSpacing(int pixels);
    // Where glyph and caption sit as one block: Qt::AlignLeft, AlignHCenter or AlignRight.
    void setContentAlignment(Qt::Alignment alignment);
    void setCaptionColor(const QColor& color);
    // Blue, bold and underlined caption, hand cursor.
    void setLinkStyle();

    bool isToggle() const { return toggle_; }
    void setToggle(bool toggle);
    bool down() const { return down_; }
    // Sets the state without raising clicked().
    void setDown(bool down);

    QSize sizeHint() const override;

public slots:
    // Raises clicked() as a mouse click would, without toggling: the caller sets the state
    // with setDown() first when it wants one.
    void raiseClicked();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSize contentSize() const;

    QString caption_;
    QImage glyph_;
    int spacing_ = 4;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    QColor captionColor_;
    bool toggle_ = false;
    bool down_ = false;
    bool pressed_ = false;  // mouse button held over the button
    bool tracking_ = false; // a press began here
};

} // namespace vistrel::ui
