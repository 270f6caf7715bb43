#pragma once

#include "settings/FormStorage.h"

#include <QPoint>
#include <QWidget>

namespace vistrel::platform {
class Foreground;
}

namespace vistrel::ui {

// The on-screen "Z" sign: a 16 x 16 lime square that stays above every other window while
// Z control is on, a focused full-screen game included, never takes the keyboard focus and
// is dragged by any point of it.
class TfmSignZ : public QWidget
{
    Q_OBJECT

public:
    // iniPath: the settings file. While shown, the sign is kept above the other windows by
    // `foreground` (which must outlive it); without one it is only raised when shown.
    explicit TfmSignZ(const QString& iniPath, platform::Foreground* foreground = nullptr,
                      QWidget* parent = nullptr);
    // Writes the window's section if it was read and not written since.
    ~TfmSignZ() override;

    static constexpr int side = 16;

    // The position only.
    settings::FormStorage FormStorage1;

    void FormCreate(const QString& iniPath);

    // Grey instead of lime while the step keys wait for the game to have the focus again.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void createLabel();

    platform::Foreground* foreground_;
    // Offset of the grab point from the window's top-left while the left button is down.
    QPoint grab_;
    bool dragging_ = false;
    bool paused_ = false;
};

} // namespace vistrel::ui
