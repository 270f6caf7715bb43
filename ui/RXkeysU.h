#pragma once

#include "settings/FormStorage.h"

#include <QWidget>

class QGroupBox;

namespace vistrel::ui {

class StepSlider;

// The F11 F12 receiver: while it has the keyboard focus, F11 moves its slider one step up
// and F12 one step down, showing the view step the game would have reached.
class TfmRX_F11F12 : public QWidget
{
    Q_OBJECT

public:
    // left: the start position's left edge, the outer widths of the Indicators and the Tweak
    // windows added up by the caller (the top is 0); iniPath: the settings file.
    TfmRX_F11F12(int left, const QString& iniPath, QWidget* parent = nullptr);
    // Writes the window's section if it was read and not written since.
    ~TfmRX_F11F12() override;

    // True while the window counts as hidden: the next toggle shows it and a close is allowed.
    bool WindowHidden = true;

    // Position, show state and focused control; no control values.
    settings::FormStorage FormStorage1;

    void FormCreate(int left, const QString& iniPath);
    // Looks at the key only; modifiers and auto-repeat make no difference.
    void FormKeyDown(int key);
    // Allows the close only when the window already counts as hidden; otherwise hides it.
    void FormCloseQuery(bool& canClose);

    // Slider position, -6 (F12 end) .. +6 (F11 end).
    int position() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createGroup();
    void createSlider(QGroupBox* group);
    void createScale(QGroupBox* group);
    void createEnds(QGroupBox* group);

    StepSlider* tbZ_ = nullptr;
};

} // namespace vistrel::ui
