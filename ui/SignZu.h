#pragma once

#include "settings/FormStorage.h"

#include <QPoint>
#include <QWidget>

namespace vistrel::ui {

// The on-screen "Z" sign: a 16 x 16 lime square that stays above every other window while
// Z control is on, never takes the keyboard focus and is dragged by any point of it.
class TfmSignZ : public QWidget
{
    Q_OBJECT

public:
    // iniPath: the settings file.
    explicit TfmSignZ(const QString& iniPath, QWidget* parent = nullptr);
    // Writes the window's section if it was read and not written since.
    ~TfmSignZ() override;

    static constexpr int side = 16;

    // The position only.
    settings::FormStorage FormStorage1;

    void FormCreate(const QString& iniPath);

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void createLabel();

    // Offset of the grab point from the window's top-left while the left button is down.
    QPoint m_grab;
    bool m_dragging = false;
};

} // namespace vistrel::ui
